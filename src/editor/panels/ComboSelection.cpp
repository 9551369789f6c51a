/*
 * Scans the items in index order for an exact text match, so the first duplicate wins; without a
 * match the combo shows the text.
 */
#include "editor/panels/ComboSelection.h"

void selectComboItemByText (juce::ComboBox& combo, const juce::String& text)
{
    for (int i = 0; i < combo.getNumItems(); ++i)
    {
        if (combo.getItemText (i) == text)
        {
            combo.setSelectedItemIndex (i, juce::dontSendNotification);
            return;
        }
    }

    combo.setText (text, juce::dontSendNotification);
}
