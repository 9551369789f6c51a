// The window's chord draft: a copy of the working progression that the chord editor changes,
// that is compiled and shown without being committed, with its own undo history, and that is
// applied, cancelled or abandoned as a whole. The processor's progression is written only by a
// commit.
#include "editor/window/CorvessaEditor.h"

#include "chord_editor/ChordBuilder.h"
#include "chord_editor/ChordDraftTokens.h"
#include "chord_editor/ChordViewSelection.h"
#include "editor/look/Palette.h"
#include "harmony/ScaleTable.h"
#include "processor/CorvessaProcessor.h"

namespace
{
// Editing a chord puts the mood generator away, and the song remembers it closed.
void putMoodPanelAway (MoodGeneratorComponent& moodPanel, CorvessaProcessor& processor)
{
    // The processor is written only when the panel was actually visible, so opening chords while
    // the panel is already closed leaves the song's mood flag untouched.
    if (moodPanel.isVisible())
    {
        moodPanel.setVisible (false);
        processor.setMoodVisible (false);
    }
}
} // namespace

//==== ending every chord edit =======================================================================

void CorvessaEditor::closeChordEditing()
{
    // Stopping the press and the preview comes before the panels hide. resetChordDraft (true) then
    // drops the draft and its history without committing, and shows the processor's progression
    // again if a draft existed.
    cancelChordPress();
    processor.stopPreview();

    progressionTextPanel.setVisible (false);
    chordEditor.setVisible (false);
    modalScrim.setVisible (false);

    resetChordDraft (true);
    selectStripChord (progressionStrip, -1);
    selectRollChord (pianoRoll, -1);
    setHighlightedChord (-1, 0);
}

bool CorvessaEditor::isEditingProgression() const
{
    // Editing continues while a draft is alive, even after both panels are hidden, for example
    // after storeEditedChordInDraft.
    return progressionTextPanel.isVisible() || chordEditor.isVisible() || chordDraftActive;
}

//==== opening a chord ===============================================================================

void CorvessaEditor::openChordEditor (int index)
{
    // A sync follower never opens the editor, so it never creates a draft.
    if (isSyncFollower())
        return;

    // Asking again for the chord that is already open (not an insert) returns early, so the
    // panel's pending chord is neither stored nor replaced by the stored text.
    if (chordDraftActive && chordDraftEditing && chordInsertIndex == -1 && index == chordDraftSelectedIndex)
        return; // already open

    putMoodPanelAway (moodPanel, processor);
    // Storing first lands the chord being edited before another one opens; a successful store also
    // clears the insert state.
    if (chordDraftActive)
        storeEditedChordInDraft();
    chordInsertIndex = -1;

    // The tokens are the draft's if one is active, otherwise the processor's committed
    // progression. The copy is handed over to beginChordDraftEdit.
    auto tokens = chordDraftActive ? chordDraftTokens : parseProgressionTokens (processor.getProgression());
    // An out-of-range index returns here, but only after the previous edit was stored and the mood
    // panel put away.
    if (index < 0 || index >= (int) tokens.size())
        return;

    const auto token = tokens[(size_t) index];

    // The chord editor cannot show what does not parse; the text can.
    if (! token.isValid)
    {
        openProgressionTextPanel();
        setStatus ("Status: Opened text editor for advanced chord syntax", Palette::libraryOrange);
        return;
    }

    selectStripChord (progressionStrip, index);
    chordEditor.setKeyAndScale (processor.getCurrentRootKey(), processor.getCurrentScaleName());
    chordEditor.setContext (tokens, index, true, moodPanel.getMoodName());
    chordEditor.openChord (index, token);

    // The draft takes the tokens without the new chord. previewDraftChordChange then places the
    // panel's text at index and records the step.
    beginChordDraftEdit (std::move (tokens), index, token.text);
    layoutContent();
}

