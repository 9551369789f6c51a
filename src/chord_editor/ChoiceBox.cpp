/*
 * Fills a combo box with the entries that pass a test first and the rest after them, and selects
 * an item by its text.
 */
#include "chord_editor/ChoiceBox.h"

#include "editor/panels/ComboSelection.h"

void fillChoiceBox (juce::ComboBox& box, const juce::StringArray& entries, int firstId,
                    const std::function<bool (const juce::String&)>& test)
{
    int id = firstId;

    // IDs run on without a gap: with firstId 1 and entries C, D, Eb where only C and D pass, the
    // result is C = 1, D = 2, Eb = 3. test is called twice for each entry.
    for (const bool passing : { true, false })
        for (const auto& entry : entries)
            if (test (entry) == passing)
                box.addItem (entry, id++);
}

void selectBoxItemByText (juce::ComboBox& box, const juce::String& text)
{
    selectComboItemByText (box, text);
}
