// The MIDI clip tiles: the files they write, their drags, their copy and save menu, and the
// status texts of every outcome, with the kit's native drag, save dialog and clipboard faked.
#include "EditorFixture.h"

#include "chord_editor/MouseTestSupport.h"
#include "editor/look/Palette.h"
#include "kit/clips/ClipboardFileOwner.h"
#include "kit/clips/ClipsTestSupport.h"

// Each text is shown in turn and must appear verbatim, in green when it reports success and in
// yellow when it opens with a failure's phrase. The last case is still green even though "Could
// not" appears inside its path.
TEST_F (EditorTest, ClipResultsThatFailShowInTheWarningYellow)
{
    const struct { const char* text; juce::Colour colour; } cases[] = {
        { "Status: Bass MIDI drag started", Palette::green },
        { "Status: Body MIDI file copied to clipboard.", Palette::green },
        { "Status: Shimmer MIDI saved to /tmp/x.mid", Palette::green },
        { "Status: Could not create MIDI file.", Palette::yellow },
        { "Status: Could not create a readable Bass MIDI file.", Palette::yellow },
        { "Status: Could not start All MIDI drag. Try again or use Save to Disk.", Palette::yellow },
        { "Status: Could not copy Body MIDI file. Opening clipboard failed. Use Save to Disk.", Palette::yellow },
        { "Status: Could not save Bass MIDI to /tmp/x.mid. Incomplete file write.", Palette::yellow },
        { "Status: Could not prepare Shimmer MIDI clip for saving.", Palette::yellow },
        // Only a failure's own opening words count.
        { "Status: Bass MIDI saved to /tmp/Could not.mid", Palette::green },
    };

    for (const auto& c : cases)
    {
        // The clock is not advanced inside the loop, so every case expects the same deadline of
        // the current time plus 2000 ms.
        editor->showStatus (c.text);
        EXPECT_EQ (probe->status().getText(), c.text);
        EXPECT_EQ (probe->status().findColour (juce::Label::textColourId), c.colour) << c.text;
        EXPECT_EQ (probe->holdUntil(), clock.now + 2000) << c.text;
    }
}

namespace
{
// Stands in for the file clipboard once SetUp registers it, and is unregistered in TearDown. It
// records each file it is asked to publish and gives back whatever answer holds, so a test drives
// the copy outcome by changing answer before the menu choice.
struct FakeClipboard : velmar::ClipboardFileOwner
{
    // Starts as a success with an empty error text. When a test sets a failure, its error text is
    // put into the status between the copy failure and "Use Save to Disk.".
    velmar::FileClipboard::Result answer { true, "X11 CLIPBOARD", {} };
    juce::Array<juce::File> published;

    // Answers at once, yet the status for a copy only shows after messages are pumped, so tests
    // wait for it with pumpUntil.
    velmar::FileClipboard::Result publish (const juce::File& file) override
    {
        published.add (file);
        return answer;
    }
};

// What the fake native drag was asked to do.
struct DragRequest
{
    // The files handed to the native drag; tests read the first one back from disk.
    juce::StringArray paths;
    // Whether the desktop may move the dragged file rather than copy it; an enabled tile's drag is
    // expected to pass false.
    bool mayMove = true;
    // The component the drag was started from, which must be the pressed tile itself.
    juce::Component* source = nullptr;
};

// What the fake save dialog was shown, and the file it hands back.
struct SaveDialog
{
    // initialFile is what the window proposed. answer is what the fake hands back: an empty File
    // acts as a cancel and a folder acts as a bad destination.
    juce::File initialFile, answer;
    velmar::MidiFileSaveController::Appearance appearance;
    // Counts every time the dialog was shown. Because the fake answers asynchronously, tests use
    // it to wait for a dialog, and also to prove that no dialog was opened.
    int shown = 0;
};

// Maps a folder name of exactly 32 lowercase hex characters to "uuid" and returns any other name
// unchanged. This lets a test check for a fresh random folder without knowing its name: a 32-hex
// name gives "uuid", while "reference" gives "reference".
juce::String hexFolderName (const juce::File& folder)
{
    return folder.getFileName().containsOnly ("0123456789abcdef") && folder.getFileName().length() == 32 ? "uuid" : folder.getFileName();
}
} // namespace