void CorvessaEditor::openChordEditorForAppend()
{
    if (isSyncFollower())
        return;

    putMoodPanelAway (moodPanel, processor);
    if (chordDraftActive)
        storeEditedChordInDraft();
    chordInsertIndex = -1;

    // The new chord is the scale's first quick chord, and it is opened at index count, one past
    // the last token.
    const auto token = makeDefaultChordToken();
    auto tokens = chordDraftActive ? chordDraftTokens : parseProgressionTokens (processor.getProgression());
    const int count = (int) tokens.size();

    selectStripChord (progressionStrip, count);
    chordEditor.setKeyAndScale (processor.getCurrentRootKey(), processor.getCurrentScaleName());
    chordEditor.setContext (tokens, count, false, moodPanel.getMoodName());
    chordEditor.openChord (count, token);

    beginChordDraftEdit (std::move (tokens), count, token.text);
    layoutContent();
}

void CorvessaEditor::openChordEditorForInsert (int index, bool before)
{
    if (isSyncFollower())
        return;

    putMoodPanelAway (moodPanel, processor);
    if (chordDraftActive)
        storeEditedChordInDraft();

    auto tokens = chordDraftActive ? chordDraftTokens : parseProgressionTokens (processor.getProgression());
    // An out-of-range anchor falls back to appending. The second store in openChordEditorForAppend
    // does nothing if this store succeeded, because that store cleared chordDraftEditing.
    if (index < 0 || index >= (int) tokens.size())
    {
        openChordEditorForAppend();
        return;
    }

    // placeDraftToken reads the insert index and side during every store, preview and capture,
    // until a store or removal clears them.
    chordInsertIndex = index;
    chordInsertBefore = before;
    const auto token = makeDefaultChordToken();

    selectStripChord (progressionStrip, index);
    chordEditor.setKeyAndScale (processor.getCurrentRootKey(), processor.getCurrentScaleName());
    // The context gets the position the chord will land on: anchor 2 inserted before gives 2,
    // inserted after gives 3. openChord receives the anchor itself.
    chordEditor.setContext (tokens, before ? index : index + 1, false, moodPanel.getMoodName());
    chordEditor.openChord (index, token);

    beginChordDraftEdit (std::move (tokens), index, token.text);
    layoutContent();
}

void CorvessaEditor::beginChordDraftEdit (std::vector<ChordToken> tokens, int index, const juce::String& text)
{
    // The progression before the edit, with no chord open, is where the history starts.
    if (! currentChordEditRecorded)
        resetChordEditHistory ({ joinProgressionTokens (tokens), -1, false });

    chordDraftTokens = std::move (tokens);
    chordDraftEditedText = text;
    chordDraftSelectedIndex = index;
    chordDraftActive = true;
    chordDraftEditing = true;
    updatePianoRollOutput();
    previewDraftChordChange (index, text);
}

ChordToken CorvessaEditor::makeDefaultChordToken() const
{
    auto root = processor.getCurrentRootKey().trim();
    // The root is trimmed; any root that getNoteNames does not contain falls back to C.
    if (! getNoteNames().contains (root))
        root = "C";

    const auto tonic = buildQuickChords (root, processor.getCurrentScaleName(), 1);
    // One quick chord is requested. If none comes back, the bare root text is parsed as the chord.
    return parseChordToken (tonic.empty() ? root : tonic.front().root + tonic.front().quality);
}

//==== changing the draft ============================================================================

bool CorvessaEditor::storeEditedChordInDraft()
{
    if (isSyncFollower() || ! chordDraftActive || ! chordDraftEditing)
        return false;

    // With no chord in the panel, empty text is what gets placed.
    const auto text = chordEditor.hasChord ? chordEditor.buildChordText() : juce::String();
    auto tokens = chordDraftTokens;
    // The placing is done on a copy, so a negative position leaves the draft and its insert state
    // exactly as they were.
    const int position = placeDraftToken (tokens, chordEditor.chordIndex, chordInsertIndex, chordInsertBefore,
                                          parseChordToken (text));
    if (position < 0)
        return false;

    chordInsertIndex = -1;
    chordInsertBefore = false;

    chordDraftTokens = std::move (tokens);
    chordDraftEditedText = text;
    chordDraftSelectedIndex = position;
    // Clearing editing makes later calls return early, so the repeated stores in open, remove and
    // commit are harmless.
    chordDraftEditing = false;
    chordDraftChanged = true; // also when the text is unchanged: apply then writes the normalised text

    recompileDraft();
    // The selection is cleared on screen, while chordDraftSelectedIndex keeps the stored position.
    selectStripChord (progressionStrip, -1);
    selectRollChord (pianoRoll, -1);
    setHighlightedChord (-1, 0);
    return true;
}

