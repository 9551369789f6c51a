// Undo and redo of the song from the window: what a snapshot holds, how a step is applied to
// the processor, the row and the controls, the keys, and the pattern of an undoable replace.
#include "EditorFixture.h"

#include "editor/look/Palette.h"

namespace
{
// Redo uses the same Z key as undo and differs only by the added Shift, so the editor can tell the
// two apart only by their modifiers, not by the key code.
const juce::KeyPress redoKey ('Z', juce::ModifierKeys::commandModifier | juce::ModifierKeys::shiftModifier, 0);
} // namespace

// Capture folds the working settings into the selected section's entry of the list and normalises
// the typed progression on the way in. It leaves the processor's stored list as it was.
TEST_F (EditorTest, ASnapshotHoldsWhatTheControlsShowInTheSelectedSection)
{
    processor->setSections (song ({ { "A", "C G" }, { "B", "Am F" } }), true);
    probe->selectSection (1);

    // Working settings not yet stored into the list.
    const juce::String typed ("dm   g");
    // The typed text must differ from its normalised form. Otherwise the later check for
    // normalised text would pass even if capture copied the raw text.
    ASSERT_NE (normaliseProgressionText (typed), typed);
    processor->setProgression (typed);
    // The voicing is set here as an index but reaches the snapshot as the name checked below, so
    // the snapshot stores the name and not the control's index.
    processor->setBodyVoicing (5);

    const auto snapshot = probe->capture();
    EXPECT_EQ (snapshot.activeIndex, 1);
    ASSERT_EQ (snapshot.sections.size(), 2u);
    // Entries that are not selected are copied as stored; only the selected entry takes the
    // working settings.
    EXPECT_EQ (snapshot.sections[0], processor->getSections()[0]);
    EXPECT_EQ (snapshot.sections[1].name, "B");
    EXPECT_EQ (snapshot.sections[1].progression, normaliseProgressionText (typed));
    EXPECT_EQ (snapshot.sections[1].bodyVoicing, "Bassist");
    // The stored entry for B still holds its old text, which shows capture reads the working
    // settings without writing them back.
    EXPECT_EQ (processor->getSections()[1].progression, "Am F") << "taking a snapshot changes nothing";

    // Without a selection the list is taken as it stands.
    processor->setSelectedSectionViewIndex (-1);
    // With view index -1 the snapshot's activeIndex is -1 and no entry is rewritten, so the
    // snapshot equals the stored list.
    const auto unselected = probe->capture();
    EXPECT_EQ (unselected.activeIndex, -1);
    EXPECT_EQ (unselected.sections, processor->getSections());
}

TEST_F (EditorTest, UndoAndRedoKeysWalkTheStepsThroughProcessorRowAndControls)
{
    processor->setSections (song ({ { "A", "C G" }, { "B", "Am F" } }), true);
    probe->tick();   // the first tick loads every control, which starts the history afresh
    probe->selectSection (0);
    const auto start = probe->capture();

    processor->setProgression ("F G");
    probe->storeControls();
    probe->commitHistory();
    processor->setBodyVoicing (5);
    probe->storeControls();
    probe->commitHistory();
    // Each store followed by a commit pushes exactly one undo step, so the two edits leave two
    // steps.
    ASSERT_EQ (probe->history().getUndoStack().size(), 2u);

    const auto holdBefore = probe->holdUntil();
    // The first undo reverts only the later voicing step. The progression stays "F G", and the
    // combo reselects the restored voicing, which is id 3 per the check.
    EXPECT_TRUE (probe->press (undoKey));
    EXPECT_EQ (processor->getSections()[0].bodyVoicing, "Smooth");
    EXPECT_EQ (processor->getSections()[0].progression, "F G");
    EXPECT_EQ (probe->bodyVoicingCombo().getSelectedId(), 3);
    EXPECT_EQ (probe->status().getText(), "Status: Progression undone");
    EXPECT_EQ (probe->status().findColour (juce::Label::textColourId), Palette::green);
    EXPECT_EQ (probe->holdUntil(), holdBefore) << "undo sets no hold";

    // The refresh tick between two key presses keeps the history.
    probe->tick();

    EXPECT_TRUE (probe->press (undoKey));
    // The second undo returns to the captured start, and the working section and the section row
    // follow it.
    EXPECT_EQ (probe->capture(), start);
    EXPECT_EQ (processor->getWorkingSection().progression, "C G");
    EXPECT_EQ (probe->sectionRow().sections, processor->getSections());
    EXPECT_EQ (probe->sectionRow().selectedIndex, 0);

    // A sentinel text in the status label shows that an undo with an empty stack posts no status.
    probe->status().setText ("unchanged", juce::dontSendNotification);
    EXPECT_TRUE (probe->press (undoKey)) << "nothing left to undo, the key is still taken";
    EXPECT_EQ (probe->status().getText(), "unchanged");

    EXPECT_TRUE (probe->press (redoKey));
    EXPECT_EQ (processor->getSections()[0].progression, "F G");
    EXPECT_EQ (probe->status().getText(), "Status: Progression redone");
    EXPECT_TRUE (probe->press (redoKey));
    EXPECT_EQ (processor->getSections()[0].bodyVoicing, "Bassist");
    // Once redo returns, the flag marking a step in progress is down again.
    EXPECT_FALSE (probe->applyingHistory());

    // Selecting a section refreshes the controls, which starts the history afresh.
    probe->selectSection (1);
    EXPECT_TRUE (probe->history().getUndoStack().empty());
    EXPECT_TRUE (probe->history().getRedoStack().empty());
}