// Sets up a window over a one-section song whose clip files, drags, clipboard and save dialog are
// all under the test's control.
class ClipTilesTest : public EditorTest
{
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        // Clip files are written under TMPDIR, which is pointed at this folder so tests can find
        // the files, count them, and later break the folder on purpose.
        temporary = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("tmp");
        ASSERT_TRUE (temporary.createDirectory());
        ::setenv ("TMPDIR", temporary.getFullPathName().toRawUTF8(), 1);
        // From here on, all clipboard publishing goes to the fake until TearDown clears it.
        velmar::FileClipboard::setOwnerForTesting (&clipboard);

        useFakeDesktop();
        ASSERT_TRUE (saveFolder.createDirectory());

        auto sections = song ({ { "Verse", "Cmaj7 Am9 Fmaj7 G7" } });
        // Shimmer colour notes are enabled so the Shimmer tile has notes to write; a later case
        // turns this off to disable that tile.
        sections[0].arrangeShimmerColorNotesEnabled = true;
        processor->setSections (sections, true);
        processor->setSelectedSectionViewIndex (0);
        processor->setWorkingSection (sections[0]);
        waitForCompile();
        // Refreshes the controls from the compiled section so the tiles' enabled state matches the
        // song.
        editor->syncControlsFromProcessor (true);
    }

    // The window's native drag and save dialog replaced by the test's (again for a window
    // opened anew).
    void useFakeDesktop()
    {
        // Records each drag request and returns nativeDragStarts, so a test decides whether the
        // desktop accepts the drag. The completion callback is never called.
        probe->useDragStarter ([this] (const juce::StringArray& paths, bool mayMove, juce::Component& source, std::function<void()>)
        {
            drags.push_back ({ paths, mayMove, &source });
            return nativeDragStarts;
        });

        velmar::MidiFileSaveController::Backend backend;
        // Records what the dialog was asked to show, then answers through callAsync as a real
        // dialog would, so every save result needs message pumping. The answer file is copied when
        // the dialog is shown, so dialog.answer must be set before the menu choice.
        backend.chooseFileStyled = [this] (juce::Component&, const juce::File& initial,
                                           const velmar::MidiFileSaveController::Appearance& appearance,
                                           velmar::MidiFileSaveController::FileCallback chosen)
        {
            ++dialog.shown;
            dialog.initialFile = initial;
            dialog.appearance = appearance;
            juce::MessageManager::callAsync ([chosen, file = dialog.answer] { chosen (file); });
        };
        // Any existing file is always replaced without asking.
        backend.confirmReplace = [] (juce::Component&, const juce::File&, velmar::MidiFileSaveController::AnswerCallback yes) { yes (true); };
        backend.dismissDialogs = [] {};
        // The default directory is the test's own save folder, which seeds the dialog's initial
        // file.
        backend.defaultDirectory = [this] { return saveFolder; };
        probe->useSaveBackend (backend);
    }

    void TearDown() override
    {
        // The clipboard fake stays registered while the base teardown closes the window, and is
        // cleared only afterwards.
        EditorTest::TearDown();
        velmar::FileClipboard::setOwnerForTesting (nullptr);
        ::unsetenv ("TMPDIR");
    }

    // Finds a tile by its component name, such as "tile Bass" or "DragMIDI".
    juce::Component& tile (const juce::String& name) { return *probe->find (name); }

    // No folder can be made below the temporary folder: it lies under a plain file.
    void breakTemporaryFolder()
    {
        // Writes a plain file and points TMPDIR beneath it, so no folder can be created there.
        // This drives the outcomes where the clip file cannot be written.
        const auto blocker = temporary.getChildFile ("blocker");
        ASSERT_TRUE (blocker.replaceWithText ("x"));
        ::setenv ("TMPDIR", blocker.getChildFile ("below").getFullPathName().toRawUTF8(), 1);
    }

    // Sends a press and then a drag at the same component, both with the chosen button, to the
    // window's own mouse handlers.
    void pressAndDrag (juce::Component& on, bool rightButton = false)
    {
        const juce::ModifierKeys button (rightButton ? juce::ModifierKeys::rightButtonModifier : juce::ModifierKeys::leftButtonModifier);
        editor->mouseDown (MouseTest::eventFor (on, button));
        editor->mouseDrag (MouseTest::eventFor (on, button));
    }

    void expectStatus (const juce::String& text, juce::Colour colour)
    {
        EXPECT_EQ (probe->status().getText(), text);
        EXPECT_EQ (probe->status().findColour (juce::Label::textColourId), colour) << text;
    }

    juce::File temporary;
    juce::File saveFolder = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("Saved");
    FakeClipboard clipboard;
    std::vector<DragRequest> drags;
    bool nativeDragStarts = true;
    SaveDialog dialog;
};

