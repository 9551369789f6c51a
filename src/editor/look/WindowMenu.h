#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// Opens a popup menu of the plug-in window asynchronously: inside the window, where the kit's
// placement puts it, and drawn in the look of the component it opens from (the window's own
// look, which every child inherits). The framework draws a menu that has no look-and-feel of
// its own in its default look, whatever component it opens from or into, so every menu of the
// window and its panels opens through here. Message thread only.
void showWindowMenu (juce::PopupMenu menu, const juce::PopupMenu::Options& options, std::function<void (int)> onResult);
