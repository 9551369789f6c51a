// Chord presses on the strip and the piano roll: a short click opens the chord in the chord
// editor, a press held for 250 ms plays it until release, a right click opens the chord menu.
// Also the chord highlight with its hint, and the question that protects a chord edit when
// another panel is opened.
#include "editor/window/CorvessaEditor.h"

#include "chord_editor/ChordViewSelection.h"
#include "editor/look/WindowMenu.h"
#include "processor/CorvessaProcessor.h"

#include <cmath>

namespace
{
// The hint is compared by its text in setHighlightedChord, so only this exact string is cleared
// when the highlight goes; a hint with any other text is left in place.
const juce::String chordHint ("Click to edit; hold to preview");

// Delay for the holdPreviewTimerId timer started in chordPressStarted. A release before it fires,
// with no drag past the slop, counts as a click and opens the chord editor.
constexpr int holdToPreviewMs = 250;
// Movement is measured as the straight-line distance from the press point, truncated to int, and
// must exceed this. For example, (4, 4) gives 5.66, truncated to 5, which is still a click, while
// (6, 0) gives 6 and marks the press as moved.
constexpr int clickSlopPixels = 5;
// The same velocity is used by both preview paths in previewChord: draft layer notes and compiled
// chords.
constexpr int previewVelocity = 100;

// Menu item ids start at 1 because a PopupMenu result of 0 means the menu was dismissed, which
// handleChordMenuResult ignores. Every id must stay non-zero and distinct.
enum ChordMenuItem
{
    addChordBefore = 1,
    addChordAfter,
    editChord,
    addChord,
    deleteChord,
    removeAllChords,
    editProgression
};
} // namespace

//==== the press machine =============================================================================

void CorvessaEditor::chordPressStarted (int index, juce::Component* source, juce::Point<int> position)
{
    // A sync follower takes no chord presses, and a negative index means the press hit no chord.
    if (isSyncFollower() || index < 0)
        return;

    // Any earlier press is cleared first, stopping its timer and any preview it started, so the
    // fields below describe only this press.
    cancelChordPress();
    pressPosition = position;
    pressedChordIndex = index;
    pressSource = source;
    pressActive = true;
    pressPreviewPlaying = false;
    pressMoved = false;

    selectStripChord (progressionStrip, index);
    // Highlight source 2 marks the progression strip and 1 the piano roll. previewChord later
    // reuses the stored value.
    setHighlightedChord (index, source == &progressionStrip ? 2 : 1);
    // The hold timer runs from here. Dragging past the slop before a preview starts, or any
    // cancelChordPress, stops it.
    startTimer (holdPreviewTimerId, holdToPreviewMs);
}

void CorvessaEditor::chordPressDragged (int, juce::Component* source, juce::Point<int> position)
{
    // Drags reported by a component other than the one pressed, or after the press ended, are
    // ignored.
    if (isSyncFollower() || ! pressActive || source != pressSource)
        return;

    // std::hypot gives the Euclidean distance in doubles, and the int cast truncates it before the
    // comparison with clickSlopPixels.
    const auto distance = (int) std::hypot ((double) (position.x - pressPosition.x), (double) (position.y - pressPosition.y));
    if (distance > clickSlopPixels)
    {
        pressMoved = true;

        // A preview already sounding plays on until release.
        if (! pressPreviewPlaying)
            stopTimer (holdPreviewTimerId);
    }
}

void CorvessaEditor::chordPressReleased (int, juce::Component* source, juce::Point<int>)
{
    // A release counts as a click only while the press is still active, comes from the same
    // component, has not started a preview and has not moved. In every other case the press just
    // ends, and cancelChordPress stops any preview it was playing.
    if (isSyncFollower() || ! pressActive || source != pressSource || pressPreviewPlaying || pressMoved)
    {
        cancelChordPress();
        return;
    }

    // The index is copied first because cancelChordPress resets pressedChordIndex to -1.
    const int index = pressedChordIndex;
    cancelChordPress();
    openChordEditor (index);
}

