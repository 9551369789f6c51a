// The sync controls and the read-only state of a follower's window.
#include "editor/window/CorvessaEditor.h"

#include "editor/look/Palette.h"
#include "processor/CorvessaProcessor.h"
#include "processor/sync/InstanceSyncCoordinator.h"

namespace
{
// Used as status text and hint text. applySyncEditLock compares the hint against this exact string
// to decide whether to clear it.
const juce::String anotherLeaderText ("Another Corvessa leader is already active somewhere");
const juce::String leaderTooltip ("Publish progression, key, scale, BPM, and sections to followers.");
const juce::String leaderConflictTooltip ("Another Corvessa leader is already active. Click to take over.");

// The role buttons' accents: Off, Leader, Follower.
const juce::Colour syncAccents[] = { Palette::subtext1, Palette::mauve, Palette::green };

// The "on" colour blends the surface 18% toward the role's accent, so the active role is tinted.
void styleSyncButton (juce::TextButton& button, juce::Colour accent)
{
    button.setColour (juce::TextButton::buttonColourId, Palette::surface0);
    button.setColour (juce::TextButton::buttonOnColourId, Palette::surface0.interpolatedWith (accent, 0.18f));
    button.setColour (juce::TextButton::textColourOffId, Palette::subtext1);
    button.setColour (juce::TextButton::textColourOnId, Palette::text);
}

void setCursor (juce::Component& component, bool editable, juce::MouseCursor::StandardCursorType editableCursor)
{
    component.setMouseCursor (editable ? editableCursor : juce::MouseCursor::NormalCursor);
}
} // namespace

bool CorvessaEditor::isSyncFollower() const
{
    // Mode 2 is Follower, matching the Off, Leader, Follower order of the role buttons.
    return processor.getSyncMode() == 2;
}

void CorvessaEditor::updateSyncButtons (int mode)
{
    juce::TextButton* buttons[] = { &syncOffButton, &syncLeaderButton, &syncFollowerButton };

    // Every button is restyled on each call, and only the one whose position equals the mode is
    // toggled on. A mode outside 0–2 leaves all three off.
    for (int i = 0; i < 3; ++i)
    {
        styleSyncButton (*buttons[i], syncAccents[i]);
        buttons[i]->setToggleState (mode == i, juce::dontSendNotification);
    }
}

void CorvessaEditor::requestSyncMode (int mode, bool takeOver)
{
    // Asking to lead while another leader is active opens a confirmation instead, and nothing
    // changes until the user confirms.
    if (mode == 1 && ! takeOver && processor.isAnotherSyncLeaderActive())
    {
        confirmSyncTakeOver();
        return;
    }

    const bool ok = takeOver ? processor.takeOverSyncLeadership() : processor.setSyncMode (mode);
    // The buttons show the mode the processor actually ended in, which can differ from the
    // requested mode when the request fails.
    const int now = processor.getSyncMode();
    updateSyncButtons (now);

    // A failure is reported as a leader conflict only for a leader request; for any other mode the
    // resulting mode is shown.
    if (ok || mode != 1)
    {
        setHeldStatus ("Status: Sync " + InstanceSync::getModeName (InstanceSync::toMode (now)),
                       now != 0 ? Palette::syncGreen : Palette::syncGrey);
    }
    else
    {
        setHeldStatus ("Status: " + anotherLeaderText, Palette::syncOrange);
        hintLabel.setText (anotherLeaderText, juce::dontSendNotification);
    }

    syncControlsFromProcessor (true);
}

void CorvessaEditor::confirmSyncTakeOver()
{
    // The pending flag stops applySyncEditLock from closing this dialog while the user decides.
    syncTakeOverPending = true;

    confirmationDialog.setTitle ("Take Over Leader");
    confirmationDialog.message = "Another Corvessa leader is already active. Kick it off and make this instance the leader?";
    confirmationDialog.confirmButton.setButtonText ("Kick Off");
    confirmationDialog.onConfirm = [safeThis = juce::Component::SafePointer<CorvessaEditor> (this)]
    {
        if (safeThis != nullptr)
            safeThis->requestSyncMode (1, true);
    };
    confirmationDialog.setVisible (true);
    confirmationDialog.toFront (true);
    confirmationDialog.repaint();

    hintLabel.setText (anotherLeaderText, juce::dontSendNotification);
    layoutContent();
}

