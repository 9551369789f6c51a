// How the panel's controls hold and compose the chord: the hidden boxes, the buttons that
// follow them, the slash bass and length controls, and their menus.
#include "chord_editor/ChordEditPopover.h"

#include "chord_editor/ChoiceBox.h"
#include "editor/look/Palette.h"
#include "editor/look/WindowMenu.h"
#include "harmony/ChordEditorVocabulary.h"
#include "harmony/ScaleTable.h"

namespace
{
juce::String firstWord (const juce::String& text)
{
    // Returns the trimmed text up to its first space: "2 bars" gives "2", and text with no space
    // comes back whole.
    return text.trim().upToFirstOccurrenceOf (" ", false, false);
}

juce::String trimmedBass (const juce::ComboBox& bassBox)
{
    const auto bass = bassBox.getText().trim();
    // The "None" item maps to an empty string, so callers can test isNotEmpty for a slash bass.
    return bass == "None" ? juce::String() : bass;
}

void setFitColour (juce::Button& button, bool fits)
{
    // A control that fits the key uses the normal text colour. One outside the key uses peach at
    // 0.86 alpha.
    button.setColour (juce::TextButton::textColourOffId, fits ? Palette::text : Palette::peach.withAlpha (0.86f));
}
} // namespace

//==============================================================================
juce::String ChordEditPopover::buildChordText() const
{
    // The length is read first because it is appended after either a rest or a chord.
    const auto length = currentLengthText();
    juce::String text;

    if (restButton.getToggleState())
    {
        text = "R";
    }
    else
    {
        // For example, root A with quality m7 and bass G gives "Am7/G", followed by optionTag.
        text = rootBox.getText().trim() + currentQuality();

        if (const auto bass = trimmedBass (bassBox); bass.isNotEmpty())
            text << "/" << bass;

        text << optionTag;
    }

    // The ":length" suffix is written only when the chord already carried a duration or the length
    // is not "1". A one-bar chord that was written without one stays bare: "Am" rather than
    // "Am:1".
    if (durationWritten || length != "1")
        text << ":" << length;

    return text;
}

juce::String ChordEditPopover::currentLengthText() const
{
    // Without the focus the field shows a label ("2 bars"): its first word is the length.
    const auto word = firstWord (lengthEditor.getText());

    // The fallback order is the field's first word, then the last valid length, then "1". A
    // half-typed entry therefore still yields a usable length.
    if (isValidLengthText (word))
        return word;
    if (isValidLengthText (lastValidLength))
        return lastValidLength;
    return "1";
}

juce::String ChordEditPopover::currentQuality() const
{
    const auto character = characterBox.getText().trim();

    // The character and colour pair are first looked up as a row. If there is no row, the
    // character stands alone, with "major" giving an empty quality so that C major reads "C".
    if (const auto* row = findQualityPartsRow (character, colorBox.getText().trim()))
        return row->quality;

    return character == "major" ? juce::String() : character;
}

void ChordEditPopover::setQuality (const juce::String& quality)
{
    // A quality with a row is split into its character and colour. fillColorBox must run after
    // characterBox is set, because it lists only the colours of that character.
    if (const auto* row = findQualityPartsRow (quality))
    {
        selectBoxItemByText (characterBox, row->character);
        fillColorBox (row->character, row->color);
        return;
    }

    // A quality the builder cannot split stands as the character, plain.
    const auto character = editorQualityKey (quality);
    selectBoxItemByText (characterBox, character);
    fillColorBox (character, "None");
}

void ChordEditPopover::fillColorBox (const juce::String& character, const juce::String& color)
{
    // While this setter is alive updatingBoxes is true, and the old value comes back on return. So
    // a refreshControls call made during filling skips rebuildChoiceBoxes.
    const juce::ScopedValueSetter<bool> updating (updatingBoxes, true);

    colorBox.clear (juce::dontSendNotification);
    int id = 1;

    // IDs count from 1 in table order, and only rows whose character matches are added.
    for (const auto& row : getQualityPartsTable())
        if (row.character == character)
            colorBox.addItem (row.color, id++);

    selectBoxItemByText (colorBox, color);
}