// Each tile is asked twice, to show that every call writes into a new folder and never reuses one.
TEST_F (ClipTilesTest, EachTileWritesItsClipIntoAFreshFolder)
{
    const struct { const char* tile; const char* fileName; } cases[] = {
        { "DragMIDI", "Verse.mid" }, { "tile Bass", "Verse - Bass.mid" },
        { "tile Body", "Verse - Body.mid" }, { "tile Shimmer", "Verse - Shimmer.mid" },
    };

    juce::Array<juce::File> folders;
    for (const auto& c : cases)
    {
        for (int time = 0; time < 2; ++time)
        {
            const auto file = probe->createClipFile (&tile (c.tile));
            EXPECT_EQ (file.getFileName(), c.fileName);
            EXPECT_EQ (hexFolderName (file.getParentDirectory()), "uuid");
            // Clip files are laid out as TMPDIR, then the exports folder, then the product folder,
            // then a fresh hex folder, and finally "<section>[ - layer].mid".
            EXPECT_EQ (file.getParentDirectory().getParentDirectory(),
                       temporary.getChildFile ("Velmar MIDI Exports").getChildFile ("Corvessa"));
            // "MThd" is the header chunk that starts a standard MIDI file.
            EXPECT_TRUE (file.loadFileAsString().startsWith ("MThd")) << c.fileName;
            EXPECT_FALSE (folders.contains (file.getParentDirectory())) << "every clip gets a folder of its own";
            folders.add (file.getParentDirectory());
        }
    }

    // A component that is not a tile gets no file at all.
    EXPECT_EQ (probe->createClipFile (&probe->helpButton()), juce::File());
}

TEST_F (ClipTilesTest, TheWholeSectionClipSwitchesChannelOneToAllLayersFirst)
{
    const auto reference = temporary.getChildFile ("reference");
    ASSERT_TRUE (reference.createDirectory());
    // Output choice 1 is set first, and the section exported under it is kept so it can be
    // compared with what the tile writes.
    probe->setOutputChoice (1);
    juce::MemoryBlock bassOnly, allLayers;
    ASSERT_TRUE (processor->exportSectionMidi (reference).loadFileAsData (bassOnly));

    const auto file = probe->createClipFile (&tile ("DragMIDI"));
    // Creating the whole-section clip itself switches the layer mode to 0 and turns on the All
    // pill.
    EXPECT_EQ (processor->getOutputLayerMode(), 0);
    EXPECT_TRUE (dynamic_cast<juce::Button&> (*probe->find ("pill All")).getToggleState());

    juce::MemoryBlock written;
    ASSERT_TRUE (file.loadFileAsData (written));
    // The section is exported again after the switch; the tile's bytes must equal this export and
    // differ from the earlier one.
    ASSERT_TRUE (processor->exportSectionMidi (reference).loadFileAsData (allLayers));
    EXPECT_EQ (written, allLayers);
    EXPECT_NE (written, bassOnly);
}

