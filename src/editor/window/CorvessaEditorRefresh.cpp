// The 33 ms tick, its two one-shot companions and the status line: the window pulls everything
// it shows from the processor and never waits to be called.
#include "editor/window/CorvessaEditor.h"

#include "editor/EditorClock.h"
#include "editor/EditorTexts.h"
#include "editor/look/Palette.h"
#include "editor/panels/ComboSelection.h"
#include "harmony/ScaleTable.h"
#include "kit/dialogs/UpdateVersionText.h"
#include "processor/CorvessaProcessor.h"
#include "processor/ThreadModel.h"

namespace
{
// Used by setHeldStatus: a held message stays for two seconds before the compile status may
// replace it.
constexpr juce::uint32 statusHoldMs = 2000;
const juce::String chordHint ("Click to edit; hold to preview");
} // namespace

//==== timers ========================================================================================

void CorvessaEditor::timerCallback (int timerID)
{
    if (timerID == textApplyTimerId)
    {
        // This is a one-shot timer: it stops itself and applies the text once. Each keystroke in
        // textEditorTextChanged restarts it, so the text is applied 500 ms after the last key.
        stopTimer (textApplyTimerId);
        applyProgressionText();
        return;
    }

    if (timerID == heartbeatTimerId)
    {
        stopTimer (heartbeatTimerId);
        processor.requestForcedTelemetryHeartbeat();
        return;
    }

    // If the press is still down, has not moved and points at a chord when the timer fires, the
    // chord preview starts. A follower instead has its press cancelled.
    if (timerID == holdPreviewTimerId)
    {
        stopTimer (holdPreviewTimerId);

        if (isSyncFollower())
            cancelChordPress();
        else if (pressActive && ! pressMoved && pressedChordIndex >= 0)
        {
            pressPreviewPlaying = true;
            previewChord (pressedChordIndex);
        }
        return;
    }

    // Everything below runs only on the 33 ms refresh tick.
    if (timerID != refreshTimerId)
        return;

    // A requested full refresh is consumed once, from the playing section rather than the working
    // one.
    if (needsControlRefresh)
    {
        syncControlsFromProcessor (false);
        needsControlRefresh = false;
    }

    syncPlaybackState();

    const auto externalEdits = (juce::int64) processor.getExternalEditCounter();
    // A change in the outside edit count, for example from 4 to 5, triggers one resync from the
    // working section and a held status. The count is stored first, so the resync happens once per
    // change.
    if (externalEdits != lastExternalEditCount)
    {
        lastExternalEditCount = externalEdits;
        syncControlsFromProcessor (true);
        setHeldStatus ("Status: Updated by Velmar MCP", Palette::mauve);
    }

    // A song replaced by the host or by the sync leader changes neither counter above nor,
    // often, the selected index: without this the row and the controls would keep showing the
    // song that was there before.
    const auto outsideSongChanges = processor.getOutsideSongChangeCounter();
    if (outsideSongChanges != lastOutsideSongChangeCount)
    {
        lastOutsideSongChangeCount = outsideSongChanges;
        syncControlsFromProcessor (true);
    }

    const auto transport = processor.getTransportSnapshot();

    updateGenerationStatus();

    // While a chord draft is active, compiled chords are not pushed to the roll or the strip, so
    // the draft's own view stays on screen.
    if (! chordDraftActive)
    {
        const auto chords = processor.getCompiledChords();
        pianoRoll.setChords (chords);

        progressionStrip.bars.clear();
        for (const auto& chord : chords)
            progressionStrip.bars.emplace_back ((float) (chord.startTicks / 512.0), (float) (chord.lengthTicks / 512.0));
        progressionStrip.repaint();

        pianoRoll.recalculateNoteRange();
        pianoRoll.repaint();
    }

    // The index is -1 when stopped. The playhead shows only while the playing section is the one
    // selected in the row.
    const int current = transport.isPlaying ? processor.getCurrentSectionIndex() : -1;
    pianoRoll.playheadPosition = transport.sectionPositionBars;
    pianoRoll.playing = transport.isPlaying;
    pianoRoll.playheadVisible = current >= 0 && current == sectionRow.selectedIndex;
    pianoRoll.repaint();

    updateShimmerControls();
    updateChordInfo();

    if (current != sectionRow.playingIndex)
    {
        // The playing index is clamped to the range -1 to the last row. With no rows, last is 0,
        // so the value is -1 or 0.
        const int last = juce::jmax ((int) sectionRow.sections.size() - 1, 0);
        sectionRow.playingIndex = juce::jlimit (-1, last, current);
        sectionRow.repaint();
    }
}