// For each box, the choices that fit the key are listed first and the ones outside it after.
void ChordEditPopover::rebuildChoiceBoxes (const juce::String& root, const juce::String& quality, const juce::String& bass)
{
    const juce::ScopedValueSetter<bool> updating (updatingBoxes, true);

    const auto inKey = [this] (const juce::String& note)
    {
        return isPitchInScale (keyRoot, scaleName, getPitchClass (note));
    };

    rootBox.clear (juce::dontSendNotification);
    fillChoiceBox (rootBox, getRootChoices(), 1, inKey);
    // An empty root falls back to "C".
    selectBoxItemByText (rootBox, root.trim().isEmpty() ? juce::String ("C") : root.trim());

    bassBox.clear (juce::dontSendNotification);
    bassBox.addItem ("None", 1);
    // The bass box keeps "None" at ID 1, so the roots start at ID 2.
    fillChoiceBox (bassBox, getRootChoices(), 2, inKey);
    selectBoxItemByText (bassBox, bass.trim().isEmpty() ? juce::String ("None") : bass.trim());

    juce::StringArray characters;
    for (const auto& choice : getCharacterChoices())
        characters.add (choice.value);

    // The root is read back from the box after selection, so the character test uses the root that
    // was actually selected and not the raw argument.
    const auto chordRoot = rootBox.getText().trim();
    characterBox.clear (juce::dontSendNotification);
    fillChoiceBox (characterBox, characters, 1, [this, &chordRoot] (const juce::String& character)
    {
        return chordFitsScale (keyRoot, scaleName, chordRoot, character);
    });

    // This runs last because it selects from characterBox and fills colorBox, which must already
    // hold the new characters.
    setQuality (quality);
}

//==============================================================================
void ChordEditPopover::refreshControls()
{
    if (! hasChord)
        return;

    // While the boxes are being filled this skips the rebuild, which would otherwise start again
    // from inside itself. The buttons are still refreshed.
    if (! updatingBoxes)
        rebuildChoiceBoxes (rootBox.getText(), currentQuality(), bassBox.getText());

    refreshSuggestionButtons();
    refreshGridButtons();
}

void ChordEditPopover::applyRestState()
{
    if (! hasChord)
        return;

    // A rest has a length but no notes: the length controls stay.
    const bool enabled = ! restButton.getToggleState();

    // A rest disables the chord's note controls. Length, rest and the grid's own enabling (in
    // refreshGridButtons) are handled elsewhere.
    for (auto* component : std::initializer_list<juce::Component*> {
             &rootBox, &characterBox, &colorBox, &bassBox,
             &previousSlashButton, &slashButton, &nextSlashButton, &previewButton })
        component->setEnabled (enabled);

    refreshGridButtons();
}

void ChordEditPopover::refreshGridButtons()
{
    if (! hasChord)
        return;

    const bool rest = restButton.getToggleState();
    const auto root = rootBox.getText().trim();
    const auto character = characterBox.getText().trim();
    const auto color = colorBox.getText().trim();
    const auto key = keyRoot + " " + scaleName;

    const auto describeFit = [&key] (juce::Button& button, const juce::String& name, bool fits)
    {
        setFitColour (button, fits);
        button.setTooltip (name + (fits ? " fits " : " is outside ") + key);
    };

    // The root buttons are indexed by pitch class, and pitch class i is taken as
    // getRootChoices()[i]. Tooltips read, for example, "Eb is outside C major".
    for (int pitchClass = 0; pitchClass < 12; ++pitchClass)
    {
        auto& button = rootButtons[(size_t) pitchClass];
        const auto& note = getRootChoices()[pitchClass];
        button.setEnabled (! rest);
        button.setToggleState (note == root, juce::dontSendNotification);
        describeFit (button, note, isPitchInScale (keyRoot, scaleName, pitchClass));
    }

    for (size_t i = 0; i < characterButtons.size(); ++i)
    {
        auto& button = characterButtons[i];
        const auto& choice = getCharacterChoices()[i];
        button.setEnabled (! rest);
        button.setToggleState (choice.value == character, juce::dontSendNotification);
        describeFit (button, choice.label, chordFitsScale (keyRoot, scaleName, root, choice.value));
    }

    const auto& colors = getColorChoices();

    // A colour with no table row for the current character is disabled. Its fit test counts as
    // passing, so it is not tinted peach.
    for (int i = 0; i < colors.size(); ++i)
    {
        auto& button = colorButtons[(size_t) i];
        const auto* row = findQualityPartsRow (character, colors[i]);
        button.setEnabled (! rest && row != nullptr);
        button.setToggleState (row != nullptr && colors[i] == color, juce::dontSendNotification);
        describeFit (button, colors[i], row == nullptr || chordFitsScale (keyRoot, scaleName, root, row->quality));
    }

    // The last colour button is "More". It is toggled on whenever the selected colour has no fixed
    // button of its own.
    auto& more = colorButtons.back();
    const bool colorHasButton = colors.contains (color);
    more.setButtonText ("More");
    more.setEnabled (! rest && ! moreColors().isEmpty());
    more.setToggleState (! colorHasButton, juce::dontSendNotification);
    more.setColour (juce::TextButton::textColourOffId, Palette::text);
    more.setTooltip (colorHasButton ? juce::String ("More colors") : "More colors; selected: " + color);

    refreshSlashAndLength();
    repaint();
}

