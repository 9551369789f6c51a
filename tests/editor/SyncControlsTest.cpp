// The sync role control of the window: its look, the statuses of a role change, the take-over
// question when another instance leads, and a follower's window that closes every editing panel
// and offers nothing to edit. A second processor in this process plays the other instance.
#include "EditorFixture.h"

#include "editor/look/Palette.h"
#include "support/ComponentSnapshot.h"

namespace
{
// This is the hint shown during a leader conflict. Only this exact text is cleared when the
// conflict ends; a different hint stays.
const juce::String anotherLeader ("Another Corvessa leader is already active somewhere");
// The Leader button's tooltip when no other leader is active.
const juce::String publishTooltip ("Publish progression, key, scale, BPM, and sections to followers.");
// The Leader button's tooltip while another instance leads.
const juce::String takeOverTooltip ("Another Corvessa leader is already active. Click to take over.");
} // namespace

// This instance starts in the Off role with one section, "Mine", selected. The other processor
// holds a two-section song, so a section count of two later shows that the leader's song arrived.
class SyncControlsTest : public EditorTest
{
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        other = std::make_unique<CorvessaProcessor>();
        other->setSections (song ({ { "Intro", "C G Am F" }, { "Verse", "Dm7 G7 Cmaj7" } }), true);
        processor->setSections (song ({ { "Mine", "E B C#m A" } }), true);
        processor->setSelectedSectionViewIndex (0);
        // A full control refresh makes the window show the selected section before any test
        // clicks.
        editor->syncControlsFromProcessor (true);
    }

    void TearDown() override
    {
        // The window and its processor are torn down first, and the other instance goes last.
        EditorTest::TearDown();
        other.reset();
    }

    // The role buttons are found by the component name "sync " followed by the role, for example
    // "sync Leader".
    juce::TextButton& syncButton (const juce::String& role) { return *dynamic_cast<juce::TextButton*> (probe->find ("sync " + role)); }
    // This calls the editor's button handler directly instead of sending a mouse event, so the
    // role change runs at once inside the test.
    void click (const juce::String& role) { editor->buttonClicked (&syncButton (role)); }

    // A role change shows its text and colour and holds the status until 2000 past the fixture
    // clock's current value.
    void expectStatus (const juce::String& text, juce::Colour colour)
    {
        EXPECT_EQ (probe->status().getText(), text);
        EXPECT_EQ (probe->status().findColour (juce::Label::textColourId), colour) << text;
        EXPECT_EQ (probe->holdUntil(), clock.now + 2000) << text;
    }

    // Gives the toggle states of Off, Leader and Follower, in that order, as three characters. For
    // example, "010" means only Leader is on.
    juce::String toggles()
    {
        juce::String states;
        for (auto* role : { "Off", "Leader", "Follower" })
            states << (syncButton (role).getToggleState() ? "1" : "0");
        return states;
    }

    std::unique_ptr<CorvessaProcessor> other;
};

// The three buttons share the base, text and cursor colours. Each on colour is the base blended
// 0.18 of the way toward that role's accent. The edge flags join them into one segmented control:
// Off joins on its right, Leader on both sides, Follower on its left.
TEST_F (SyncControlsTest, TheThreeRolesAreOneControlWithTheirOwnAccents)
{
    const struct { const char* role; juce::Colour accent; int edges; const char* tooltip; } buttons[] = {
        { "Off", juce::Colour (0xffbac2de), juce::Button::ConnectedOnRight, "Keep this Corvessa instance independent." },
        { "Leader", juce::Colour (0xffcba6f7), juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight,
          "Publish progression, key, scale, BPM, and sections to followers." },
        { "Follower", juce::Colour (0xffa6e3a1), juce::Button::ConnectedOnLeft,
          "Follow the shared musical context from the active leader." },
    };

    for (const auto& b : buttons)
    {
        auto& button = syncButton (b.role);
        EXPECT_EQ (button.findColour (juce::TextButton::buttonColourId), juce::Colour (0xff313244)) << b.role;
        EXPECT_EQ (button.findColour (juce::TextButton::buttonOnColourId), juce::Colour (0xff313244).interpolatedWith (b.accent, 0.18f))
            << b.role;
        EXPECT_EQ (button.findColour (juce::TextButton::textColourOffId), juce::Colour (0xffbac2de)) << b.role;
        EXPECT_EQ (button.findColour (juce::TextButton::textColourOnId), juce::Colour (0xffcdd6f4)) << b.role;
        EXPECT_EQ (button.getConnectedEdgeFlags(), b.edges) << b.role;
        EXPECT_EQ (button.getTooltip(), b.tooltip) << b.role;
        EXPECT_EQ (button.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor)) << b.role;
    }

    // Off is on at the start because the fixture sets no role.
    EXPECT_EQ (toggles(), "100");
}