void CorvessaEditor::updateChordInfo()
{
    // For a follower or when no chord is hovered, the chord info is cleared and the hint is left
    // as it was.
    if (isSyncFollower() || pianoRoll.hoveredChord < 0)
    {
        pianoRollChordInfoLabel.setText ({}, juce::dontSendNotification);
        return;
    }

    pianoRollChordInfoLabel.setText (pianoRoll.getHoverDescription(), juce::dontSendNotification);
    hintLabel.setText (chordHint, juce::dontSendNotification);
}

//==== control refresh ===============================================================================

void CorvessaEditor::syncControlsFromProcessor (bool useWorkingSection)
{
    CORVESSA_ASSERT_MESSAGE_THREAD_OR_LOCKED;
    const auto sections = processor.getSections();
    const auto selected = processor.getSelectedSectionViewIndex();
    const bool selectionValid = selected >= 0 && selected < (int) sections.size();
    // The row is rebuilt from the working section when asked, when there are no sections, or when
    // the selected index is out of range.
    refreshSectionRow (useWorkingSection || sections.empty() || ! selectionValid);

    auto section = processor.getWorkingSection();
    if (! useWorkingSection)
    {
        // Without useWorkingSection, the controls show the playing section if its index is valid;
        // otherwise they fall back to the working section.
        const auto current = processor.getCurrentSectionIndex();
        if (current >= 0 && current < (int) sections.size())
            section = sections[(size_t) current];
    }

    if (progressionEditor.getText() != section.progression)
        progressionEditor.setText (section.progression, juce::dontSendNotification);
    setStripProgressionText (section.progression);

    const std::pair<juce::ComboBox*, const juce::String*> voicings[] = {
        { &bodyVoicingCombo, &section.bodyVoicing }, { &shimmerVoicingCombo, &section.shimmerVoicing }
    };
    for (const auto& [combo, name] : voicings)
    {
        // Combo IDs are the voicing style index plus one, because a JUCE combo box does not use 0
        // as an item ID.
        const auto id = readVoicingStyleIndex (*name) + 1;
        if (combo->getSelectedId() != id)
            combo->setSelectedId (id, juce::dontSendNotification);
    }

    updateOutputControls (processor.getOutputLayerMode(), false);
    updatePianoRollOutput();
    updateSyncButtons (processor.getSyncMode());

    if (bassAddOctaveButton.getToggleState() != section.arrangeBassAddOctave)
        bassAddOctaveButton.setToggleState (section.arrangeBassAddOctave, juce::dontSendNotification);
    pianoRoll.setBassAddOctave (section.arrangeBassAddOctave);
    pianoRoll.setLayerView (6);

    if (restoreMoodPanel())
        layoutContent();

    const std::pair<juce::Button*, bool> toggles[] = {
        { &bassAddFifthButton, section.arrangeBassAddFifth },
        { &bodyAddRootButton, section.arrangeBodyAddRoot },
        { &bodyAddFifthButton, section.arrangeBodyAddFifth },
    };
    for (const auto& [button, state] : toggles)
        if (button->getToggleState() != state)
            button->setToggleState (state, juce::dontSendNotification);
    updateBodyWithShimmerToggle();

    const std::pair<juce::ComboBox*, int> octaves[] = {
        { &bassOctaveCombo, section.bassOctave }, { &bodyOctaveCombo, section.bodyOctave }, { &shimmerOctaveCombo, section.shimmerOctave }
    };
    for (const auto& [combo, octave] : octaves)
    {
        // The octave is clamped to the range -4 to 4 and shifted to IDs 1 to 9. For example, -2
        // gives 3, and 7 is clamped to 4, giving 9.
        const auto id = juce::jlimit (-4, 4, octave) + 5;
        if (combo->getSelectedId() != id)
            combo->setSelectedId (id, juce::dontSendNotification);
    }
    syncKnobsFromCombos();
    updateShimmerControls();
    updateLegatoButton (section);

    // The row is reread after all the updates above, so it shows any change they caused.
    sectionRow.sections = processor.getSections();
    sectionRow.repaint();
    const auto selectedNow = processor.getSelectedSectionViewIndex();
    if (sectionRow.selectedIndex != selectedNow)
    {
        sectionRow.selectedIndex = selectedNow;
        sectionRow.repaint();
    }
    updateSectionLabels();
    applySyncEditLock();

    // The caches are set to the processor's current values, so the next syncPlaybackState sees no
    // change and does not redo this work.
    cachedSyncMode = processor.getSyncMode();
    cachedAnotherLeader = processor.isAnotherSyncLeaderActive();
    cachedOutputLayerMode = processor.getOutputLayerMode();
    cachedBassLegato = processor.getBassLegato();
    cachedBodyLegato = processor.getBodyLegato();
    cachedShimmerLegato = processor.getShimmerLegato();
    cachedBodyVoicing = processor.getBodyVoicing();
    cachedShimmerVoicing = processor.getShimmerVoicing();
    cachedSelectedSection = selectedNow;
    cacheValid = true;

    // An outside change starts a new undo history.
    if (! applyingSectionHistory)
        sectionHistory.reset (captureSectionSnapshot());
}

