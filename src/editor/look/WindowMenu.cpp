/*
 * Gives the menu the look of the component it opens from, then opens it asynchronously with the
 * kit's placement applied to the options.
 */
#include "editor/look/WindowMenu.h"

#include "kit/dialogs/PopupMenuPlacement.h"

void showWindowMenu (juce::PopupMenu menu, const juce::PopupMenu::Options& options, std::function<void (int)> onResult)
{
    if (auto* target = options.getTargetComponent())
        menu.setLookAndFeel (&target->getLookAndFeel());

    menu.showMenuAsync (velmar::PopupMenuPlacement::withPlacement (options), std::move (onResult));
}
