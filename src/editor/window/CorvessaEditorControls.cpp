// The arrangement, voicing and header controls: how they are built and how their changes are
// dispatched.
#include "editor/window/CorvessaEditor.h"

#include "editor/ArrangementChoices.h"
#include "editor/look/Palette.h"
#include "editor/look/WindowMenu.h"
#include "processor/CorvessaProcessor.h"

//==== building the controls =========================================================================

void CorvessaEditor::addChipButton (juce::Button& button, const juce::String& text, const juce::String& tooltip,
                                    bool togglesOnClick)
{
    // The editor becomes both the button listener (clicks arrive in buttonClicked) and a mouse
    // listener on the button itself, without its children.
    addAndMakeVisible (button);
    button.setButtonText (text);
    button.setClickingTogglesState (togglesOnClick);
    button.setTooltip (tooltip);
    // On and off share one background, so a chip's toggle state shows only through its text
    // colour: subtext1 when off, mauve when on.
    button.setColour (juce::TextButton::buttonColourId, Palette::surface0);
    button.setColour (juce::TextButton::buttonOnColourId, Palette::surface0);
    button.setColour (juce::TextButton::textColourOffId, Palette::subtext1);
    button.setColour (juce::TextButton::textColourOnId, Palette::mauve);
    button.addListener (this);
    button.addMouseListener (this, false);
    button.setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void CorvessaEditor::styleRoleTab (juce::TextButton& tab, juce::Colour accent)
{
    // Unlike chips, role tabs change background when on (surface0 to surface1). The accent is
    // stored under the custom roleTabAccentColourId.
    tab.setColour (juce::TextButton::buttonColourId, Palette::surface0);
    tab.setColour (juce::TextButton::buttonOnColourId, Palette::surface1);
    tab.setColour (juce::TextButton::textColourOffId, Palette::subtext1);
    tab.setColour (juce::TextButton::textColourOnId, Palette::text);
    tab.setColour (roleTabAccentColourId, accent);
}

void CorvessaEditor::addHeaderLabel (juce::Label& label, const juce::String& text)
{
    addAndMakeVisible (label);
    label.setText (text, juce::dontSendNotification);
    // Header labels use a fixed 11 pt bold font, right-justified.
    label.setFont (juce::Font (11.0f, juce::Font::bold));
    label.setColour (juce::Label::textColourId, Palette::subtext1);
    label.setJustificationType (juce::Justification::centredRight);
}

void CorvessaEditor::setUpKeyScaleCombo (juce::ComboBox& combo)
{
    addAndMakeVisible (combo);
    combo.setTooltip ("Set global root, scale, and recommended BPM");
    combo.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    styleComboBox (combo, Palette::surface0);
    // comboBoxChanged routes changes from keyCombo and scaleCombo to applyKeyScaleFromCombos.
    combo.addListener (this);
}

void CorvessaEditor::styleComboBox (juce::ComboBox& combo, juce::Colour background)
{
    combo.setColour (juce::ComboBox::backgroundColourId, background);
    combo.setColour (juce::ComboBox::outlineColourId, Palette::overlay2);
    combo.setColour (juce::ComboBox::textColourId, Palette::text);
    combo.setColour (juce::ComboBox::arrowColourId, Palette::mauve.withAlpha (0.85f));
}

void CorvessaEditor::makeVoicingSelector (juce::Label& label, juce::ComboBox& combo, const juce::String& caption, int index)
{
    label.setText (caption, juce::dontSendNotification);
    label.setFont (juce::Font (12.0f));
    label.setColour (juce::Label::textColourId, Palette::subtext1);
    addAndMakeVisible (label);

    // The seven voicings get ids 1 to 7, so id = voicing index + 1. comboBoxChanged relies on this
    // order when it maps ids back.
    const char* names[] = { "None", "First Inversion", "Smooth", "Guitarist", "Pianist", "Bassist", "Jazz" };
    for (int i = 0; i < 7; ++i)
        combo.addItem (names[i], i + 1);
    // The index is clamped to 0–6 before the +1, so 9 selects id 7 and -2 selects id 1. No
    // notification is sent, so building the combo triggers no change.
    combo.setSelectedId (juce::jlimit (0, 6, index) + 1, juce::dontSendNotification);
    styleComboBox (combo, Palette::surface0);
    addAndMakeVisible (combo);
    combo.addListener (this);
}

void CorvessaEditor::configureArrangementKnob (ArrangementKnob& knob, const juce::String& tooltipBase, double minimum,
                                               double maximum, std::function<juce::String (double)> valueText)
{
    addAndMakeVisible (knob);
    knob.setLookAndFeel (&customLookAndFeel);
    // The knob is rotary with no text box and steps of 1.0, so its value is always a whole number;
    // textFromValueFunction supplies its displayed text.
    knob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    knob.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    knob.setRange (minimum, maximum, 1.0);
    knob.setTooltip (tooltipBase + "; right-click for quick choices");
    knob.setColour (juce::Slider::rotarySliderFillColourId, Palette::mauve);
    knob.setColour (juce::Slider::thumbColourId, Palette::mauve);
    knob.setColour (juce::Slider::rotarySliderOutlineColourId, Palette::surface2);
    knob.setColour (juce::Slider::textBoxTextColourId, Palette::text);
    knob.setColour (juce::Slider::textBoxBackgroundColourId, juce::Colours::transparentBlack);
    knob.setColour (juce::Slider::textBoxOutlineColourId, juce::Colours::transparentBlack);
    knob.textFromValueFunction = std::move (valueText);
    knob.addListener (this);
    // The editor also receives the knob's own mouse events; right clicks are caught in
    // ArrangementKnob::mouseDown first.
    knob.addMouseListener (this, false);
    knob.setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void CorvessaEditor::colourKnob (juce::Slider& knob, juce::Colour colour)
{
    knob.setColour (juce::Slider::rotarySliderFillColourId, colour);
    knob.setColour (juce::Slider::thumbColourId, colour);
    knob.setColour (juce::Slider::rotarySliderOutlineColourId, Palette::surface2);
}

void CorvessaEditor::ArrangementKnob::mouseDown (const juce::MouseEvent& e)
{
    // A right click never reaches the Slider, so it cannot move the value. If no quick-choice
    // callback is set, the right click does nothing.
    if (e.mods.isRightButtonDown())
    {
        if (onQuickChoiceRequested)
            onQuickChoiceRequested();
        return;
    }

    juce::Slider::mouseDown (e);
}

void CorvessaEditor::ArrangementKnob::startedDragging()
{
    // isDragging reports this flag. While it is set, sliderValueChanged does not update the
    // combos, and sliderDragEnded applies the final value once.
    dragging = true;
}

void CorvessaEditor::ArrangementKnob::stoppedDragging()
{
    dragging = false;
}

void CorvessaEditor::AutoAdvanceButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const auto accent = Palette::mauve;
    const bool on = getToggleState();
    const bool enabled = isEnabled();
    // The half-pixel inset puts 1 px strokes on pixel centres. jmax keeps the size from going
    // negative on buttons narrower or shorter than 1 px.
    const juce::Rectangle<float> r (0.5f, 0.5f, juce::jmax ((float) getWidth() - 1.0f, 0.0f),
                                    juce::jmax ((float) getHeight() - 1.0f, 0.0f));

    // On, the fill is surface0 blended 28% toward overlay2. Off, it is surface1 with 10% accent
    // when hovered, or surface0 with 6% accent when idle.
    auto fill = on ? Palette::surface0.interpolatedWith (Palette::overlay2, 0.28f)
                   : highlighted ? Palette::surface1.interpolatedWith (accent, 0.10f)
                                 : Palette::surface0.interpolatedWith (accent, 0.06f);
    // While held down, an on button darkens its fill by 8% and an off button switches to plain
    // surface2.
    if (down)
        fill = on ? fill.darker (0.08f) : Palette::surface2;

    // Disabled buttons draw their fill at 48% alpha.
    g.setColour (fill.withMultipliedAlpha (enabled ? 1.0f : 0.48f));
    g.fillRoundedRectangle (r, 6.0f);

    if (on)
    {
        g.setColour (accent.withAlpha (0.74f));
        g.drawRoundedRectangle (r, 6.0f, 1.1f);
    }
    else
    {
        g.setColour (Palette::overlay2.withAlpha (0.70f));
        g.drawRoundedRectangle (r, 6.0f, 1.0f);
    }

    // The 2 px lavender focus ring is drawn over the normal outline, and only while the button is
    // enabled.
    if (enabled && hasKeyboardFocus (true))
    {
        g.setColour (Palette::lavender);
        g.drawRoundedRectangle (r, 6.0f, 2.0f);
    }

    // The 8×8 indicator dot sits 10 px from the left, vertically centred. It is filled with the
    // accent when on and drawn as an outline when off.
    const juce::Rectangle<float> dot (10.0f, r.getCentreY() - 4.0f, 8.0f, 8.0f);
    if (on)
    {
        g.setColour (accent);
        g.fillEllipse (dot);
    }
    else
    {
        g.setColour (Palette::subtext1.withAlpha (0.60f));
        g.drawEllipse (dot, 1.0f);
    }

    const auto textColour = on ? accent.interpolatedWith (Palette::text, 0.52f)
                               : Palette::subtext1.interpolatedWith (accent, 0.40f);
    g.setColour (textColour.withMultipliedAlpha (enabled ? 1.0f : 0.45f));
    // The font is 58% of the button height, capped at 14: a 20 px button gets 11.6, and a 30 px
    // one gets 14.
    g.setFont (juce::Font (juce::jmin ((float) getHeight() * 0.58f, 14.0f), juce::Font::bold));
    // The text box starts at 8 + indent and is inner - indent wide. At width 100, inner is 84,
    // indent is 14, and the text spans x 22 to 92. At width 20, inner and indent are both 4, which
    // leaves zero width.
    const int inner = juce::jmax (getWidth() - 16, 0);
    const int indent = juce::jmin (inner, 14);
    g.drawFittedText (getButtonText(), juce::Rectangle<int> (8 + indent, 0, inner - indent, getHeight()),
                      juce::Justification::centred, 1);
}

//==== dispatch ======================================================================================

void CorvessaEditor::buttonClicked (juce::Button* button)
{
    // For buttons whose clicks toggle their state, the state read here is already the new one.
    const bool state = button->getToggleState();

    // Help opens without asking. Mood, projects and JSON go through confirmAbandonChordEdit, which
    // asks first only while a progression is being edited.
    if (button == &helpButton)
    {
        toggleHelp();
        return;
    }

    if (button == &moodButton)
    {
        confirmAbandonChordEdit ([this] { toggleMoodPanel(); });
        return;
    }

    if (button == &projectsButton)
    {
        confirmAbandonChordEdit ([this] { showProjectLibrary(); });
        return;
    }

    if (button == &jsonButton)
    {
        confirmAbandonChordEdit ([this] { openChordJsonOverlay(); });
        return;
    }

    if (button == &outputAllPill || button == &outputBassPill || button == &outputBodyPill || button == &outputShimmerPill)
    {
        // "All" sets layer choice 0. The other pills toggle layers 1 to 3 in the order bass, body,
        // shimmer.
        if (button == &outputAllPill)
            setOutputLayerChoice (0);
        else
            toggleOutputLayer (button == &outputBassPill ? 1 : button == &outputBodyPill ? 2 : 3);
        return;
    }

    if (button == &shimmerOffButton || button == &shimmerTopButton || button == &shimmerColorButton || button == &shimmerHaloButton)
    {
        // Shimmer modes are numbered 0 to 3 in the order off, top, color, halo.
        setShimmerMode (button == &shimmerOffButton ? 0 : button == &shimmerTopButton ? 1 : button == &shimmerColorButton ? 2 : 3);
        return;
    }

    if (button == &syncOffButton || button == &syncLeaderButton || button == &syncFollowerButton)
    {
        // Sync modes are 0 off, 1 leader and 2 follower.
        requestSyncMode (button == &syncOffButton ? 0 : button == &syncLeaderButton ? 1 : 2, false);
        return;
    }

    if (button == &progressionCloseButton)
    {
        closeProgressionTextPanel();
        return;
    }

    // Each role tab selects arrangement tab 0, 1 or 2.
    const std::pair<juce::Button*, int> tabs[] = { { &bassTab, 0 }, { &bodyTab, 1 }, { &shimmerTab, 2 } };
    for (const auto& [tab, index] : tabs)
    {
        if (button == tab)
        {
            selectArrangementTab (index);
            return;
        }
    }

    // The arrangement toggles edit the working section; their buttons are disabled for a
    // follower, and a click that still arrives (a queued one) is refused here as well.
    const bool arrangementToggle = button == &bassAddOctaveButton || button == &bassAddFifthButton
                                || button == &bodyAddRootButton || button == &bodyAddFifthButton
                                || button == &bodyWithShimmerButton || button == &legatoButton;
    // Any button not handled above, and not one of these toggles, ends here without storing
    // anything.
    if (! arrangementToggle)
        return;

    if (isSyncFollower())
    {
        // The click has already flipped the toggle, so setting it to !state restores the previous
        // value. No notification is sent, so this handler is not re-entered.
        button->setToggleState (! state, juce::dontSendNotification);
        return;
    }

    if (button == &bassAddOctaveButton)
    {
        processor.setArrangeBassAddOctave (state);
        // The bass octave toggle is also passed to the piano roll.
        pianoRoll.setBassAddOctave (state);
    }
    else if (button == &bassAddFifthButton)
    {
        processor.setArrangeBassAddFifth (state);
    }
    else if (button == &bodyAddRootButton)
    {
        processor.setArrangeBodyAddRoot (state);
    }
    else if (button == &bodyAddFifthButton)
    {
        processor.setArrangeBodyAddFifth (state);
    }
    else if (button == &bodyWithShimmerButton)
    {
        processor.setArrangeBodyWithShimmer (state);
        updateBodyWithShimmerToggle();
    }
    else if (button == &legatoButton)
    {
        setLegatoForSelectedTab (state);
        // The legato button is refreshed from the processor's working section after the change.
        updateLegatoButton (processor.getWorkingSection());
    }

    // Every accepted toggle ends by saving the controls into the active section.
    storeControlsIntoActiveSection();
}

void CorvessaEditor::comboBoxChanged (juce::ComboBox* combo)
{
    // Key and Scale set the whole song's key at once.
    if (combo == &keyCombo || combo == &scaleCombo)
    {
        // A follower's key or scale change is not applied to the song.
        if (! isSyncFollower())
            applyKeyScaleFromCombos();
        return;
    }

    const bool voicing = combo == &bodyVoicingCombo || combo == &shimmerVoicingCombo;
    const bool octave = combo == &bassOctaveCombo || combo == &bodyOctaveCombo || combo == &shimmerOctaveCombo;

    if (! voicing && ! octave)
        return;

    // A follower's combos are disabled, but a quick choice made before the switch may still
    // arrive; the follower's arrangement is its leader's, so the combo is set back instead.
    if (isSyncFollower())
    {
        // Voicing ids are the index + 1. Octave ids are the offset clamped to -4..4, plus 5,
        // giving 1 to 9: -1 gives id 4, and 7 clamps to 4 and gives id 9.
        const auto id = combo == &bodyVoicingCombo    ? processor.getBodyVoicing() + 1
                      : combo == &shimmerVoicingCombo ? processor.getShimmerVoicing() + 1
                      : combo == &bassOctaveCombo     ? juce::jlimit (-4, 4, processor.getBassOctave()) + 5
                      : combo == &bodyOctaveCombo     ? juce::jlimit (-4, 4, processor.getBodyOctave()) + 5
                                                      : juce::jlimit (-4, 4, processor.getShimmerOctave()) + 5;
        combo->setSelectedId (id, juce::dontSendNotification);
        // The knobs are moved back to match the restored combo.
        syncKnobsFromCombos();
        return;
    }

    if (voicing)
    {
        // voicingIndexForComboId maps the selected id back to the voicing index passed to the
        // processor.
        const auto index = voicingIndexForComboId (combo->getSelectedId());
        if (combo == &bodyVoicingCombo)
            processor.setBodyVoicing (index);
        else
            processor.setShimmerVoicing (index);
    }
    else
    {
        const auto offset = octaveForComboId (combo->getSelectedId());
        if (combo == &bassOctaveCombo)
            processor.setBassOctave (offset);
        else if (combo == &bodyOctaveCombo)
            processor.setBodyOctave (offset);
        else
            processor.setShimmerOctave (offset);
    }

    // The knobs follow the combo first, then the section stores the new values.
    syncKnobsFromCombos();
    storeControlsIntoActiveSection();

    // An open draft is shown and heard with the voicing just chosen, not the one it was
    // compiled with.
    if (voicing && chordDraftActive)
    {
        // With the chord editor open on a draft chord, that chord's unsaved text (empty when the
        // editor holds no chord) is previewed at the selected index. Otherwise the whole draft is
        // recompiled.
        if (chordDraftEditing && chordEditor.isVisible())
            previewDraftChordChange (chordDraftSelectedIndex, chordEditor.hasChord ? chordEditor.buildChordText() : juce::String());
        else
            recompileDraft();
    }
}

//==== knobs =========================================================================================

juce::ComboBox* CorvessaEditor::comboForKnob (const juce::Slider* knob)
{
    // Five knob–combo pairs. Any other slider gets nullptr, and the slider handlers then ignore
    // it.
    const std::pair<const juce::Slider*, juce::ComboBox*> pairs[] = {
        { &bassOctaveKnob, &bassOctaveCombo },   { &bodyOctaveKnob, &bodyOctaveCombo },
        { &shimmerOctaveKnob, &shimmerOctaveCombo }, { &bodyVoicingKnob, &bodyVoicingCombo },
        { &shimmerVoicingKnob, &shimmerVoicingCombo },
    };

    for (const auto& [k, combo] : pairs)
        if (k == knob)
            return combo;

    return nullptr;
}

void CorvessaEditor::sliderValueChanged (juce::Slider* slider)
{
    // A running drag reaches the song once, when it ends (sliderDragEnded); wheel steps and
    // value changes from elsewhere reach it at once.
    if (comboForKnob (slider) != nullptr)
    {
        // The cast relies on every knob listed in comboForKnob being an ArrangementKnob.
        if (! static_cast<ArrangementKnob*> (slider)->isDragging())
            syncComboFromKnob (slider);
        return;
    }
}

void CorvessaEditor::sliderDragEnded (juce::Slider* slider)
{
    // The final value of a drag is applied once here.
    if (comboForKnob (slider) != nullptr)
        syncComboFromKnob (slider);
}

void CorvessaEditor::syncComboFromKnob (juce::Slider* knob)
{
    auto* combo = comboForKnob (knob);
    if (combo == nullptr)
        return;

    const bool octave = knob == &bassOctaveKnob || knob == &bodyOctaveKnob || knob == &shimmerOctaveKnob;
    // Octave knobs and voicing knobs convert their values to combo ids with separate functions.
    const auto id = octave ? comboIdForOctaveKnob (knob->getValue()) : comboIdForVoicingKnob (knob->getValue());

    // The combo tells the window asynchronously; its handler moves the knobs back from the
    // combos without notification, so the round trip ends there.
    if (combo->getSelectedId() != id)
        combo->setSelectedId (id, juce::sendNotificationAsync);
}

juce::PopupMenu CorvessaEditor::makeKnobQuickChoiceMenu (const juce::ComboBox& combo)
{
    juce::PopupMenu menu;

    // The menu copies the combo's items with the same ids and ticks the current selection, so the
    // chosen id can be applied straight to the combo.
    for (int i = 0; i < combo.getNumItems(); ++i)
    {
        const auto id = combo.getItemId (i);
        menu.addItem (id, combo.getItemText (i), true, id == combo.getSelectedId());
    }

    return menu;
}

void CorvessaEditor::showKnobQuickChoices (ArrangementKnob& knob, juce::ComboBox& combo)
{
    // Disabled controls, such as a follower's, get no quick-choice menu.
    if (! knob.isEnabled() || ! combo.isEnabled())
        return;

    const auto options = juce::PopupMenu::Options().withTargetComponent (&knob);
    // The SafePointer skips the choice if the editor is gone when the menu answers.
    showWindowMenu (makeKnobQuickChoiceMenu (combo), options, [safeThis = juce::Component::SafePointer<CorvessaEditor> (this),
                                                               comboPointer = &combo] (int result)
    {
        if (safeThis != nullptr)
            safeThis->applyKnobQuickChoice (*comboPointer, result);
    });
}

//==== follower ======================================================================================

void CorvessaEditor::applyControlsEditLock (bool editable)
{
    // Locked controls get the normal cursor, so none of them looks clickable.
    const auto cursor = editable ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor;

    // The list also covers the mood, JSON and projects buttons, so locking prevents opening those
    // panels as well as editing key, scale and arrangement.
    for (auto* control : std::initializer_list<juce::Component*> {
             &keyLabel, &keyCombo, &scaleLabel, &scaleCombo, &bpmLabel, &bpmHintLabel,
             &bassAddOctaveButton, &bassAddFifthButton, &bodyAddRootButton, &bodyAddFifthButton, &bodyWithShimmerButton,
             &legatoButton, &shimmerOffButton, &shimmerTopButton, &shimmerColorButton, &shimmerHaloButton,
             &bassOctaveLabel, &bassOctaveCombo, &bassOctaveKnob, &bodyOctaveLabel, &bodyOctaveCombo, &bodyOctaveKnob,
             &shimmerOctaveLabel, &shimmerOctaveCombo, &shimmerOctaveKnob,
             &bodyVoicingLabel, &bodyVoicingCombo, &bodyVoicingKnob, &shimmerVoicingLabel, &shimmerVoicingCombo, &shimmerVoicingKnob,
             &moodButton, &jsonButton, &projectsButton })
    {
        control->setEnabled (editable);
        control->setMouseCursor (cursor);
    }
}