// With the chord editor shown but no draft in it, the undo key is not kept by the chord editor and
// reverts the section step.
TEST_F (EditorTest, WithTheChordEditorOpenButNoDraftTheKeysUndoSectionSteps)
{
    processor->setSections (song ({ { "A", "C G" } }), true);
    probe->selectSection (0);
    processor->setProgression ("F G");
    probe->storeControls();
    probe->commitHistory();

    probe->chordEditor().setVisible (true);
    // draftActive() returns a reference, so clearing it sets up the state of an open editor that
    // has nothing to undo.
    probe->draftActive() = false;
    EXPECT_TRUE (probe->press (undoKey));
    EXPECT_EQ (processor->getSections()[0].progression, "C G");
}

TEST_F (EditorTest, AnAppliedStepClampsItsSelectionAndRepairsAnEmptySong)
{
    struct Case { const char* name; int sectionCount; int active; int selected; };
    // activeIndex 5 with 3 sections clamps to the last index, 2. The value -1 with 2 sections
    // selects 0, and 1 stays 1. An empty list is repaired into one section selected at 0.
    const Case cases[] = {
        { "past the end", 3, 5, 2 },
        { "none selected", 2, -1, 0 },
        { "inside", 3, 1, 1 },
        { "no sections", 0, 0, 0 },
    };

    for (const auto& c : cases)
    {
        SectionHistory::Snapshot snapshot;
        const char* names[] = { "A", "B", "C" };
        const char* progressions[] = { "C G", "Am F", "Dm G" };
        for (int i = 0; i < c.sectionCount; ++i)
            snapshot.sections.push_back (song ({ { names[i], progressions[i] } }).front());
        snapshot.activeIndex = c.active;

        // A text apply is left pending before each apply, so each case can show that applying a
        // snapshot drops it.
        probe->startTextApply();
        probe->apply (snapshot);

        const auto sections = processor->getSections();
        // The std::max states the repair: an empty snapshot still yields one section.
        ASSERT_EQ (sections.size(), (size_t) std::max (c.sectionCount, 1)) << c.name;
        EXPECT_EQ (processor->getSelectedSectionViewIndex(), c.selected) << c.name;
        EXPECT_EQ (probe->sectionRow().selectedIndex, c.selected) << c.name;
        EXPECT_EQ (probe->sectionRow().sections, sections) << c.name;
        // The working section is reloaded from the entry that ends up selected.
        EXPECT_EQ (processor->getWorkingSection().progression, sections[(size_t) c.selected].progression) << c.name;
        EXPECT_FALSE (probe->textApplyPending()) << c.name << ": a typed text of the left state is dropped";
        EXPECT_FALSE (probe->applyingHistory()) << c.name;
    }

    // After the last case the repaired song holds one section named "A" with an empty progression.
    EXPECT_EQ (processor->getSections()[0].name, "A");
    EXPECT_EQ (processor->getSections()[0].progression, "");
}

// A replace between beginHistoryStep and commitHistory becomes one undo step. That step holds the
// live state, including a control change that was stored but never committed.
TEST_F (EditorTest, AnUndoableReplaceIsOneStepBackToTheLiveState)
{
    processor->setSections (song ({ { "A", "C G" } }), true);
    probe->selectSection (0);

    // A control change that records no step of its own.
    processor->setProgression ("Dm G");
    probe->storeControls();
    // beforeReplace includes the stored "Dm G" edit, and the single undo step must equal it.
    const auto beforeReplace = probe->capture();

    // The step is begun before the processor changes, because the state it takes here is what undo
    // returns to.
    probe->beginHistoryStep();
    const auto replacement = song ({ { "X", "E A" }, { "Y", "B E" } });
    processor->setSections (replacement, true);
    processor->setSelectedSectionViewIndex (0);
    processor->setWorkingSection (replacement[0]);
    // This refresh keeps the history, unlike selecting a section or the first tick, so the step
    // begun above survives until the commit.
    probe->syncKeepingHistory (true);
    EXPECT_FALSE (probe->applyingHistory());
    probe->commitHistory();

    ASSERT_EQ (probe->history().getUndoStack().size(), 1u);
    EXPECT_EQ (probe->history().getUndoStack().back(), beforeReplace);

    EXPECT_TRUE (probe->press (undoKey));
    EXPECT_EQ (probe->capture(), beforeReplace);
    EXPECT_TRUE (probe->press (redoKey));
    EXPECT_EQ (processor->getSections(), replacement);
}