void CorvessaEditor::cancelChordPress()
{
    // The timer is stopped first so a pending hold cannot start a preview after the press has
    // ended.
    stopTimer (holdPreviewTimerId);

    // stopPreview is called only if this press started a preview.
    if (pressPreviewPlaying)
        processor.stopPreview();

    pressedChordIndex = -1;
    pressSource = nullptr;
    pressActive = false;
    pressPreviewPlaying = false;
    pressMoved = false;
}

void CorvessaEditor::previewChord (int index)
{
    selectStripChord (progressionStrip, index);
    // Passing the current highlightSource keeps whichever surface set the highlight, so previewing
    // does not change the highlight's source.
    setHighlightedChord (index, highlightSource);

    // A rest, an unrecognised chord or an index past the end silences the preview.
    if (chordDraftActive)
    {
        const auto& preview = chordDraftPreview;
        // A draft preview needs the index inside both chords and layerNotes, and the chord must be
        // resolved. Otherwise the preview is silenced.
        if (index >= 0 && index < (int) preview.chords.size() && index < (int) preview.layerNotes.size()
            && preview.chords[(size_t) index].resolved)
        {
            const auto& layers = preview.layerNotes[(size_t) index];
            // The three layer note sets for this chord are passed in order, together with the
            // fixed preview velocity.
            processor.previewLayerNotes (layers[0], layers[1], layers[2], previewVelocity);
        }
        else
        {
            processor.stopPreview();
        }
        return;
    }

    // Outside a draft, the processor's compiled chords decide, and the chord is previewed by its
    // index in that list.
    const auto chords = processor.getCompiledChords();
    if (index >= 0 && index < (int) chords.size() && chords[(size_t) index].resolved)
        processor.previewCompiledChord (index, previewVelocity);
    else
        processor.stopPreview();
}

void CorvessaEditor::setHighlightedChord (int index, int source)
{
    // Clearing the highlight (index < 0) always resets the source to 0, whatever source was
    // passed.
    highlightSource = index < 0 ? 0 : source;

    // The piano roll and the strip each repaint only when their own highlighted index actually
    // changes.
    if (pianoRoll.hoveredChord != index)
    {
        pianoRoll.hoveredChord = index;
        pianoRoll.repaint();
    }
    if (progressionStrip.hoveredIndex != index)
    {
        progressionStrip.hoveredIndex = index;
        progressionStrip.repaint();
    }

    const bool follower = isSyncFollower();
    // The description is read after hoveredChord has been updated, so it matches the new
    // highlight. The label is empty when nothing is highlighted or the editor is a follower.
    pianoRollChordInfoLabel.setText (index < 0 || follower ? juce::String() : pianoRoll.getHoverDescription(),
                                     juce::dontSendNotification);

    // The chord hint goes when the highlight goes; other hints stay.
    if (index >= 0 && ! follower)
        hintLabel.setText (chordHint, juce::dontSendNotification);
    else if (index < 0 && hintLabel.getText() == chordHint)
        hintLabel.setText ({}, juce::dontSendNotification);
}

//==== the chord menu ================================================================================

void CorvessaEditor::showChordContextMenu (int index, juce::Component* source, juce::Point<int> position)
{
    if (isSyncFollower())
        return;

    // Opening the menu ends any running press, so its release cannot open the editor and any hold
    // preview stops.
    cancelChordPress();

    // An index of -1 opens the menu for empty space and leaves the current highlight as it is.
    if (index >= 0)
    {
        selectStripChord (progressionStrip, index);
        setHighlightedChord (index, source == &progressionStrip ? 2 : 1);
    }

    // The menu is anchored to a 1×1 area at the given position, and targets the editor itself when
    // no source component was given.
    auto options = juce::PopupMenu::Options()
                       .withTargetComponent (source != nullptr ? source : this)
                       .withTargetScreenArea ({ position.x, position.y, 1, 1 });

    // The index is the one the menu was opened for, whatever happens before the answer.
    showWindowMenu (makeChordContextMenu (index), options,
                    [safeThis = juce::Component::SafePointer<CorvessaEditor> (this), index] (int itemId)
                    {
                        // The SafePointer drops the answer if the editor has been deleted while
                        // the menu was open.
                        if (safeThis != nullptr)
                            safeThis->handleChordMenuResult (index, itemId);
                    });
}