void ChordEditPopover::refreshSlashAndLength()
{
    const auto bass = bassBox.getText().trim();
    slashButton.setButtonText (bass.isEmpty() ? juce::String ("None") : bass);

    // The field is rewritten only when it is not focused, so text the user is typing is never
    // replaced.
    if (! lengthEditor.hasKeyboardFocus (true))
        lengthEditor.setText (formatLengthLabel (currentLengthText()), false);

    const double bars = lengthTextBars (currentLengthText());
    // The bounds of 0.25 and 8 bars carry a small tolerance, so a length of exactly 0.25 disables
    // Shorter and exactly 8 disables Longer.
    shorterButton.setEnabled (bars > 0.2501);
    longerButton.setEnabled (bars < 7.9999);
}

void ChordEditPopover::refreshQuickChords()
{
    quickChords = buildQuickChords (keyRoot, scaleName, 7);

    quickChordsButton.setButtonText ("Quick chords in " + keyRoot + " " + scaleName);
    quickChordsButton.setEnabled (! quickChords.empty());
    quickChordsButton.setTooltip ("Choose a chord from " + keyRoot + " " + scaleName);

    // Layout runs again only once the panel has a width, since the button's text has changed.
    if (getWidth() > 0)
        resized();

    repaint();
}

//==============================================================================
void ChordEditPopover::turnRestOff()
{
    // The rest is cleared without a notification. The controls are then re-enabled before they are
    // rebuilt, so the refresh sees the non-rest state.
    restButton.setToggleState (false, juce::dontSendNotification);
    applyRestState();
    refreshControls();
}

void ChordEditPopover::rootButtonClicked (int index)
{
    selectBoxItemByText (rootBox, getRootChoices()[index]);
    turnRestOff();
    repaint();
    notifyChordChanged();
}

void ChordEditPopover::characterButtonClicked (int index)
{
    const auto& value = getCharacterChoices()[(size_t) index].value;
    selectBoxItemByText (characterBox, value);
    // A new character resets the colour to "None", because the old colour may have no row under
    // this character.
    fillColorBox (value, "None");
    turnRestOff();
    repaint();
    notifyChordChanged();
}

void ChordEditPopover::colorButtonClicked (int index)
{
    // An index past the fixed colours means the More button, which opens a menu instead of
    // choosing a colour.
    if (index >= getColorChoices().size())
    {
        showMoreColorsMenu();
        return;
    }

    selectBoxItemByText (colorBox, getColorChoices()[index]);
    turnRestOff();
    repaint();
    notifyChordChanged();
}

void ChordEditPopover::selectBassIndex (int index)
{
    // Out-of-range indices are ignored. refreshControls rebuilds the boxes from bassBox's text, so
    // the new selection survives the rebuild.
    if (index < 0 || index >= bassBox.getNumItems())
        return;

    bassBox.setSelectedItemIndex (index, juce::dontSendNotification);
    refreshControls();
    refreshSlashAndLength();
    repaint();
    notifyChordChanged();
}

void ChordEditPopover::selectQuickChord (int index)
{
    if (! hasChord || index < 0 || index >= (int) quickChords.size())
        return;

    const auto chord = quickChords[(size_t) index];
    takeRootAndQuality (chord.root, chord.quality);
}