TEST_F (SyncControlsTest, RoleChangesSayWhatTheRoleIsNow)
{
    click ("Leader");
    // As these checks pair them, mode 0 is Off, 1 is Leader and 2 is Follower.
    EXPECT_EQ (processor->getSyncMode(), 1);
    EXPECT_EQ (toggles(), "010");
    expectStatus ("Status: Sync Leader", juce::Colour (0xff90ee90));

    click ("Off");
    EXPECT_EQ (processor->getSyncMode(), 0);
    EXPECT_EQ (toggles(), "100");
    // Off reports in a different colour from the two roles that take part in sync.
    expectStatus ("Status: Sync Off", juce::Colour (0xff808080));

    // Following without a leader is a role of its own.
    click ("Follower");
    EXPECT_EQ (processor->getSyncMode(), 2);
    EXPECT_EQ (toggles(), "001");
    expectStatus ("Status: Sync Follower", juce::Colour (0xff90ee90));

    // The host chose another role: the next tick shows it.
    processor->setSyncMode (0);
    probe->tick();
    EXPECT_EQ (toggles(), "100");
}

TEST_F (SyncControlsTest, LeadingWhileAnotherLeadsAsksBeforeKickingItOff)
{
    // The other instance claims leadership first, and the tick lets this window switch the Leader
    // tooltip to the take-over text.
    ASSERT_TRUE (other->setSyncMode (1));
    probe->tick();
    EXPECT_EQ (syncButton ("Leader").getTooltip(), takeOverTooltip);

    // Cancelled: nothing changes.
    click ("Leader");
    // The click only opens the question, with the conflict hint and a scrim behind it; the mode
    // stays 0 until it is answered.
    auto& question = probe->confirmation();
    ASSERT_TRUE (question.isVisible());
    EXPECT_EQ (question.title, "Take Over Leader");
    EXPECT_EQ (question.message, "Another Corvessa leader is already active. Kick it off and make this instance the leader?");
    EXPECT_EQ (question.confirmButton.getButtonText(), "Kick Off");
    EXPECT_TRUE (probe->takeOverPending());
    EXPECT_EQ (probe->hint().getText(), anotherLeader);
    EXPECT_TRUE (probe->scrim().isVisible());
    EXPECT_EQ (processor->getSyncMode(), 0);

    // Cancel closes the question and clears the pending flag. Both instances keep their roles.
    question.buttonClicked (&question.getCancelButton());
    EXPECT_FALSE (question.isVisible());
    EXPECT_FALSE (probe->takeOverPending());
    EXPECT_EQ (processor->getSyncMode(), 0);
    EXPECT_EQ (other->getSyncMode(), 1);

    // Kick Off: this instance leads, the other steps down at its next publish.
    click ("Leader");
    ASSERT_TRUE (question.isVisible());
    // Confirming makes this instance the leader and restores the ordinary Leader tooltip, since no
    // other leader remains.
    question.buttonClicked (&question.confirmButton);
    EXPECT_FALSE (question.isVisible());
    EXPECT_FALSE (probe->takeOverPending());
    EXPECT_EQ (processor->getSyncMode(), 1);
    EXPECT_EQ (toggles(), "010");
    expectStatus ("Status: Sync Leader", juce::Colour (0xff90ee90));
    EXPECT_EQ (syncButton ("Leader").getTooltip(), publishTooltip);

    // The other instance finds it was displaced only when it publishes. Here a progression change
    // triggers that, after which its mode reads 0.
    other->setProgression ("C F");
    EXPECT_EQ (other->getSyncMode(), 0);
}

// On each tick the Leader tooltip and the conflict hint follow the other instance's role.
TEST_F (SyncControlsTest, TheLeaderTooltipFollowsTheOtherLeader)
{
    probe->hint().setText (anotherLeader, juce::dontSendNotification);
    ASSERT_TRUE (other->setSyncMode (1));
    probe->tick();
    EXPECT_EQ (syncButton ("Leader").getTooltip(), takeOverTooltip);
    EXPECT_EQ (probe->hint().getText(), anotherLeader);

    ASSERT_TRUE (other->setSyncMode (0));
    probe->tick();
    EXPECT_EQ (syncButton ("Leader").getTooltip(), publishTooltip);
    EXPECT_EQ (probe->hint().getText(), "") << "the conflict hint goes with the conflict";

    // Another hint stays.
    probe->hint().setText ("Show Help", juce::dontSendNotification);
    // A full conflict cycle, on and then off, must leave a hint that is not the conflict text.
    ASSERT_TRUE (other->setSyncMode (1));
    probe->tick();
    ASSERT_TRUE (other->setSyncMode (0));
    probe->tick();
    EXPECT_EQ (probe->hint().getText(), "Show Help");
}