TEST_F (ClipTilesTest, DragsReportEveryOutcome)
{
    // An enabled tile shows the dragging hand, while a disabled tile shows the normal cursor.
    EXPECT_EQ (tile ("tile Bass").getMouseCursor(), juce::MouseCursor (juce::MouseCursor::DraggingHandCursor));

    // Started: the clip's file goes to the native drag, which may not move it.
    pressAndDrag (tile ("tile Bass"));
    ASSERT_EQ (drags.size(), 1u);
    EXPECT_EQ (juce::File (drags[0].paths[0]).getFileName(), "Verse - Bass.mid");
    EXPECT_TRUE (juce::File (drags[0].paths[0]).existsAsFile());
    EXPECT_FALSE (drags[0].mayMove);
    EXPECT_EQ (drags[0].source, &tile ("tile Bass"));
    expectStatus ("Status: Bass MIDI drag started", Palette::green);
    EXPECT_EQ (probe->holdUntil(), clock.now + 2000);

    // A second drag within the same press is no new drag, and says nothing.
    probe->status().setText ("unchanged", juce::dontSendNotification);
    // The status is overwritten by hand just before this, so any status written by this repeated
    // drag would show.
    editor->mouseDrag (MouseTest::eventFor (tile ("tile Bass"), juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier)));
    EXPECT_EQ (drags.size(), 1u);
    EXPECT_EQ (probe->status().getText(), "unchanged");

    // A right-button drag, or a drag over anything but a tile, starts nothing.
    editor->mouseDown (MouseTest::eventFor (tile ("tile Body"), juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier)));
    // The press itself is a left-button press, but the drag reports the right button, which is
    // enough to start nothing.
    editor->mouseDrag (MouseTest::eventFor (tile ("tile Body"), juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier)));
    editor->mouseDrag (MouseTest::eventFor (probe->helpButton(), juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier)));
    EXPECT_EQ (drags.size(), 1u);
    EXPECT_EQ (probe->status().getText(), "unchanged");

    // Refused by the desktop.
    nativeDragStarts = false;
    // The drag is still requested, raising the count to 2, but the refusal gives a yellow status.
    pressAndDrag (tile ("tile Body"));
    EXPECT_EQ (drags.size(), 2u);
    expectStatus ("Status: Could not start Body MIDI drag. Try again or use Save to Disk.", Palette::yellow);

    // No file could be written.
    nativeDragStarts = true;
    breakTemporaryFolder();
    pressAndDrag (tile ("tile Shimmer"));
    // Because no file could be written, the native drag is never even asked, so the count stays at
    // 2.
    EXPECT_EQ (drags.size(), 2u);
    expectStatus ("Status: Could not create a readable Shimmer MIDI file.", Palette::yellow);
}

TEST_F (ClipTilesTest, TheDragsTraceNamesTheProductAndTheLayer)
{
    cliptest::ScopedEnvironment tracing ("VELMAR_MIDI_DRAG_TRACE", "1");
    // Standard error is captured while tracing is switched on by the environment variable. The
    // trace must name the whole-section layer "All" and the native start result.
    const auto trace = cliptest::captureStandardError ([this] { pressAndDrag (tile ("DragMIDI")); });
    EXPECT_TRUE (trace.contains ("[Velmar MIDI drag] Corvessa 1.3.4 All gesture=")) << trace;
    EXPECT_TRUE (trace.contains ("native start=true")) << trace;
}