void ChordEditPopover::takeRootAndQuality (const juce::String& root, const juce::String& quality)
{
    selectBoxItemByText (rootBox, root);
    setQuality (quality);
    turnRestOff();
    notifyChordChanged();
}

void ChordEditPopover::setLengthText (const juce::String& lengthText)
{
    // The length is recorded as the last valid one. The field shows the raw text while focused and
    // the formatted label otherwise.
    lastValidLength = lengthText;
    lengthEditor.setText (lengthEditor.hasKeyboardFocus (true) ? lengthText : formatLengthLabel (lengthText), false);
    refreshSlashAndLength();
    notifyChordChanged();
}

void ChordEditPopover::stepLength (int direction)
{
    const double bars = lengthTextBars (currentLengthText());
    const auto& choices = getBarLengthChoices();
    const BarLengthChoice* chosen = nullptr;

    // Going down takes the last choice in list order whose value lies below the current bars, and
    // going up takes the earliest one above. The 0.0001 margin keeps the current length from being
    // picked. With choices 0.5, 1, 2 and a length of 1, down gives 0.5 and up gives 2. With no
    // such choice, the list's end in that direction is used.
    if (direction < 0)
    {
        for (const auto& choice : choices)
            if (choice.value.getDoubleValue() < bars - 0.0001)
                chosen = &choice;
        if (chosen == nullptr)
            chosen = &choices.front();
    }
    else
    {
        for (auto it = choices.rbegin(); it != choices.rend(); ++it)
            if (it->value.getDoubleValue() > bars + 0.0001)
                chosen = &*it;
        if (chosen == nullptr)
            chosen = &choices.back();
    }

    setLengthText (chosen->value);
}

void ChordEditPopover::commitLengthField()
{
    // Invalid typed text leaves lastValidLength alone, so on commit the field falls back to the
    // last valid length's label.
    if (const auto word = firstWord (lengthEditor.getText()); isValidLengthText (word))
        lastValidLength = word;

    lengthEditor.setText (formatLengthLabel (currentLengthText()), false);
    refreshSlashAndLength();
}

void ChordEditPopover::lengthTextTyped()
{
    // The chord is announced only while the typed word is a valid length. Invalid keystrokes
    // change nothing.
    if (const auto word = firstWord (lengthEditor.getText()); isValidLengthText (word))
    {
        lastValidLength = word;
        notifyChordChanged();
    }
}

void ChordEditPopover::lengthFieldFocused()
{
    // On focus the field shows the bare length, selected, so typing replaces it.
    lengthEditor.setText (currentLengthText(), false);
    lengthEditor.selectAll();
}

//==============================================================================
juce::String ChordEditPopover::chordDisplayText() const
{
    // This is the same composition as buildChordText without the length suffix, and "REST" for a
    // rest.
    if (restButton.getToggleState())
        return "REST";

    auto text = rootBox.getText().trim() + currentQuality();

    if (const auto bass = trimmedBass (bassBox); bass.isNotEmpty())
        text << "/" << bass;

    return text + optionTag;
}

juce::String ChordEditPopover::chordDescription() const
{
    if (restButton.getToggleState())
        return "Silence";

    const auto character = characterBox.getText().trim();
    auto characterLabel = character;

    // The character's value is swapped for its display label when one matches. Otherwise the raw
    // text is kept.
    for (const auto& choice : getCharacterChoices())
        if (choice.value == character)
            characterLabel = choice.label;

    juce::StringArray parts { rootBox.getText().trim(), characterLabel };

    if (const auto color = colorBox.getText().trim(); color.isNotEmpty() && color != "None")
        parts.add (color);

    // The parts are joined as root + label and, unless it is empty or "None", + colour.
    return parts.joinIntoString (" + ");
}

bool ChordEditPopover::chordFitsKey() const
{
    if (restButton.getToggleState())
        return true;

    // A rest always fits. Otherwise both the chord and any slash bass must lie in the key, and a
    // bass with an unknown pitch class (below 0) fails.
    if (! chordFitsScale (keyRoot, scaleName, rootBox.getText().trim(), currentQuality()))
        return false;

    const auto bass = trimmedBass (bassBox);
    return bass.isEmpty() || (getPitchClass (bass) >= 0 && isPitchInScale (keyRoot, scaleName, getPitchClass (bass)));
}