TEST_F (SyncControlsTest, AFollowersWindowClosesItsPanelsAndOffersNothingToEdit)
{
    // Another leader is active before the role change, so following has a song to take over.
    ASSERT_TRUE (other->setSyncMode (1));
    probe->tick();

    // Panels open while this instance is on its own.
    processor->setMoodVisible (true);
    // The processor's mood flag shows the panel only after a full refresh.
    editor->syncControlsFromProcessor (true);
    ASSERT_TRUE (probe->moodPanel().isVisible());
    for (auto* panel : std::initializer_list<juce::Component*> { &probe->jsonOverlay(), &probe->projectLibrary(),
                                                                 &probe->renameDialog(), &probe->confirmation() })
        panel->setVisible (true);
    // The selection and hover are set to real indices so the switch can be seen resetting them to
    // -1.
    probe->strip().selectedIndex = 1;
    probe->strip().hoveredIndex = 2;
    probe->pianoRoll().selectedChord = 1;
    probe->pianoRoll().hoveredChord = 0;
    probe->layout();

    click ("Follower");
    EXPECT_EQ (processor->getSyncMode(), 2);
    expectStatus ("Status: Sync Follower", juce::Colour (0xff90ee90));
    // Following replaces this instance's one-section song with the leader's two sections.
    EXPECT_EQ (processor->getSections().size(), 2u) << "the leader's song";

    // The scrim is closed along with every panel it sat behind.
    for (auto* name : { "mood", "json", "projects", "rename", "confirm", "scrim" })
        EXPECT_FALSE (isShown (name)) << name;
    EXPECT_FALSE (processor->getMoodVisible());
    EXPECT_TRUE (editor->isTimerRunning (CorvessaEditor::refreshTimerId)) << "the refresh paused for the preset overlay runs again";
    // The restarted refresh timer is stopped so that no refresh runs between the remaining checks.
    probe->stopRefreshTimer();

    // The song's views stay, dimmed and deaf.
    for (auto* name : { "strip", "section row" })
    {
        // Each song view is disabled, drawn at alpha 0.55, and takes no clicks for itself or for
        // its children.
        auto* view = probe->find (name);
        EXPECT_FALSE (view->isEnabled()) << name;
        EXPECT_NEAR (view->getAlpha(), 0.55f, 0.01f) << name;
        bool clicks = true, childClicks = true;
        view->getInterceptsMouseClicks (clicks, childClicks);
        EXPECT_FALSE (clicks || childClicks) << name;
    }
    EXPECT_FALSE (probe->strip().interactive);
    EXPECT_EQ (probe->strip().selectedIndex, -1);
    EXPECT_EQ (probe->strip().hoveredIndex, -1);
    EXPECT_FALSE (probe->pianoRoll().interactive);
    EXPECT_EQ (probe->pianoRoll().selectedChord, -1);
    EXPECT_EQ (probe->pianoRoll().hoveredChord, -1);
    // The progression field is made both read-only and disabled.
    EXPECT_TRUE (probe->progressionField().isReadOnly());
    EXPECT_FALSE (probe->progressionField().isEnabled());

    // Every editing control is off; the sync buttons, the outputs and the tabs are not.
    for (auto* name : { "key combo", "scale combo", "Key:", "Scale:", "+Oct", "+5th", "Root", "5th", "Shimmer toggle", "Off", "Top",
                        "Color", "Halo", "Legato", "bass octave knob", "body octave knob", "shimmer octave knob",
                        "body voicing knob", "shimmer voicing knob", "body voicing combo", "Mood Generator", "{}", "Projects",
                        "Sections", "DragMIDI", "tile Bass", "tile Body", "tile Shimmer" })
    {
        EXPECT_FALSE (probe->find (name)->isEnabled()) << name;
        // Disabled controls fall back to the normal cursor, so they no longer offer a pointing
        // hand.
        EXPECT_EQ (probe->find (name)->getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NormalCursor)) << name;
    }
    // The sync buttons, output pills, tabs, help and Auto-Advance stay usable for a follower.
    for (auto* name : { "sync Off", "sync Leader", "sync Follower", "pill All", "pill Bass", "tab Body", "?", "Auto-Advance" })
        EXPECT_TRUE (probe->find (name)->isEnabled()) << name;

    // Leaving the role gives everything back. The clip tiles come back only with voiced chords:
    // the leader's song must have compiled first (under load it had not, once).
    waitForCompile();
    // Leaving the follower role re-enables the views at full alpha and restores the pointing
    // cursors.
    click ("Off");
    for (auto* name : { "strip", "section row" })
    {
        EXPECT_TRUE (probe->find (name)->isEnabled()) << name;
        EXPECT_NEAR (probe->find (name)->getAlpha(), 1.0f, 0.01f) << name;
    }
    for (auto* name : { "key combo", "+Oct", "Top", "Legato", "body voicing knob", "Projects", "DragMIDI", "tile Bass" })
    {
        EXPECT_TRUE (probe->find (name)->isEnabled()) << name;
        EXPECT_NE (probe->find (name)->getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NormalCursor)) << name;
    }
    EXPECT_TRUE (probe->strip().interactive);
    EXPECT_TRUE (probe->pianoRoll().interactive);
    EXPECT_FALSE (probe->progressionField().isReadOnly());
}