TEST_F (ClipTilesTest, TheClipMenuCopiesAndSaves)
{
    const auto menu = probe->clipMenu();
    juce::StringArray items;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        items.add (juce::String (it.getItem().itemID) + " " + it.getItem().text + (it.getItem().isEnabled ? "" : " (off)"));
    EXPECT_EQ (items.joinIntoString (", "), "1 Copy, 2 Save to Disk");

    // Copy: the clip's file reaches the clipboard; the result comes later.
    probe->clipMenuResult (&tile ("tile Bass"), 1);
    ASSERT_EQ (clipboard.published.size(), 1);
    EXPECT_EQ (clipboard.published[0].getFileName(), "Verse - Bass.mid");
    // The status begins as "Status: Idle", and the copy result arrives only after messages are
    // pumped.
    EXPECT_TRUE (pumpUntil ([this] { return probe->status().getText() != "Status: Idle"; }));
    expectStatus ("Status: Bass MIDI file copied to clipboard.", Palette::green);

    clipboard.answer = { false, "X11 CLIPBOARD", "Taking the clipboard failed (X11 error 3)." };
    probe->clipMenuResult (&tile ("tile Body"), 1);
    EXPECT_TRUE (pumpUntil ([this] { return probe->status().getText().contains ("Could not"); }));
    expectStatus ("Status: Could not copy Body MIDI file. Taking the clipboard failed (X11 error 3). Use Save to Disk.",
                  Palette::yellow);

    // Save to Disk: the dialog offers the product's name and look; the clip's bytes are written.
    dialog.answer = saveFolder.getChildFile ("Picked.mid");
    // Item 2 means Save to Disk. The fake dialog hands back dialog.answer, and the clip is then
    // written there.
    probe->clipMenuResult (&tile ("tile Shimmer"), 2);
    EXPECT_TRUE (pumpUntil ([this] { return probe->status().getText().contains ("saved"); }));
    expectStatus ("Status: Shimmer MIDI saved to " + dialog.answer.getFullPathName(), Palette::green);
    // The proposed file lies in the default folder and is named from the product, the section and
    // the layer.
    EXPECT_EQ (dialog.initialFile, saveFolder.getChildFile ("Corvessa-Verse - Shimmer.mid"));
    EXPECT_EQ (dialog.appearance.title, "Corvessa / Shimmer");
    const juce::uint32 colours[] = { dialog.appearance.shadow, dialog.appearance.windowBackground, dialog.appearance.panelBackground,
                                     dialog.appearance.text, dialog.appearance.secondaryText, dialog.appearance.outline,
                                     dialog.appearance.accent, dialog.appearance.error, dialog.appearance.fieldBackground,
                                     dialog.appearance.buttonBackground, dialog.appearance.focusOutline };
    // The eleven appearance colours are compared one by one, in the same order as the array above.
    const juce::uint32 expected[] = { 0xff181825, 0xff1e1e2e, 0xff313244, 0xffcdd6f4, 0xffbac2de, 0xff9399b2,
                                      0xffcba6f7, 0xfff38ba8, 0xff1e1e2e, 0xff313244, 0xffcba6f7 };
    for (size_t i = 0; i < std::size (colours); ++i)
        EXPECT_EQ (colours[i], expected[i]) << "colour " << i;
    EXPECT_TRUE (dialog.answer.loadFileAsString().startsWith ("MThd"));

    // Cancelled: no status of its own.
    dialog.answer = juce::File();
    probe->status().setText ("unchanged", juce::dontSendNotification);
    probe->clipMenuResult (&tile ("tile Bass"), 2);
    // Waits for the second dialog to be shown, then pumps for a further 50 ms so that any late
    // status would have time to appear.
    EXPECT_TRUE (pumpUntil ([this] { return dialog.shown == 2; }));
    pumpUntil ([] { return false; }, 50);
    EXPECT_EQ (probe->status().getText(), "unchanged");

    // Failed: a folder is no place for the file.
    dialog.answer = saveFolder;
    probe->clipMenuResult (&tile ("DragMIDI"), 2);
    EXPECT_TRUE (pumpUntil ([this] { return probe->status().getText() != "unchanged"; }));
    expectStatus ("Status: Could not save All MIDI to " + saveFolder.getFullPathName() + ". The destination is a directory.",
                  Palette::yellow);

    // A dismissed menu does nothing.
    probe->status().setText ("unchanged", juce::dontSendNotification);
    // Item 0 is a dismissed menu. The earlier counts stand: two copies were published and three
    // dialogs were shown.
    probe->clipMenuResult (&tile ("tile Bass"), 0);
    EXPECT_EQ (clipboard.published.size(), 2);
    EXPECT_EQ (dialog.shown, 3);
    EXPECT_EQ (probe->status().getText(), "unchanged");
}

