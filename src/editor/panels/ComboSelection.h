#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The combo lookup by text that the window's key and scale boxes and the chord editor's hidden
// boxes share. Message thread only.

// Selects, without notification, the first item whose text is exactly `text`; without one the
// combo shows the text itself.
void selectComboItemByText (juce::ComboBox& combo, const juce::String& text);