// The follower lock closes panels, but not a take-over question this instance asked itself.
TEST_F (SyncControlsTest, AFollowerKeepsTheTakeOverQuestionOpen)
{
    ASSERT_TRUE (other->setSyncMode (1));
    click ("Follower");
    ASSERT_EQ (processor->getSyncMode(), 2);

    click ("Leader");
    ASSERT_TRUE (probe->confirmation().isVisible());
    // The edit lock is applied and then a tick runs: both are paths that close panels for a
    // follower, yet the question stays.
    probe->applySyncEditLock();
    probe->tick();
    EXPECT_TRUE (probe->confirmation().isVisible()) << "the question this instance asked stays";

    auto& question = probe->confirmation();
    // Confirming makes this instance lead, and the editing controls come back at once.
    question.buttonClicked (&question.confirmButton);
    EXPECT_EQ (processor->getSyncMode(), 1);
    EXPECT_TRUE (probe->find ("+Oct")->isEnabled());
}

TEST_F (SyncControlsTest, AFollowersEditsAreRefused)
{
    ASSERT_TRUE (other->setSyncMode (1));
    click ("Follower");
    ASSERT_EQ (processor->getSyncMode(), 2);
    waitForCompile();
    // The state is copied once the leader's song has compiled, so any later change would come only
    // from the refused edits.
    const auto before = processor->getStateCopy();

    // Clicks that were queued before the buttons were disabled still arrive.
    for (auto* name : { "Top", "Halo", "Off" })
        editor->buttonClicked (dynamic_cast<juce::Button*> (probe->find (name)));
    // Undo and redo are still reported as handled for a follower, while the state stays unchanged.
    EXPECT_TRUE (editor->keyPressed (juce::KeyPress ('z', juce::ModifierKeys::commandModifier, 0)));
    EXPECT_TRUE (editor->keyPressed (juce::KeyPress ('z', juce::ModifierKeys::commandModifier | juce::ModifierKeys::shiftModifier, 0)));

    const auto after = processor->getStateCopy();
    EXPECT_EQ (after.arrangeShimmerTopNoteEnabled, before.arrangeShimmerTopNoteEnabled);
    EXPECT_EQ (after.arrangeShimmerColorNotesEnabled, before.arrangeShimmerColorNotesEnabled);
    // Each section is summed up as its name, its progression and its top-note flag, which covers
    // what the clicks above could change.
    const auto songOf = [] (const CorvessaProcessor& p)
    {
        juce::StringArray song;
        for (const auto& section : p.getSections())
            song.add (section.name + "=" + section.progression + (section.arrangeShimmerTopNoteEnabled ? " top" : ""));
        return song;
    };
    EXPECT_EQ (songOf (*processor), songOf (*other)) << "the follower still holds the leader's song";
}

TEST_F (SyncControlsTest, PictureOfAFollowersWindow)
{
    ASSERT_TRUE (other->setSyncMode (1));
    click ("Follower");
    // The leader's song compiles and a tick runs before layout, so the window pictured shows that
    // song and not the state before the role change.
    waitForCompile();
    probe->tick();
    probe->layout();
    const auto image = corvessa::test::writeSnapshot (*editor, "window-follower");
    EXPECT_TRUE (corvessa::test::hasInk (image, image.getBounds(), Palette::base));
}