//==============================================================================
juce::StringArray ChordEditPopover::moreColors() const
{
    const auto character = characterBox.getText().trim();
    juce::StringArray colors;

    // These are the current character's colours that have no fixed button, in table order.
    for (const auto& row : getQualityPartsTable())
        if (row.character == character && ! getColorChoices().contains (row.color))
            colors.add (row.color);

    return colors;
}

juce::PopupMenu ChordEditPopover::makeSlashMenu() const
{
    juce::PopupMenu menu;

    if (restButton.getToggleState())
        return menu;

    const int selected = bassBox.getSelectedItemIndex();
    // Menu IDs are the item index + 1, because a PopupMenu result of 0 means dismissed.
    // chooseSlashMenuItem undoes the offset.
    for (int i = 0; i < bassBox.getNumItems(); ++i)
        menu.addItem (i + 1, bassBox.getItemText (i), true, i == selected);

    return menu;
}

juce::PopupMenu ChordEditPopover::makeLengthMenu() const
{
    juce::PopupMenu menu;
    const auto length = currentLengthText();
    int id = 1;

    for (const auto& choice : getBarLengthChoices())
        menu.addItem (id++, choice.label, true, lengthTextsMatch (choice.value, length));

    return menu;
}

juce::PopupMenu ChordEditPopover::makeMoreColorsMenu() const
{
    juce::PopupMenu menu;
    const auto color = colorBox.getText().trim();
    int id = 1;

    for (const auto& extra : moreColors())
        menu.addItem (id++, extra, true, extra == color);

    return menu;
}

juce::PopupMenu ChordEditPopover::makeQuickChordsMenu() const
{
    juce::PopupMenu menu;
    const auto root = rootBox.getText().trim();
    const auto quality = currentQuality();
    int id = 1;

    for (const auto& chord : quickChords)
        menu.addItem (id++, chord.label, true, chord.root == root && chord.quality == quality);

    return menu;
}

void ChordEditPopover::chooseSlashMenuItem (int result)
{
    if (result >= 1)
        selectBassIndex (result - 1);
}

void ChordEditPopover::chooseLengthMenuItem (int result)
{
    const auto& choices = getBarLengthChoices();

    if (result >= 1 && result <= (int) choices.size())
        setLengthText (choices[(size_t) result - 1].value);
}

void ChordEditPopover::chooseMoreColorsMenuItem (int result)
{
    const auto colors = moreColors();

    // The list is recomputed when the result arrives, so the result is checked against the current
    // list.
    if (result < 1 || result > colors.size())
        return;

    selectBoxItemByText (colorBox, colors[result - 1]);
    turnRestOff();
    repaint();
    notifyChordChanged();
}

void ChordEditPopover::chooseQuickChordsMenuItem (int result)
{
    if (result >= 1)
        selectQuickChord (result - 1);
}

void ChordEditPopover::showMenu (juce::PopupMenu menu, juce::Component& anchor, void (ChordEditPopover::*handler) (int))
{
    // An empty menu is not shown at all, so its handler never runs.
    if (menu.getNumItems() == 0)
        return;

    const auto options = juce::PopupMenu::Options().withTargetComponent (&anchor);
    // The SafePointer makes the result callback do nothing if the panel has been deleted before
    // the menu returns.
    juce::Component::SafePointer<ChordEditPopover> panel (this);

    showWindowMenu (std::move (menu), options, [panel, handler] (int result)
    {
        if (auto* target = panel.getComponent())
            (target->*handler) (result);
    });
}

void ChordEditPopover::showSlashMenu (juce::Component& anchor)
{
    showMenu (makeSlashMenu(), anchor, &ChordEditPopover::chooseSlashMenuItem);
}

void ChordEditPopover::showLengthMenu (juce::Component& anchor)
{
    showMenu (makeLengthMenu(), anchor, &ChordEditPopover::chooseLengthMenuItem);
}

void ChordEditPopover::showMoreColorsMenu()
{
    // The menu is anchored to the More button, which is the last of the colour buttons.
    showMenu (makeMoreColorsMenu(), colorButtons.back(), &ChordEditPopover::chooseMoreColorsMenuItem);
}

void ChordEditPopover::showQuickChordsMenu()
{
    showMenu (makeQuickChordsMenu(), quickChordsButton, &ChordEditPopover::chooseQuickChordsMenuItem);
}