void CorvessaEditor::syncPlaybackState()
{
    CORVESSA_ASSERT_MESSAGE_THREAD_OR_LOCKED;
    autoAdvanceButton.setToggleState (processor.isAutoAdvanceSelected(), juce::dontSendNotification);

    // Under Auto-Advance the shown section follows the playing one, once per change, so the
    // user may still look at another section until playback moves on. Not while a chord draft
    // is open: its apply writes into the shown section, which must stay the one it came from.
    const auto transport = processor.getTransportSnapshot();
    // A section is followed only while Auto-Advance is selected and the transport is playing;
    // otherwise playing is -1.
    const int playing = processor.isAutoAdvanceSelected() && transport.isPlaying ? processor.getCurrentSectionIndex() : -1;
    // Resetting to -1 when stopped means the next start follows the playing section again, even if
    // it is the same one as before.
    if (playing < 0)
        lastFollowedSection = -1;
    // lastFollowedSection does not move while a draft is active. A section change that happens
    // during the draft is therefore followed once the draft closes.
    if (playing != lastFollowedSection && ! chordDraftActive)
    {
        lastFollowedSection = playing;
        const auto sections = processor.getSections();
        // The selection changes only for an in-range index that differs from the current one, so a
        // user who has not moved is not reselected.
        if (playing >= 0 && playing < (int) sections.size() && playing != processor.getSelectedSectionViewIndex())
        {
            processor.setSelectedSectionViewIndex (playing);
            processor.setWorkingSection (sections[(size_t) playing]);
        }
    }

    auto syncMode = processor.getSyncMode();
    const auto anotherLeader = processor.isAnotherSyncLeaderActive();
    const auto outputLayerMode = processor.getOutputLayerMode();
    const auto bassLegato = processor.getBassLegato();
    const auto bodyLegato = processor.getBodyLegato();
    const auto shimmerLegato = processor.getShimmerLegato();
    const auto bodyVoicing = processor.getBodyVoicing();
    const auto shimmerVoicing = processor.getShimmerVoicing();
    const auto selected = processor.getSelectedSectionViewIndex();

    // If this instance is in sync mode 1 while another leader is active, it drops to mode 0 and
    // shows a held notice.
    if (syncMode == 1 && anotherLeader)
    {
        processor.setSyncMode (0);
        syncMode = processor.getSyncMode();
        setHeldStatus ("Status: Sync leadership was taken over", Palette::yellow);
    }

    const bool wasValid = cacheValid;

    // A change of the selected section triggers a full resync, which also refreshes every cache,
    // so this pass returns early.
    if (wasValid && selected != cachedSelectedSection)
    {
        syncControlsFromProcessor (true);
        return;
    }

    // On the first pass, when the cache is invalid, every block below runs. After that, each block
    // runs only when its own value has changed.
    if (! wasValid || syncMode != cachedSyncMode || anotherLeader != cachedAnotherLeader)
    {
        updateSyncButtons (syncMode);
        applySyncEditLock();
        cachedSyncMode = syncMode;
        cachedAnotherLeader = anotherLeader;
    }

    if (! wasValid || outputLayerMode != cachedOutputLayerMode)
    {
        updateOutputControls (outputLayerMode, false);
        updatePianoRollOutput();
        updateClipTileTooltips();
        cachedOutputLayerMode = outputLayerMode;
    }

    const bool legatoChanged = bassLegato != cachedBassLegato || bodyLegato != cachedBodyLegato
                            || shimmerLegato != cachedShimmerLegato;
    if (! wasValid || legatoChanged)
    {
        updateLegatoButton (processor.getWorkingSection());
        cachedBassLegato = bassLegato;
        cachedBodyLegato = bodyLegato;
        cachedShimmerLegato = shimmerLegato;
    }

    const bool bodyVoicingChanged = bodyVoicing != cachedBodyVoicing;
    const bool shimmerVoicingChanged = shimmerVoicing != cachedShimmerVoicing;
    const std::tuple<bool, juce::ComboBox*, int, int*> voicings[] = {
        { bodyVoicingChanged, &bodyVoicingCombo, bodyVoicing, &cachedBodyVoicing },
        { shimmerVoicingChanged, &shimmerVoicingCombo, shimmerVoicing, &cachedShimmerVoicing },
    };
    for (const auto& [changed, combo, voicing, cached] : voicings)
    {
        if (wasValid && ! changed)
            continue;
        // The combo ID is the voicing plus one, the same offset used in syncControlsFromProcessor.
        if (combo->getSelectedId() != voicing + 1)
            combo->setSelectedId (voicing + 1, juce::dontSendNotification);
        syncKnobsFromCombos();
        *cached = voicing;
    }

    cachedSelectedSection = selected;
    cacheValid = true;

    // Host automation of legato and voicing belongs in the active section. A follower's
    // settings come from its leader (or are a refused host edit being set back), so a follower
    // never writes them into its own sections.
    if (wasValid && (legatoChanged || bodyVoicingChanged || shimmerVoicingChanged) && ! isSyncFollower())
        storeControlsIntoActiveSection();
}