TEST_F (ClipTilesTest, AClipThatCannotBeWrittenOrReadBackIsReported)
{
    // This file was never written, so the clip cannot be read back. The failure is reported at
    // once and no dialog is opened.
    probe->saveClipToDisk (temporary.getChildFile ("gone.mid"), "Bass");
    expectStatus ("Status: Could not prepare Bass MIDI clip for saving.", Palette::yellow);
    EXPECT_EQ (dialog.shown, 0);

    breakTemporaryFolder();
    for (const int item : { 1, 2 })
    {
        probe->status().setText ("unchanged", juce::dontSendNotification);
        // With the folder broken, both Copy and Save fail at once while writing the file, before
        // anything reaches the clipboard or the dialog.
        probe->clipMenuResult (&tile ("tile Body"), item);
        expectStatus ("Status: Could not create MIDI file.", Palette::yellow);
    }
    EXPECT_TRUE (clipboard.published.isEmpty());
    EXPECT_EQ (dialog.shown, 0);
}

TEST_F (ClipTilesTest, ResultsArrivingAfterTheWindowClosedAreDropped)
{
    // The copy publishes to the clipboard at once, but its status and the save dialog's answer
    // both arrive only through the message queue.
    probe->clipMenuResult (&tile ("tile Bass"), 1);
    dialog.answer = saveFolder.getChildFile ("Late.mid");
    probe->clipMenuResult (&tile ("tile Body"), 2);
    // The window closes while both results are still queued.
    closeEditor();

    // A predicate that is never true just pumps messages for 100 ms, long enough for any queued
    // result to be delivered.
    pumpUntil ([] { return false; }, 100);
    EXPECT_EQ (clipboard.published.size(), 1);
    EXPECT_FALSE (saveFolder.getChildFile ("Late.mid").exists()) << "closing the window cancelled the dialog";
}

TEST_F (ClipTilesTest, TilesOfAnInstanceWithoutVoicedChordsAreDisabled)
{
    // A section with nothing playable keeps its last result, so this needs an instance that
    // never had one.
    closeEditor();
    // A fresh instance that has never compiled voiced chords, opened in a new window.
    processor = std::make_unique<CorvessaProcessor>();
    processor->getTelemetryClient().markWelcomeSeen();
    openEditor();
    waitForCompile();
    probe->tick();

    for (auto* name : { "DragMIDI", "tile Bass", "tile Body", "tile Shimmer" })
    {
        EXPECT_FALSE (tile (name).isEnabled()) << name;
        EXPECT_EQ (tile (name).getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NormalCursor)) << name;
    }
}