juce::PopupMenu CorvessaEditor::makeChordContextMenu (int index) const
{
    juce::PopupMenu menu;

    // Three menus exist. Inside a draft on a chord, the menu offers insert, edit and delete.
    // Inside a draft on empty space, it offers append, plus remove-all only when the draft has
    // tokens. Outside a draft, it offers edit chord (when a chord was hit) and edit progression.
    if (chordDraftActive && index >= 0)
    {
        menu.addItem (addChordBefore, "Add chord before");
        menu.addItem (addChordAfter, "Add chord after");
        menu.addItem (editChord, "Edit chord");
        menu.addItem (deleteChord, "Delete chord");
        menu.addSeparator();
        menu.addItem (removeAllChords, "Remove all chords");
    }
    else if (chordDraftActive)
    {
        menu.addItem (addChord, "Add chord");
        if (! chordDraftTokens.empty())
        {
            menu.addSeparator();
            menu.addItem (removeAllChords, "Remove all chords");
        }
    }
    else
    {
        if (index >= 0)
            menu.addItem (editChord, "Edit chord");
        menu.addItem (editProgression, "Edit progression");
    }

    return menu;
}

void CorvessaEditor::handleChordMenuResult (int index, int itemId)
{
    // Zero is the dismissed menu's result.
    if (itemId == 0)
        return;

    // The draft state is checked again when the answer arrives. Outside a draft only editChord and
    // editProgression act, and every other id is ignored.
    if (! chordDraftActive)
    {
        if (itemId == editChord)
            openChordEditor (index);
        else if (itemId == editProgression)
            openProgressionTextPanel();
        return;
    }

    switch (itemId)
    {
        case addChordBefore:
        case addChordAfter:
        case editChord:
        case addChord:
            // The chord open in the editor is stored back into the draft before the editor moves
            // to another chord or position, so its changes are kept.
            storeEditedChordInDraft();
            if (itemId == addChord)
                openChordEditorForAppend();
            else if (itemId == editChord)
                openChordEditor (index);
            else
                openChordEditorForInsert (index, itemId == addChordBefore);
            break;

        case deleteChord:
            removeDraftChord (index);
            break;

        case removeAllChords:
            removeAllDraftChords();
            break;

        default:
            break;
    }
}

//==== abandoning a chord edit =======================================================================

void CorvessaEditor::confirmAbandonChordEdit (std::function<void()> action)
{
    // With no progression being edited, nothing can be lost, so the action runs at once without
    // asking.
    if (! isEditingProgression())
    {
        if (action)
            action();
        return;
    }

    // The shared confirmation dialog is reconfigured on each call, because other callers may have
    // set a different title, text or callback.
    confirmationDialog.setTitle ("Abandon Chord Edit");
    confirmationDialog.message = "Opening this dialog will abandon your current chord editor changes.";
    confirmationDialog.confirmButton.setButtonText ("Abandon");
    // The action is captured by value, and the SafePointer makes a confirm after the editor is
    // gone do nothing.
    confirmationDialog.onConfirm = [safeThis = juce::Component::SafePointer<CorvessaEditor> (this), action]
    {
        if (safeThis == nullptr)
            return;

        // Chord editing is closed before the action runs, so the action starts with no chord edit
        // open.
        safeThis->closeChordEditing();
        if (action)
            action();
    };

    confirmationDialog.setVisible (true);
    confirmationDialog.toFront (true);
    // The window is laid out again after the dialog is shown, so it gets its bounds.
    layoutContent();
}