void CorvessaEditor::previewDraftChordChange (int index, const juce::String& tokenText)
{
    if (isSyncFollower() || ! chordDraftActive || ! chordDraftEditing)
        return;

    // The pending chord lives in the panel until it is stored; the draft itself stays as it is.
    auto tokens = chordDraftTokens;
    // The returned index is where the pending chord sits in the previewed tokens, which can differ
    // from the anchor when inserting.
    index = placeDraftToken (tokens, index, chordInsertIndex, chordInsertBefore, parseChordToken (tokenText));
    if (index < 0)
        return;

    chordDraftPreview = processor.compileProgressionPreview (joinProgressionTokens (tokens));
    pianoRoll.setPreview (chordDraftPreview);
    updatePianoRollTokenLabels (tokens);

    chordDraftSelectedIndex = index;
    selectRollChord (pianoRoll, index);
    progressionStrip.setTokens (tokens);
    progressionStrip.setChords (chordDraftPreview);
    selectStripChord (progressionStrip, index);

    // A chord is highlighted only if the compiled preview has a chord at that index; otherwise -1
    // is used.
    setHighlightedChord (index < (int) chordDraftPreview.chords.size() ? index : -1, 2);
    // This records nothing while applyChordEditState runs, because recordChordEdit checks
    // applyingChordEdit.
    recordChordEdit();
}

void CorvessaEditor::recompileDraft()
{
    // This compiles only the stored draft, without any pending chord from the panel.
    chordDraftPreview = processor.compileProgressionPreview (joinProgressionTokens (chordDraftTokens));
    pianoRoll.setPreview (chordDraftPreview);
    updatePianoRollTokenLabels (chordDraftTokens);
    progressionStrip.setTokens (chordDraftTokens);
    progressionStrip.setChords (chordDraftPreview);
}

void CorvessaEditor::updatePianoRollTokenLabels (const std::vector<ChordToken>& tokens)
{
    pianoRoll.labels = buildTokenLabels (tokens);
    pianoRoll.repaint();
}

std::vector<ChordLabel> CorvessaEditor::buildTokenLabels (const std::vector<ChordToken>& tokens) const
{
    return buildChordTokenLabels (tokens, processor.getCurrentRootKey(), processor.getCurrentScaleName());
}

void CorvessaEditor::removeDraftChord (int index)
{
    if (isSyncFollower() || ! chordDraftActive)
        return;

    // The pending chord is stored first, and index is then checked against the draft that now
    // contains it.
    storeEditedChordInDraft();
    if (index < 0 || index >= (int) chordDraftTokens.size())
        return;

    auto tokens = chordDraftTokens;
    tokens.erase (tokens.begin() + index);
    chordDraftTokens = std::move (tokens);
    chordDraftEditing = false;
    chordDraftChanged = true;
    chordInsertIndex = -1;
    chordInsertBefore = false;

    recompileDraft();
    clearChordDraftSelection();
    // Recording happens after editing was cleared, so the captured step has no open chord.
    recordChordEdit();
    setStatus ("Status: Chord removed from draft", Palette::libraryGreen);
    layoutContent();
}

void CorvessaEditor::removeAllDraftChords()
{
    if (isSyncFollower() || ! chordDraftActive)
        return;

    // The panel's pending chord goes with the others, unstored.
    chordDraftTokens.clear();
    chordDraftEditing = false;
    chordDraftChanged = true;
    chordInsertIndex = -1;
    chordInsertBefore = false;

    recompileDraft();
    clearChordDraftSelection();
    recordChordEdit();
    setStatus ("Status: All chords removed from draft", Palette::libraryGreen);
    layoutContent();
}

void CorvessaEditor::clearChordDraftSelection()
{
    chordDraftEditing = false;
    chordDraftSelectedIndex = -1;
    chordDraftEditedText = {};
    chordInsertIndex = -1;
    chordInsertBefore = false;

    selectStripChord (progressionStrip, -1);
    selectRollChord (pianoRoll, -1);
    setHighlightedChord (-1, 0);
    // The panel stays shown but empty. The draft stays active, and its tokens are not touched.
    chordEditor.showEmpty();
}