// A disabled tile takes no part in anything: a press and drag starts no drag, and a menu answer
// that comes for it (its menu opened before it was disabled) writes, copies and saves nothing.
TEST_F (ClipTilesTest, DisabledTilesDragCopyAndSaveNothing)
{
    // Counts the hex folders in the exports folder. Each written clip adds one, so an unchanged
    // count shows that nothing was written.
    const auto exportFolders = [this]
    {
        return temporary.getChildFile ("Velmar MIDI Exports/Corvessa").findChildFiles (juce::File::findDirectories, false).size();
    };

    // Declared outside the case lambdas so the leader outlives its case; it is released only at
    // the very end.
    std::unique_ptr<CorvessaProcessor> leader;

    const struct
    {
        const char* name;
        std::function<void()> arrange;
        // Holds one character per tile: '1' means disabled and '0' means enabled. For example,
        // "0001" leaves only Shimmer disabled.
        const char* disabled;   // DragMIDI, Bass, Body, Shimmer
    } cases[] = {
        { "Shimmer style Off", [this]
          {
              auto sections = processor->getSections();
              // With both Shimmer options turned off, the Shimmer tile has no notes and is
              // disabled, while the other three tiles stay enabled.
              sections[0].arrangeShimmerColorNotesEnabled = false;
              sections[0].arrangeShimmerTopNoteEnabled = false;
              processor->setSections (sections, true);
              processor->setWorkingSection (sections[0]);
              waitForCompile();
              editor->syncControlsFromProcessor (true);
          }, "0001" },
        { "an instance that never had voiced chords", [this]
          {
              closeEditor();
              processor = std::make_unique<CorvessaProcessor>();
              processor->getTelemetryClient().markWelcomeSeen();
              openEditor();
              // The fakes were installed on the old window's probe, so the new window needs them
              // installed again.
              useFakeDesktop();
              waitForCompile();
              probe->tick();
          }, "1111" },
        { "a follower", [this, &leader]
          {
              // The leader's song has voiced chords and Shimmer notes: only the role disables.
              leader = std::make_unique<CorvessaProcessor>();
              auto sections = song ({ { "Chorus", "Cmaj7 Am9 Fmaj7 G7" } });
              sections[0].arrangeShimmerColorNotesEnabled = true;
              leader->setSections (sections, true);
              // The leader takes sync mode 1 and this instance asks for mode 2. The ASSERT makes
              // sure the follower role really took hold before the tiles are checked.
              ASSERT_TRUE (leader->setSyncMode (1));
              probe->requestSyncMode (2, false);
              ASSERT_EQ (processor->getSyncMode(), 2);
              waitForCompile();
              probe->tick();
          }, "1111" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Each case changes the shared fixture state, and later cases build on it: the second case
        // replaces the window that the first case changed.
        c.arrange();

        const char* const names[] = { "DragMIDI", "tile Bass", "tile Body", "tile Shimmer" };
        for (int i = 0; i < 4; ++i)
        {
            // Uses ASSERT so that a wrong enabled state stops the case before gestures are tried
            // on it.
            ASSERT_EQ (tile (names[i]).isEnabled(), c.disabled[i] == '0') << names[i];
            if (c.disabled[i] == '0')
                continue;

            drags.clear();
            clipboard.published.clear();
            const auto shownBefore = dialog.shown;
            const auto foldersBefore = exportFolders();
            probe->status().setText ("unchanged", juce::dontSendNotification);
            // If a dialog did open, it would hand back this file; the dialog count and the folder
            // count would then catch it.
            dialog.answer = saveFolder.getChildFile ("Never.mid");

            // Tries every gesture on the disabled tile: a drag, a copy, a save, and then a pause
            // to let any late result arrive.
            pressAndDrag (tile (names[i]));
            probe->clipMenuResult (&tile (names[i]), 1);
            probe->clipMenuResult (&tile (names[i]), 2);
            pumpUntil ([] { return false; }, 50);

            EXPECT_TRUE (drags.empty()) << names[i];
            EXPECT_TRUE (clipboard.published.isEmpty()) << names[i];
            EXPECT_EQ (dialog.shown, shownBefore) << names[i];
            EXPECT_EQ (exportFolders(), foldersBefore) << names[i] << ": no clip is written";
            EXPECT_EQ (probe->status().getText(), "unchanged") << names[i];
        }
    }

    // This instance leaves sync mode before the leader it followed is destroyed.
    probe->requestSyncMode (0, false);
    leader.reset();
}