void CorvessaEditor::updateGenerationStatus()
{
    CORVESSA_ASSERT_MESSAGE_THREAD_OR_LOCKED;
    // An empty root key falls back to "C" and an empty scale to "Major" before the combos are
    // selected.
    auto rootKey = processor.getCurrentRootKey().trim();
    if (rootKey.isEmpty())
        rootKey = "C";
    selectComboItemByText (keyCombo, rootKey);

    auto scaleName = processor.getCurrentScaleName().trim();
    if (scaleName.isEmpty())
        scaleName = "Major";
    selectComboItemByText (scaleCombo, normaliseScaleName (scaleName));

    const auto bpmHint = formatBpmRange (processor.getCurrentSuggestedBpm(), {});
    bpmHintLabel.setText (bpmHint, juce::dontSendNotification);
    const bool bpmShown = bpmHint.isNotEmpty();
    // An empty BPM hint hides both BPM labels. The layout is redone only when their visibility
    // actually changes.
    if (bpmLabel.isVisible() != bpmShown || bpmHintLabel.isVisible() != bpmShown)
    {
        bpmLabel.setVisible (bpmShown);
        bpmHintLabel.setVisible (bpmShown);
        layoutContent();
    }

    // While a status is held, the compile status does not overwrite it.
    if (! isStatusHoldOver())
        return;

    const int shown = sectionRow.selectedIndex;
    const auto status = processor.getCompileStatus (shown);
    const auto messages = processor.getCompileMessages (shown);

    // The checks run in a fixed order, and the first match sets the status: compiling, then the
    // "using last valid result" case, then the warning case, then notes still sounding, then an
    // available update, and finally Ready.
    if (processor.isGenerationPending())
        setStatus ("Status: Compiling...", Palette::yellow);
    else if (status == 3)
        setStatus ("Status: Using last valid result"
                       + (messages.isEmpty() ? juce::String() : " - Unrecognized: " + messages.joinIntoString (", ")),
                   Palette::yellow);
    else if (status == 2 && ! messages.isEmpty())
        setStatus ("Status: Warning - Unrecognized: " + messages.joinIntoString (", "), Palette::yellow);
    else if (processor.hasSoundingNotes())
        setStatus ("Status: Generating...", Palette::yellow);
    else if (processor.getUpdateChecker().isUpdateAvailable())
        refreshHelpButton();
    else
    {
        setStatus ("Status: Ready", Palette::green);
        statusLabel.setMouseCursor (juce::MouseCursor::NormalCursor);
        statusLabel.setTooltip ({});
    }
}