void CorvessaEditor::applySyncEditLock()
{
    const bool follower = isSyncFollower();
    const bool editable = ! follower;
    // This is set when any panel is closed, so the layout is redone only in that case.
    bool hidden = false;

    // A follower shows the leader's song: whatever was being edited closes.
    if (follower)
    {
        const auto hide = [&hidden] (juce::Component* panel)
        {
            if (panel != nullptr && panel->isVisible())
            {
                panel->setVisible (false);
                hidden = true;
            }
        };

        // The leader's song replaces whatever draft or typed text was open: dropped, not written.
        if (isEditingProgression())
        {
            closeChordEditing();
            hidden = true;
        }

        hide (&moodPanel);
        if (processor.getMoodVisible())
            processor.setMoodVisible (false);

        if (chordJsonOverlay != nullptr && chordJsonOverlay->isVisible())
        {
            hide (chordJsonOverlay.get());
            startTimer (refreshTimerId, 33);
        }

        hide (&projectLibrary);
        hide (&sectionRenameDialog);
        // The take-over confirmation stays open while it is pending; any other confirmation closes
        // for a follower.
        if (! syncTakeOverPending)
            hide (&confirmationDialog);
    }

    progressionEditor.setReadOnly (follower);
    progressionEditor.setEnabled (editable);
    progressionCloseButton.setEnabled (editable);

    if (progressionStrip.interactive != editable)
    {
        // Hover and selection are cleared before interaction is turned off, so no highlight
        // remains on a read-only strip. This happens only on an actual change of state.
        if (! editable)
            progressionStrip.hoveredIndex = progressionStrip.selectedIndex = -1;
        progressionStrip.interactive = editable;
        progressionStrip.repaint();
    }

    if (pianoRoll.interactive != editable)
    {
        if (! editable)
        {
            if (pianoRoll.addZoneHovered)
            {
                pianoRoll.addZoneHovered = false;
                // Listeners are told that the hover ended, otherwise they would keep the add-zone
                // state from before the lock.
                if (pianoRoll.onAddZoneHoverChanged)
                    pianoRoll.onAddZoneHoverChanged (false);
            }
            pianoRoll.hoveredChord = pianoRoll.selectedChord = -1;
        }
        pianoRoll.interactive = editable;
        pianoRoll.repaint();
    }

    for (juce::Component* view : { static_cast<juce::Component*> (&progressionStrip), static_cast<juce::Component*> (&sectionRow) })
    {
        view->setEnabled (editable);
        // Both views stop receiving clicks and are dimmed to 55% opacity while locked.
        view->setInterceptsMouseClicks (editable, editable);
        view->setAlpha (editable ? 1.0f : 0.55f);
    }

    // The arrangement, key, scale and panel buttons, and the section row's label.
    applyControlsEditLock (editable);
    sectionsLabel.setEnabled (editable);
    setCursor (sectionsLabel, editable, juce::MouseCursor::PointingHandCursor);

    // The clip tiles also need voiced chords (and the Shimmer tile Shimmer notes).
    updateShimmerControls();

    // A conflict counts only when this instance is not itself the leader.
    const bool conflict = processor.getSyncMode() != 1 && processor.isAnotherSyncLeaderActive();
    for (auto* button : { &syncOffButton, &syncLeaderButton, &syncFollowerButton })
    {
        // The role buttons stay enabled in every mode, so a follower can still change its role.
        button->setEnabled (true);
        button->setMouseCursor (juce::MouseCursor::PointingHandCursor);
    }
    syncLeaderButton.setTooltip (conflict ? leaderConflictTooltip : leaderTooltip);
    // The hint is cleared only if it still shows the conflict text, which leaves any other hint in
    // place.
    if (! conflict && hintLabel.getText() == anotherLeaderText)
        hintLabel.setText ({}, juce::dontSendNotification);

    if (hidden)
        layoutContent();
}