//==== the draft's history ===========================================================================

ChordEditState CorvessaEditor::captureChordEditState() const
{
    // Without a draft, the state is taken from the processor's committed progression.
    auto tokens = chordDraftActive ? chordDraftTokens : parseProgressionTokens (processor.getProgression());
    ChordEditState state;

    // A chord counts as open only while editing with the panel visible; otherwise the state holds
    // index -1 and no open chord.
    if (chordDraftActive && chordDraftEditing && chordEditor.isVisible())
    {
        const auto text = chordEditor.hasChord ? chordEditor.buildChordText() : juce::String();
        int index = -1;

        // Empty panel text leaves the tokens unchanged, so the state's text is just the stored
        // draft.
        if (text.isNotEmpty())
            index = placeDraftToken (tokens, chordEditor.chordIndex, chordInsertIndex, chordInsertBefore,
                                     parseChordToken (text));

        state.chordIndex = index >= 0 && index < (int) tokens.size() ? index : -1;
        state.chordOpen = state.chordIndex >= 0;
    }

    // After placing, the text includes the panel's pending chord, so it matches what the preview
    // shows.
    state.progressionText = joinProgressionTokens (tokens);
    return state;
}

void CorvessaEditor::recordChordEdit()
{
    // The guard stops re-entry: applying a step calls previewDraftChordChange, which would record
    // again.
    if (applyingChordEdit || ! chordDraftActive)
        return;

    const auto state = captureChordEditState();

    // The first record of a draft becomes the base state, with nothing to undo.
    if (! currentChordEditRecorded)
    {
        resetChordEditHistory (state);
        return;
    }

    // Only a change of the text is a step; a change of the open chord alone moves the
    // current step along with it.
    if (state.progressionText != currentChordEdit.progressionText)
    {
        // The state being left is pushed and the stack trimmed. Redo is cleared because a new step
        // makes the old redo branch invalid.
        chordUndoStack.push_back (currentChordEdit);
        trimChordEditStack (chordUndoStack);
        chordRedoStack.clear();
    }

    currentChordEdit = state;
}

void CorvessaEditor::resetChordEditHistory (const ChordEditState& state)
{
    chordUndoStack.clear();
    chordRedoStack.clear();
    currentChordEdit = state;
    currentChordEditRecorded = true;
}

void CorvessaEditor::applyChordEditState (const ChordEditState& state)
{
    // The previous flag value is saved and restored, so a nested apply does not clear the guard
    // early.
    const bool wasApplying = applyingChordEdit;
    applyingChordEdit = true;

    const auto tokens = parseProgressionTokens (state.progressionText);
    chordDraftTokens = tokens;
    chordDraftActive = true;
    // Marking the draft changed makes commit write it, even when undo has returned to the starting
    // text.
    chordDraftChanged = true;
    chordInsertIndex = -1;
    chordInsertBefore = false;
    updatePianoRollOutput();

    const int index = state.chordIndex;
    // An open chord is restored only if it is in range and still parses; otherwise the step comes
    // back with no chord open.
    if (state.chordOpen && index >= 0 && index < (int) tokens.size() && tokens[(size_t) index].isValid)
    {
        const auto& token = tokens[(size_t) index];
        chordDraftEditedText = token.text;
        chordDraftSelectedIndex = index;
        chordDraftEditing = true;

        chordEditor.setKeyAndScale (processor.getCurrentRootKey(), processor.getCurrentScaleName());
        chordEditor.setContext (tokens, index, true, moodPanel.getMoodName());
        chordEditor.openChord (index, token);
        previewDraftChordChange (index, token.text); // records nothing while the step is applied
    }
    else
    {
        chordDraftEditing = false;
        chordDraftSelectedIndex = -1;
        chordDraftEditedText = {};
        recompileDraft();
        clearChordDraftSelection();
    }

    layoutContent();
    applyingChordEdit = wasApplying;
}

bool CorvessaEditor::undoChordEdit()
{
    // Undo pops from the undo stack and pushes the left state onto redo; redo below does the
    // reverse.
    return stepChordEditHistory (chordUndoStack, chordRedoStack, "Status: Chord edit undone");
}