//==== status line ===================================================================================

void CorvessaEditor::setStatus (const juce::String& text, juce::Colour colour)
{
    statusLabel.setText (text, juce::dontSendNotification);
    statusLabel.setColour (juce::Label::textColourId, colour);
}

void CorvessaEditor::setHeldStatus (const juce::String& text, juce::Colour colour)
{
    setStatus (text, colour);
    // The hold runs two seconds from now on the editor clock.
    statusHoldUntilMs = EditorClock::now() + statusHoldMs;
}

void CorvessaEditor::showStatus (const juce::String& text)
{
    CORVESSA_ASSERT_MESSAGE_THREAD_OR_LOCKED;
    // The kit reports failures as texts too; they must not read as done.
    const bool failed = text.startsWith ("Status: Could not");
    setHeldStatus (text, failed ? Palette::yellow : Palette::green);
}

bool CorvessaEditor::isStatusHoldOver()
{
    // A hold value of 0 means no hold is set.
    if (statusHoldUntilMs == 0)
        return true;

    // The difference read as signed stays right across the counter's wrap, where "now >= hold"
    // would let a hold set just before the wrap end at once (or one set just after it last for
    // weeks).
    if ((juce::int32) (EditorClock::now() - statusHoldUntilMs) >= 0)
    {
        // The hold is cleared once it ends, so later calls return through the first check.
        statusHoldUntilMs = 0;
        return true;
    }

    return false;
}

void CorvessaEditor::refreshHelpButton()
{
    CORVESSA_ASSERT_MESSAGE_THREAD_OR_LOCKED;
    auto& checker = processor.getUpdateChecker();

    if (checker.isUpdateAvailable())
    {
        helpButton.setButtonText ("!");
        helpButton.setColour (juce::TextButton::buttonColourId, Palette::mauve);
        helpButton.setColour (juce::TextButton::buttonOnColourId, Palette::lavender);
        helpButton.setColour (juce::TextButton::textColourOffId, Palette::mantle);
        helpButton.setColour (juce::TextButton::textColourOnId, Palette::mantle);
        helpButton.setTooltip ("Update available - show details");

        const auto link = checker.getDownloadUrl();
        // The latest version is passed to the help panel only when there is a download link;
        // otherwise an empty version goes with it.
        helpComponent.setUpdateInfo (link.isNotEmpty() ? checker.getLatestVersion() : juce::String(), link);

        // The update notice replaces the status only when no held message is showing.
        if (isStatusHoldOver())
        {
            setStatus (velmar::updateAvailableText (checker.getLatestVersion()), Palette::mauve);
            statusLabel.setMouseCursor (juce::MouseCursor::PointingHandCursor);
            statusLabel.setTooltip ("Open Corvessa download page");
        }
        return;
    }

    // Without an update, the button returns to the normal help look and the status line loses its
    // link cursor and tooltip.
    helpButton.setButtonText ("?");
    helpButton.setColour (juce::TextButton::buttonColourId, Palette::surface0);
    helpButton.setColour (juce::TextButton::buttonOnColourId, Palette::surface1);
    helpButton.setColour (juce::TextButton::textColourOffId, Palette::text);
    helpButton.setColour (juce::TextButton::textColourOnId, Palette::text);
    helpButton.setTooltip ("Show help, privacy & tips");
    helpComponent.setUpdateInfo ({}, {});
    statusLabel.setMouseCursor (juce::MouseCursor::NormalCursor);
    statusLabel.setTooltip ({});
}