bool CorvessaEditor::redoChordEdit()
{
    return stepChordEditHistory (chordRedoStack, chordUndoStack, "Status: Chord edit redone");
}

bool CorvessaEditor::stepChordEditHistory (std::vector<ChordEditState>& from, std::vector<ChordEditState>& to,
                                           const juce::String& statusText)
{
    if (! chordDraftActive || from.empty())
        return false;

    // The live state is captured before popping and includes the pending panel chord. For example,
    // with undo stack [A] and live text B, B goes to redo and A is applied.
    const auto live = captureChordEditState();
    const auto step = from.back();
    from.pop_back();

    // The state left behind can be stepped back to, unless it is the one reached.
    if (live.progressionText != step.progressionText)
    {
        to.push_back (live);
        trimChordEditStack (to);
    }

    applyChordEditState (step);
    // The current step is captured again after applying, because applying may have closed the
    // chord, and any recording was suppressed meanwhile.
    currentChordEdit = captureChordEditState();
    currentChordEditRecorded = true;
    setStatus (statusText, Palette::libraryGreen);
    return true;
}

//==== apply, cancel and reset =======================================================================

bool CorvessaEditor::commitChordDraft (const juce::String& statusText)
{
    if (isSyncFollower() || ! chordDraftActive)
        return false;

    // The pending chord is stored first so it is part of what gets committed; a successful store
    // also marks the draft changed.
    storeEditedChordInDraft();

    // Nothing stored and nothing removed: the draft goes without a trace.
    if (! chordDraftChanged)
    {
        // Without reload, the views are not reset from the processor here, and nothing is written
        // to the processor.
        resetChordDraft (false);
        return false;
    }

    // commitProgressionTokens takes its tokens by value, so it gets its own copy before
    // resetChordDraft clears chordDraftTokens.
    commitProgressionTokens (chordDraftTokens, statusText, false);
    return true;
}

void CorvessaEditor::commitProgressionTokens (std::vector<ChordToken> tokens, const juce::String& statusText,
                                              bool keepPanelOpen)
{
    if (isSyncFollower())
        return;

    // The draft and its history are dropped before the processor is written, so the views rebuilt
    // afterwards no longer see a draft.
    resetChordDraft (false);

    const auto text = joinProgressionTokens (tokens);
    progressionEditor.setText (text, false);
    // This is the single place in this code where the processor's progression is written.
    processor.setProgression (text);
    setStripProgressionText (text);
    storeControlsIntoActiveSection();
    commitSectionHistory();

    // With keepPanelOpen the chord editor and scrim stay visible, and the extra piano roll refresh
    // is skipped.
    if (! keepPanelOpen)
    {
        chordEditor.setVisible (false);
        modalScrim.setVisible (false);
        updatePianoRollOutput();
    }

    setStatus (statusText, Palette::libraryGreen);
}

void CorvessaEditor::resetChordDraft (bool reload)
{
    // The flag is saved before clearing, so the reload below knows whether the views were showing
    // a draft.
    const bool hadDraft = chordDraftActive;

    chordDraftActive = false;
    chordDraftEditing = false;
    chordDraftChanged = false;
    chordDraftTokens.clear();
    chordDraftEditedText = {};
    chordDraftPreview = {};
    chordDraftSelectedIndex = -1;
    chordUndoStack.clear();
    chordRedoStack.clear();
    currentChordEdit = {};
    currentChordEditRecorded = false;
    selectRollChord (pianoRoll, -1);
    // The refresh runs after chordDraftActive is false, so it works on the state with no draft.
    updatePianoRollOutput();

    if (! reload)
        return;

    // Insert state is cleared only on reload; a commit has already had it cleared by
    // storeEditedChordInDraft.
    chordInsertIndex = -1;
    chordInsertBefore = false;

    // Without a previous draft the views were never changed, so nothing needs reloading.
    if (! hadDraft)
        return;

    // The views show the song again.
    setStripProgressionText (processor.getProgression());
    const auto chords = processor.getCompiledChords();
    pianoRoll.setChords (chords);
    // The strip gets the committed chords, with the second member left empty.
    progressionStrip.setChords ({ chords, {} });
    pianoRoll.recalculateNoteRange();
    pianoRoll.repaint();
    setHighlightedChord (-1, 0);
}
