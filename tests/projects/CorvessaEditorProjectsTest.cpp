// The window's project library, chord presets and support snapshot, driven through the
// overlays' own actions on a real processor: what each operation does to the song and the
// library folder, and the status text, colour and hold it leaves.
#include "editor/EditorFixture.h"

#include "ProjectTestSupport.h"

#include "editor/look/Palette.h"
#include "harmony/ProgressionText.h"
#include "kit/json/JsonReader.h"
#include "kit/json/JsonWriter.h"
#include "processor/state/PortableProject.h"
#include "projects/FolderOpener.h"
#include "projects/ProjectFileDocument.h"
#include "projects/ProjectLibraryStorage.h"
#include "support/ComponentSnapshot.h"

namespace
{
// Writes a var as JSON text. Comparing two of these strings checks that every key and value
// matches, so the tests compare documents by their written text rather than by var identity.
juce::String jsonText (const juce::var& value)
{
    return velmar::JsonWriter::toString (value, true);
}

// Reads the whole file and parses it. Tests call this after a save has run, so the document that
// goes to disk is inspected directly.
juce::var readJson (const juce::File& file)
{
    return velmar::JsonReader::parse (file.loadFileAsString());
}

// Collects section names in list order, so one assertion checks both which sections exist and
// their order.
juce::StringArray namesOf (const SectionList& sections)
{
    juce::StringArray names;
    for (const auto& section : sections)
        names.add (section.name);
    return names;
}

// Everything of a song that a project carries.
juce::String songOf (CorvessaProcessor& processor)
{
    // The portable project export, as text. Two equal strings mean that load, save or apply left
    // nothing of the project different.
    return jsonText (processor.exportPortableProject());
}

const juce::KeyPress redoKey ('z', juce::ModifierKeys::commandModifier | juce::ModifierKeys::shiftModifier, 0);
} // namespace

// Each test starts and ends with no library folder and with the default folder opener. Files from
// one test therefore never show up in another test's list, and a stubbed opener never leaks into a
// later test.
class ProjectWindowTest : public EditorTest
{
protected:
    void SetUp() override
    {
        // The folder is removed before the base set-up runs, so whatever that set-up builds starts
        // with the folder absent.
        getProjectLibraryFolder().deleteRecursively();
        EditorTest::SetUp();
    }

    void TearDown() override
    {
        // The base is torn down before the opener hook is reset and the folder removed, so nothing
        // it tears down can still write into the folder afterwards.
        EditorTest::TearDown();
        setFolderOpenerForTesting ({});
        getProjectLibraryFolder().deleteRecursively();
    }

    ProjectLibraryOverlay& library() { return probe->projectLibrary(); }
    ChordJsonOverlay& jsonOverlay() { return probe->jsonOverlay(); }

    // "Projects" and "{}" clicked.
    void showLibrary() { editor->buttonClicked (dynamic_cast<juce::Button*> (probe->find ("Projects"))); }
    // Both helpers click through the editor's own handler, using the button found by its caption.
    // dynamic_cast gives null if the component found is not a button.
    void openJsonOverlay() { editor->buttonClicked (dynamic_cast<juce::Button*> (probe->find ("{}"))); }

    // Only builds a path; it creates neither the folder nor the file.
    static juce::File libraryFile (const juce::String& name) { return getProjectLibraryFolder().getChildFile (name); }

    // The song the window shows: these sections, the first selected.
    void useSong (const SectionList& sections)
    {
        // The sections must not be empty, because front() is read. The song is set, the first view
        // and working section are chosen, and the controls are re-synced so the window shows the
        // new song before any overlay acts on it.
        processor->setSections (sections, true);
        processor->setSelectedSectionViewIndex (0);
        processor->setWorkingSection (sections.front());
        editor->syncControlsFromProcessor (true);
    }

    // "Projects", a name and a description typed, "Save".
    void saveThroughOverlay (const juce::String& name, const juce::String& description = {})
    {
        // The texts are set without change messages, so submitSave reads whatever the editors hold
        // at that moment. Saving twice reopens the library each time.
        showLibrary();
        library().getNameEditor().setText (name, false);
        library().getDescriptionEditor().setText (description, false);
        library().submitSave();
    }

    // "Projects", the file's row, "Load".
    void loadThroughOverlay (const juce::File& file)
    {
        // An open library is reused rather than clicked open again. Every row whose file matches
        // is selected. If none matches, the ASSERT fails and returns from this helper only, so
        // loadSelected is not called, but the test itself carries on.
        if (! library().isVisible())
            showLibrary();
        const auto& entries = library().getEntries();
        for (int i = 0; i < (int) entries.size(); ++i)
            if (entries[(size_t) i].file == file)
                library().selectRow (i);
        ASSERT_EQ (library().getEntries()[(size_t) library().getSelectedIndex()].file, file);
        library().loadSelected();
    }

    // The hold is checked as an absolute deadline. Call this before the clock moves again. For
    // example, with the clock at 100 and a 2000 ms hold, holdUntil must read 2100.
    void expectStatus (const juce::String& text, juce::Colour colour, juce::uint32 holdMs)
    {
        EXPECT_EQ (probe->status().getText(), text);
        EXPECT_EQ (probe->status().findColour (juce::Label::textColourId), colour) << text;
        EXPECT_EQ (probe->holdUntil(), clock.now + holdMs) << text;
    }

    // Errors show in red and successes in green. These are different colours from the status bar's
    // library colours.
    void expectOverlayMessage (const juce::String& text, bool isError)
    {
        EXPECT_EQ (library().getMessageLabel().getText(), text);
        EXPECT_EQ (library().getMessageLabel().findColour (juce::Label::textColourId), isError ? Palette::red : Palette::green)
            << text;
    }

    // Another program writes this project file: the envelope with these texts, copied in by cp.
    void rewriteWithOtherProgram (const juce::File& target, const juce::String& name, const juce::String& description)
    {
        // The document gets a fresh project id and the given texts. Even with the same name, the
        // file then differs from what the window last wrote.
        const projecttest::ScratchFolder scratch;
        const auto source = scratch / "written elsewhere.json";
        projecttest::writeFile (source, projectDocumentToText (makeProjectFileDocument (
                                            makeProjectId(), name, description, projecttest::makeProject())));
        projecttest::copyWithOtherProgram (source, target);
    }
};

//==== saving ========================================================================================

TEST_F (ProjectWindowTest, SavesANewProjectThenOverwritesItKeepingItsId)
{
    // One section is enough for a valid project. The description is padded with spaces to show
    // that saving trims it.
    useSong (song ({ { "Verse", "C Am F G" } }));
    saveThroughOverlay ("My Song", "  first take ");

    const auto file = libraryFile ("My Song.json");
    ASSERT_TRUE (file.existsAsFile());
    const auto text = file.loadFileAsString();
    // Saved files are written as a single line, with neither carriage return nor newline.
    EXPECT_FALSE (text.containsAnyOf ("\r\n"));   // one line

    const auto document = readJson (file);
    EXPECT_TRUE (validateProjectFile (document).wasOk());
    EXPECT_EQ (document["name"].toString(), "My Song");
    EXPECT_EQ (document["description"].toString(), "first take");
    const auto id = document["projectId"].toString();
    // The generated id is already in lower case, so it survives a case-folded comparison.
    EXPECT_EQ (id, id.toLowerCase());
    EXPECT_EQ (jsonText (document["project"]), songOf (*processor));

    // A successful save holds its status for 2000 ms from the current clock. Saving leaves the new
    // project listed, selected and made current.
    expectStatus ("Status: Project saved - My Song", Palette::libraryGreen, 2000);
    expectOverlayMessage ("Saved: My Song", false);
    ASSERT_EQ (library().getEntries().size(), 1u);
    EXPECT_EQ (library().getSelectedIndex(), 0);
    EXPECT_EQ (library().getDescriptionEditor().getText(), "first take");
    EXPECT_EQ (probe->currentProjectFile(), file.getFullPathName());

    // The same name in other letter case is the same project: asked first, then overwritten.
    useSong (song ({ { "Verse", "Dm G C" }, { "Chorus", "F G" } }));
    // "my song" differs only in letter case, so the library asks before overwriting. Until the
    // user confirms, the file on disk is untouched, as the next check shows.
    saveThroughOverlay ("my song");
    ASSERT_TRUE (library().isConfirming());
    EXPECT_EQ (library().getConfirmationLabel().getText(), "Overwrite existing project \"my song\"?");
    EXPECT_EQ (file.loadFileAsString(), text);

    // The clock moves so the overwrite's hold can be told apart from the first save's: the hold is
    // now 2100 + 2000 after the start.
    clock.now += 100;
    library().confirmPending();
    expectStatus ("Status: Project overwritten - my song", Palette::libraryGreen, 2000);
    expectOverlayMessage ("Overwritten: my song", false);

    const auto overwritten = readJson (file);
    // Overwriting keeps the first project id but takes the new spelling of the name and the new
    // song. The folder still holds exactly one file.
    EXPECT_EQ (overwritten["projectId"].toString(), id);
    EXPECT_EQ (overwritten["name"].toString(), "my song");
    EXPECT_EQ (jsonText (overwritten["project"]), songOf (*processor));
    EXPECT_EQ (listProjectFiles (getProjectLibraryFolder()).size(), 1);
}

TEST_F (ProjectWindowTest, NamesThatShareAFileNameStayTwoProjects)
{
    useSong (song ({ { "Verse", "C G" } }));
    // Both names map to the file name "Song v1", since the part after the last dot is dropped. The
    // second save is a different name, so no question is asked and it gets " (2)".
    saveThroughOverlay ("Song v1.2");
    saveThroughOverlay ("Song v1.3");

    EXPECT_FALSE (library().isConfirming());
    expectStatus ("Status: Project saved - Song v1.3", Palette::libraryGreen, 2000);
    EXPECT_EQ (readJson (libraryFile ("Song v1.json"))["name"].toString(), "Song v1.2");
    // The first save keeps the plain file name; only the later one is suffixed.
    EXPECT_EQ (readJson (libraryFile ("Song v1 (2).json"))["name"].toString(), "Song v1.3");
}

TEST_F (ProjectWindowTest, EveryNameIsItsOwnFileInTheLibraryFolder)
{
    // besideHome is the path a "~" name would reach if the tilde were expanded. The guard deletes
    // it when the test ends, even after a failed assertion.
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    const auto besideHome = home.getSiblingFile (home.getFileName() + ".json");
    const juce::ScopeGuard removeStray { [besideHome] { besideHome.deleteFile(); } };
    // A single non-ASCII character. The two long names built from it must keep every character in
    // their file names.
    const juce::String cjk (juce::CharPointer_UTF8 ("\xe6\x9b\xb2"));

    // Each case pairs a typed name with the exact file name expected in the library folder.
    const struct { juce::String name, fileName; } cases[] = {
        { "~", "~.json" },                  // once the home folder's name with ".json", beside it
        { "~~", "~~.json" },
        { "~ live", "~ live.json" },
        { juce::String::repeatedString (cjk, 79), juce::String::repeatedString (cjk, 79) + ".json" },
        { juce::String::repeatedString (cjk, 83), juce::String::repeatedString (cjk, 83) + ".json" },
    };

    // One song is used for every case; only the names vary.
    useSong (song ({ { "Verse", "C Am F G" } }));

    for (const auto& c : cases)
    {
        // The clock moves each round so every status hold has its own deadline.
        SCOPED_TRACE (c.name);
        clock.now += 10;
        saveThroughOverlay (c.name);
        expectStatus ("Status: Project saved - " + c.name, Palette::libraryGreen, 2000);

        // Exactly one file is expected, because the previous round deleted its own file.
        const auto files = listProjectFiles (getProjectLibraryFolder());
        ASSERT_EQ (files.size(), 1);
        EXPECT_EQ (files[0].getFileName(), c.fileName);
        EXPECT_EQ (probe->currentProjectFile(), files[0].getFullPathName());
        EXPECT_EQ (readJson (files[0])["name"].toString(), c.name);
        EXPECT_FALSE (besideHome.exists());

        // Saved again under the same name: the same file, asked first.
        saveThroughOverlay (c.name);
        ASSERT_TRUE (library().isConfirming());
        library().confirmPending();
        expectStatus ("Status: Project overwritten - " + c.name, Palette::libraryGreen, 2000);

        clock.now += 10;
        // The project is loaded and then deleted through the selected row. This checks that the
        // same unusual name works for load and delete as well as save.
        loadThroughOverlay (files[0]);
        expectStatus ("Status: Project loaded - " + c.name, Palette::libraryGreen, 2000);

        showLibrary();
        library().deleteSelected();
        ASSERT_TRUE (library().isConfirming());
        library().confirmPending();
        expectStatus ("Status: Project deleted - " + c.name, Palette::libraryGreen, 2000);
        EXPECT_FALSE (files[0].exists());
        // After the delete the folder holds no files of any kind.
        EXPECT_EQ (getProjectLibraryFolder().getNumberOfChildFiles (juce::File::findFiles, "*"), 0);
    }
}

TEST_F (ProjectWindowTest, RefusesNamesWithoutAFileName)
{
    // None of these names leaves any usable file name. Each is refused before anything is written,
    // and no current project is set.
    for (const auto* name : { "///", "..", "...", ":*?" })
    {
        SCOPED_TRACE (name);
        saveThroughOverlay (name);
        expectStatus ("Status: Project name required", Palette::libraryOrange, 2000);
        expectOverlayMessage ("Project name required", true);
        EXPECT_TRUE (probe->currentProjectFile().isEmpty());
    }

    // Nothing was written: the folder was not even made.
    EXPECT_FALSE (getProjectLibraryFolder().exists());
}

// A song with no sections is refused at save with an orange status.
TEST_F (ProjectWindowTest, RefusesToSaveASongTheProcessorWouldNotTakeBack)
{
    // No sections at all: no project can hold that.
    processor->setSections ({}, true);
    saveThroughOverlay ("Empty");

    // The status bar shows only the short text. The overlay adds a reason after the colon, so the
    // label must be longer than the prefix.
    expectStatus ("Status: Current project is invalid", Palette::libraryOrange, 2000);
    EXPECT_TRUE (library().getMessageLabel().getText().startsWith ("Current project is invalid: "));
    EXPECT_GT (library().getMessageLabel().getText().length(), juce::String ("Current project is invalid: ").length());
    EXPECT_FALSE (libraryFile ("Empty.json").exists());
}

TEST_F (ProjectWindowTest, AFolderThatCannotBeMadeIsReported)
{
    // A file where the library folder belongs.
    ASSERT_TRUE (getProjectLibraryFolder().getParentDirectory().createDirectory());
    // A plain file takes the folder's path, so creating the library folder fails.
    ASSERT_TRUE (getProjectLibraryFolder().replaceWithText ("in the way"));

    useSong (song ({ { "Verse", "C G" } }));
    saveThroughOverlay ("Blocked");
    expectStatus ("Status: Could not create project folder", Palette::libraryOrange, 2000);
    expectOverlayMessage ("Could not create project folder", true);

    auto opened = 0;
    // The stub counts its calls. Since opened stays 0, opening the folder fails while making it
    // and never reaches the opener.
    setFolderOpenerForTesting ([&opened] (const juce::File&) { return ++opened > 0; });
    // The earlier error is cleared first, so the next check sees the open-folder message and not
    // the leftover save message.
    library().showMessage ({}, false);
    ASSERT_NE (library().onOpenFolder, nullptr);
    library().onOpenFolder();
    expectOverlayMessage ("Could not open project folder.", true);
    EXPECT_EQ (opened, 0);
}

//==== outside changes ===============================================================================

TEST_F (ProjectWindowTest, RefusesToSaveOverAProjectAnotherProgramChangedOrRemoved)
{
    // One row has the file rewritten by another program; the other has it deleted. Each row gives
    // the texts the refused save must show.
    const struct
    {
        const char* what;
        bool removes;
        const char* status;
        const char* overlay;
    } cases[] = {
        { "rewritten", false, "Status: Project changed outside Corvessa", "Project changed outside Corvessa. Reload it before saving." },
        { "removed", true, "Status: Project was deleted outside Corvessa",
          "Project was deleted outside Corvessa. Reload or save with a new name." },
    };

    // The same song is saved in both rows, each under its own name.
    useSong (song ({ { "Verse", "C Am F G" } }));

    for (const auto& row : cases)
    {
        SCOPED_TRACE (row.what);
        const juce::String name (row.what);
        const auto file = libraryFile (name + ".json");

        saveThroughOverlay (name);
        ASSERT_TRUE (file.existsAsFile());

        // The file changes behind the window's back after it has become the current project.
        if (row.removes)
            projecttest::removeWithOtherProgram (file);
        else
            rewriteWithOtherProgram (file, name, "edited elsewhere");
        // The outside content is kept so the check can confirm the refused save left it byte for
        // byte. A removed file records an empty string.
        const auto outside = file.exists() ? file.loadFileAsString() : juce::String();

        clock.now += 10;
        saveThroughOverlay (name);
        // A rewritten file still exists, so the save may first ask to overwrite. The refusal comes
        // on confirming.
        if (library().isConfirming())
            library().confirmPending();

        // Refusals of outside changes are held for 4000 ms rather than 2000.
        expectStatus (row.status, Palette::libraryOrange, 4000);
        expectOverlayMessage (row.overlay, true);
        EXPECT_EQ (file.exists(), ! row.removes);
        if (! row.removes)
        {
            EXPECT_EQ (file.loadFileAsString(), outside);
        }

        // The refusal is held twice as long as other texts.
        waitForCompile();
        // One millisecond before holdUntil the tick keeps the refusal. Reaching holdUntil lets the
        // tick replace it.
        clock.now += 3999;
        probe->tick();
        EXPECT_EQ (probe->status().getText(), row.status);
        clock.now += 1;
        probe->tick();
        EXPECT_NE (probe->status().getText(), row.status);
    }

    // Loading the rewritten file again makes it the window's own: the next save goes through.
    loadThroughOverlay (libraryFile ("rewritten.json"));
    // After reloading, the window treats the file as its own, so only the usual overwrite question
    // remains.
    saveThroughOverlay ("rewritten");
    ASSERT_TRUE (library().isConfirming());
    library().confirmPending();
    expectStatus ("Status: Project overwritten - rewritten", Palette::libraryGreen, 2000);
}

TEST_F (ProjectWindowTest, KeepsAProjectRewrittenWhileTheOverwriteQuestionIsOpen)
{
    // Another instance saved "Shared"; this window asks to overwrite it, and before the user
    // confirms another program rewrites the file.
    const auto file = libraryFile ("Shared.json");
    // The file is written straight to disk, not through this window, so the window has never
    // loaded or saved it.
    ASSERT_TRUE (getProjectLibraryFolder().createDirectory());
    projecttest::writeFile (file, projectDocumentToText (makeProjectFileDocument (makeProjectId(), "Shared", {},
                                                                                  projecttest::makeProject())));

    useSong (song ({ { "Verse", "C G" } }));
    saveThroughOverlay ("Shared");
    ASSERT_TRUE (library().isConfirming());

    // The rewrite happens while the overwrite question is open. Confirming must then notice the
    // change and refuse.
    rewriteWithOtherProgram (file, "Shared", "a newer take");
    const auto outside = file.loadFileAsString();

    library().confirmPending();
    expectStatus ("Status: Project changed outside Corvessa", Palette::libraryOrange, 4000);
    expectOverlayMessage ("Project changed outside Corvessa. Reload it before saving.", true);
    // The newer take survives unchanged, and the window does not adopt the file as its current
    // project.
    EXPECT_EQ (file.loadFileAsString(), outside);
    EXPECT_TRUE (probe->currentProjectFile().isEmpty());
}

//==== loading =======================================================================================

TEST_F (ProjectWindowTest, LoadsAProjectAsOneUndoStepWithoutAnnouncingAnOutsideEdit)
{
    // The library file holds the one-section "Intro" song. Afterwards the window moves to a
    // different two-section song.
    const auto saved = song ({ { "Intro", "C Am F G" } });
    useSong (saved);
    saveThroughOverlay ("Keep", "the intro");
    const auto savedSong = songOf (*processor);

    useSong (song ({ { "Verse", "Dm G C" }, { "Chorus", "F G Em Am" } }));
    const auto before = songOf (*processor);
    // Text typed while the library is open: "Projects" itself asks before abandoning an edit.
    showLibrary();
    // The chord text panel is open when the load happens. Loading must close it.
    probe->textPanel().setVisible (true);

    // The clock moves so the load's hold is measured from a new time.
    clock.now += 100;
    loadThroughOverlay (libraryFile ("Keep.json"));

    // A successful load closes the library. The song, the section row and the active progression
    // all match the saved project.
    EXPECT_FALSE (library().isVisible());
    EXPECT_EQ (songOf (*processor), savedSong);
    EXPECT_EQ (namesOf (probe->sectionRow().sections), juce::StringArray ("Intro"));
    EXPECT_EQ (processor->getProgression(), "C Am F G");
    EXPECT_FALSE (probe->textPanel().isVisible());   // chord editing closed
    expectStatus ("Status: Project loaded - Keep", Palette::libraryGreen, 2000);
    // Success is reported only in the status bar; the overlay's message label stays empty.
    EXPECT_TRUE (library().getMessageLabel().getText().isEmpty());
    EXPECT_EQ (probe->currentProjectFile(), libraryFile ("Keep.json").getFullPathName());

    // The window applied it itself: the tick does not report it as an outside edit.
    probe->tick();
    // Only the status set by the load itself appears, so the window did not replace it with an
    // outside-edit notice.
    EXPECT_EQ (probe->status().getText(), "Status: Project loaded - Keep");
}

TEST_F (ProjectWindowTest, RefusesFilesItCannotLoadAndKeepsTheSong)
{
    ASSERT_TRUE (getProjectLibraryFolder().createDirectory());

    // Builds a valid envelope and then overwrites its "plugin" field. This lets a row vary only
    // the owner or only the project.
    const auto envelope = [] (const juce::String& plugin, const juce::var& project)
    {
        auto document = makeProjectFileDocument (makeProjectId(), "Broken", {}, project);
        document.getDynamicObject()->setProperty ("plugin", plugin);
        return projectDocumentToText (document);
    };

    // A project identical to the test project except that its sections are an empty array.
    auto noSections = projecttest::makeProject();
    noSections.getDynamicObject()->setProperty ("sections", juce::Array<juce::var>());

    // Each row writes its file in its own way. The failure is expected at a different stage each
    // time: reading, parsing, the owner check or the project check.
    const struct
    {
        const char* what;
        std::function<void (const juce::File&)> write;
        const char* status;
    } cases[] = {
        { "missing", [] (const juce::File&) {}, "Status: Could not read project file" },
        { "empty", [] (const juce::File& f) { projecttest::writeFile (f, {}); }, "Status: Could not read project file" },
        { "over 16 MiB", [] (const juce::File& f)
          {
              // One byte over maxProjectFileBytes, filled with spaces. An ASSERT failing here only
              // returns from this lambda.
              juce::MemoryBlock block ((size_t) maxProjectFileBytes + 1, true);
              block.fillWith (' ');
              ASSERT_TRUE (f.replaceWithData (block.getData(), block.getSize()));
          },
          "Status: Could not read project file" },
        { "not an object", [] (const juce::File& f) { projecttest::writeFile (f, "[1, 2]"); }, "Status: Invalid project file" },
        { "another plug-in's", [&] (const juce::File& f) { projecttest::writeFile (f, envelope ("Other", projecttest::makeProject())); },
          "Status: Project belongs to another plugin" },
        { "no sections", [&] (const juce::File& f) { projecttest::writeFile (f, envelope ("Corvessa", noSections)); },
          "Status: Project data is invalid" },
    };

    // The song every failed load must leave untouched.
    useSong (song ({ { "Verse", "C Am F G" } }));
    const auto before = songOf (*processor);

    for (const auto& row : cases)
    {
        SCOPED_TRACE (row.what);
        const auto file = libraryFile (juce::String (row.what) + ".json");
        row.write (file);

        clock.now += 10;
        // onLoad is called directly with the path, so files the list might not show, or that do
        // not exist, still reach the loader.
        ASSERT_NE (library().onLoad, nullptr);
        library().onLoad (file);

        // Every failure gives an orange status with a 2000 ms hold. The song stays unchanged, and
        // no current project is adopted.
        expectStatus (row.status, Palette::libraryOrange, 2000);
        EXPECT_EQ (songOf (*processor), before);
        EXPECT_TRUE (probe->currentProjectFile().isEmpty());
        // Each row removes its file. The "missing" row writes nothing, so it has nothing to
        // remove.
        file.deleteFile();
    }
}

//==== deleting and the folder =======================================================================

TEST_F (ProjectWindowTest, DeletingTheCurrentProjectForgetsIt)
{
    // Saving makes "Gone" both the only entry and the current project.
    useSong (song ({ { "Verse", "C G" } }));
    saveThroughOverlay ("Gone");
    const auto file = libraryFile ("Gone.json");
    const auto firstId = readJson (file)["projectId"].toString();

    showLibrary();
    // The current project is preselected when the library opens, so deleteSelected targets it.
    ASSERT_EQ (library().getSelectedIndex(), 0);   // the current project
    library().deleteSelected();
    ASSERT_TRUE (library().isConfirming());
    library().confirmPending();

    EXPECT_FALSE (file.exists());
    expectStatus ("Status: Project deleted - Gone", Palette::libraryGreen, 2000);
    expectOverlayMessage ("Deleted: Gone", false);
    EXPECT_TRUE (library().getEntries().empty());
    // Deleting the current project clears the name field as well as the current file.
    EXPECT_TRUE (library().getNameEditor().getText().isEmpty());
    EXPECT_TRUE (probe->currentProjectFile().isEmpty());

    // The name is free again: a new project with a new id.
    saveThroughOverlay ("Gone");
    // The name is free again, so the save asks nothing. It writes a new project with a fresh id.
    expectStatus ("Status: Project saved - Gone", Palette::libraryGreen, 2000);
    EXPECT_NE (readJson (file)["projectId"].toString(), firstId);

    // A file that is already gone cannot be deleted.
    file.deleteFile();
    // The file is removed behind the window's back, and then onDelete is called on it directly.
    clock.now += 10;
    library().onDelete (file);
    expectStatus ("Status: Could not delete project", Palette::libraryOrange, 2000);
    expectOverlayMessage ("Could not delete project", true);
}

TEST_F (ProjectWindowTest, OpensTheLibraryFolderMakingItFirst)
{
    // The stub records each folder it is asked to open and returns whatever opens holds at that
    // time.
    juce::Array<juce::File> opened;
    auto opens = true;
    setFolderOpenerForTesting ([&] (const juce::File& folder)
    {
        opened.add (folder);
        return opens;
    });

    showLibrary();
    // Showing the list reads the folder but does not make it. Opening makes it first and then
    // hands it to the opener.
    EXPECT_FALSE (getProjectLibraryFolder().exists());   // showing the list makes nothing
    library().onOpenFolder();
    EXPECT_TRUE (getProjectLibraryFolder().isDirectory());
    ASSERT_EQ (opened.size(), 1);
    EXPECT_EQ (opened[0], getProjectLibraryFolder());
    // A successful open leaves the overlay message empty.
    EXPECT_TRUE (library().getMessageLabel().getText().isEmpty());

    // A file manager that does not start is not reported as opened.
    opens = false;
    // The opener now returns false, and the failure shows as an overlay error.
    library().onOpenFolder();
    expectOverlayMessage ("Could not open project folder.", true);
}

//==== support snapshot ==============================================================================

TEST_F (ProjectWindowTest, SupportSnapshotIsTheProjectEnvelopeOnOneLine)
{
    // The snapshot is produced from the current song without any save.
    useSong (song ({ { "Verse", "C Am F G" } }));
    ASSERT_NE (probe->support().getProjectSnapshot, nullptr);

    const auto anonymous = probe->support().getProjectSnapshot();
    // The snapshot is one line of JSON and passes the same validation as a saved project file.
    EXPECT_FALSE (anonymous.containsAnyOf ("\r\n"));
    const auto document = velmar::JsonReader::parse (anonymous);
    EXPECT_TRUE (validateProjectFile (document).wasOk()) << anonymous;
    // With no current project, the snapshot takes a fixed name and an empty description.
    EXPECT_EQ (document["name"].toString(), "Corvessa Support Snapshot");
    EXPECT_EQ (document["description"].toString(), "");
    EXPECT_EQ (jsonText (document["project"]), songOf (*processor));
    // Each call generates a new project id, so two snapshots never share one.
    EXPECT_NE (velmar::JsonReader::parse (probe->support().getProjectSnapshot())["projectId"], document["projectId"]);
    EXPECT_FALSE (getProjectLibraryFolder().exists());   // nothing written

    // Once a project is current, the snapshot takes its name and description.
    saveThroughOverlay ("Named", "for the support team");
    const auto named = velmar::JsonReader::parse (probe->support().getProjectSnapshot());
    EXPECT_EQ (named["name"].toString(), "Named");
    EXPECT_EQ (named["description"].toString(), "for the support team");

    processor->setSections ({}, true);
    // A song with no sections cannot form a valid project, so the snapshot is an empty string.
    EXPECT_EQ (probe->support().getProjectSnapshot(), "");
}

//==== followers =====================================================================================

TEST_F (ProjectWindowTest, AFollowerWindowLeavesTheSongAndItsOverlaysAlone)
{
    // "Mine" is saved and closed while this window still owns the song. A different song is then
    // put in place.
    useSong (song ({ { "Verse", "C Am F G" } }));
    saveThroughOverlay ("Mine");
    library().close();
    useSong (song ({ { "Verse", "Dm G C" }, { "Chorus", "F G" } }));

    // In sync mode 2, as the assertion requires, the window acts as a follower.
    processor->setSyncMode (2);
    ASSERT_EQ (processor->getSyncMode(), 2);
    const auto before = songOf (*processor);
    // The refresh timer runs so the test can show that the JSON button does not pause it in this
    // mode.
    editor->startTimer (CorvessaEditor::refreshTimerId, 33);

    showLibrary();
    EXPECT_FALSE (library().isVisible());
    // The loader, like the apply callbacks below, is called directly, bypassing the hidden
    // overlays. None of them changes the song.
    library().onLoad (libraryFile ("Mine.json"));
    openJsonOverlay();
    EXPECT_FALSE (jsonOverlay().isVisible());
    EXPECT_TRUE (editor->isTimerRunning (CorvessaEditor::refreshTimerId));

    ChordPreset preset;
    preset.progression = "E A";
    jsonOverlay().onApply (preset);
    jsonOverlay().onApplyMany ({ preset, preset });
    EXPECT_EQ (songOf (*processor), before);

    // Deleting touches only the library, so a follower may.
    library().onDelete (libraryFile ("Mine.json"));
    // Delete still works in this mode and removes the file.
    EXPECT_FALSE (libraryFile ("Mine.json").exists());
    // The timer is stopped before teardown.
    editor->stopTimer (CorvessaEditor::refreshTimerId);
}

//==== chord presets =================================================================================

TEST_F (ProjectWindowTest, ChordJsonOverlayShowsTheSongAndPausesTheRefresh)
{
    // The timer is running and a stale error is left on the overlay. Opening must clear the error
    // and pause the timer.
    useSong (song ({ { "Solo", "C G Am F" } }));
    editor->startTimer (CorvessaEditor::refreshTimerId, 33);
    jsonOverlay().showError ("left from last time");

    openJsonOverlay();
    EXPECT_TRUE (jsonOverlay().isVisible());
    // The overlay fills the whole window, and the component at the centre point is the overlay or
    // one of its children.
    EXPECT_EQ (jsonOverlay().getBounds(), juce::Rectangle<int> (0, 0, 600, 860));
    auto* inFront = probe->canvas().getComponentAt (300, 430);
    EXPECT_TRUE (inFront == &jsonOverlay() || jsonOverlay().isParentOf (inFront));
    EXPECT_FALSE (editor->isTimerRunning (CorvessaEditor::refreshTimerId));
    EXPECT_TRUE (jsonOverlay().getMessageLabel().getText().isEmpty());
    const auto one = velmar::JsonReader::parse (jsonOverlay().getJsonEditor().getText());
    // A song with a single section is shown as one JSON object. With several sections it becomes
    // an array, one entry per section in order.
    EXPECT_EQ (jsonText (one), jsonText (sectionToPortableJson (processor->getSections()[0])));

    // Dismissing resumes the refresh timer.
    jsonOverlay().dismiss();
    EXPECT_TRUE (editor->isTimerRunning (CorvessaEditor::refreshTimerId));

    useSong (song ({ { "A", "C G" }, { "B", "F G" }, { "C", "Am Em" } }));
    openJsonOverlay();
    const auto all = velmar::JsonReader::parse (jsonOverlay().getJsonEditor().getText());
    ASSERT_TRUE (all.isArray());
    ASSERT_EQ (all.size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (jsonText (all[i]), jsonText (sectionToPortableJson (processor->getSections()[(size_t) i])));

    // Escape in the field closes it the same way.
    EXPECT_TRUE (jsonOverlay().getJsonEditor().keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    // Escape is consumed by the editor field, but the overlay closes later, so the test pumps
    // until it is hidden.
    EXPECT_TRUE (pumpUntil ([this] { return ! jsonOverlay().isVisible(); }));
    EXPECT_TRUE (editor->isTimerRunning (CorvessaEditor::refreshTimerId));
    // The timer is stopped before teardown.
    editor->stopTimer (CorvessaEditor::refreshTimerId);
}

// A two-section song with the chord panel open. A single preset must replace the whole song.
TEST_F (ProjectWindowTest, APresetReplacesTheSongAsOneUndoStep)
{
    useSong (song ({ { "Verse", "Dm G C" }, { "Chorus", "F G Em Am" } }));
    const auto before = songOf (*processor);
    probe->textPanel().setVisible (true);
    const auto holdBefore = probe->holdUntil();

    openJsonOverlay();
    // The JSON has padding in the name and the progression, a root and a scale in one field, a
    // lower-case voicing and a bass octave of 9.
    jsonOverlay().getJsonEditor().setText (R"({"name": " Night ", "progression": " am f  c g", "scale": "D Whole Tone",
                                               "bpm": 92, "voicing": "jazz", "arrangement": {"bass_octave": 9}})");
    jsonOverlay().applyJsonText();

    EXPECT_FALSE (jsonOverlay().isVisible());
    // Applying closes the overlay and resumes the timer. The timer is then stopped so it cannot
    // change anything while the results are checked.
    EXPECT_TRUE (editor->isTimerRunning (CorvessaEditor::refreshTimerId));
    editor->stopTimer (CorvessaEditor::refreshTimerId);

    const auto sections = processor->getSections();
    ASSERT_EQ (sections.size(), 1u);
    const auto& section = sections[0];
    // The name is trimmed, and "D Whole Tone" splits into root "D" and scale "Whole Tone". 92
    // becomes "92 BPM", "jazz" becomes "Jazz" for both voicings, and 9 is stored as octave 4.
    EXPECT_EQ (section.name, "Night");
    EXPECT_EQ (section.progression, normaliseProgressionText ("am f  c g"));
    EXPECT_EQ (section.rootKey, "D");
    EXPECT_EQ (section.scale, "Whole Tone");
    EXPECT_EQ (section.suggestedBpm, "92 BPM");
    EXPECT_EQ (section.bassVoicing, "Jazz");
    EXPECT_EQ (section.bodyVoicing, "Jazz");
    EXPECT_EQ (section.bassOctave, 4);
    // The song now has one section, which is selected, shown in the row and made active. The chord
    // panel is closed.
    EXPECT_EQ (processor->getSelectedSectionViewIndex(), 0);
    EXPECT_EQ (processor->getProgression(), section.progression);
    EXPECT_EQ (namesOf (probe->sectionRow().sections), juce::StringArray ("Night"));
    EXPECT_EQ (probe->sectionRow().selectedIndex, 0);
    EXPECT_FALSE (probe->textPanel().isVisible());

    // A preset reports in the plain green and leaves the status hold exactly where it was.
    EXPECT_EQ (probe->status().getText(), "Status: JSON preset applied");
    EXPECT_EQ (probe->status().findColour (juce::Label::textColourId), Palette::green);
    EXPECT_EQ (probe->holdUntil(), holdBefore);
}

TEST_F (ProjectWindowTest, APaletteReplacesEverySectionAsOneUndoStep)
{
    // A single-section song that the palette must replace.
    useSong (song ({ { "Verse", "Dm G C" } }));
    const auto before = songOf (*processor);

    // Forty presets: the first two with scales whose roots are written in either case (a scale
    // without a root makes a song no project holds), the third without a name.
    juce::StringArray items;
    // An upper-case root. The next item has a lower-case root, which is kept as written.
    items.add (R"({"name": "First", "progression": "C G", "scale": "F# Lydian"})");
    items.add (R"({"name": "Second", "progression": "Am F", "scale": "a Pent. Minor"})");
    items.add (R"({"name": "", "progression": "E A"})");
    // Items 3 to 39 bring the total to 40. Only the first 32 become sections, the last being
    // "P31".
    for (int i = 3; i < 40; ++i)
        items.add ("{\"name\": \"P" + juce::String (i) + "\", \"progression\": \"D A\"}");

    openJsonOverlay();
    jsonOverlay().getJsonEditor().setText ("[" + items.joinIntoString (",\n") + "]");
    jsonOverlay().applyJsonText();
    editor->stopTimer (CorvessaEditor::refreshTimerId);

    const auto sections = processor->getSections();
    ASSERT_EQ (sections.size(), 32u);
    EXPECT_EQ (sections[0].rootKey, "F#");
    EXPECT_EQ (sections[0].scale, "Lydian");
    EXPECT_EQ (sections[1].rootKey, "a");
    EXPECT_EQ (sections[1].scale, "Pent. Minor");
    // The nameless preset still gets a non-empty name.
    EXPECT_FALSE (sections[2].name.trim().isEmpty());
    EXPECT_EQ (sections[31].name, "P31");
    // The first section is selected and its progression is the active one.
    EXPECT_EQ (processor->getSelectedSectionViewIndex(), 0);
    EXPECT_EQ (processor->getProgression(), "C G");
    EXPECT_EQ (probe->sectionRow().sections.size(), 32u);
    EXPECT_EQ (probe->sectionRow().selectedIndex, 0);
    EXPECT_EQ (probe->status().getText(), "Status: Section Palette imported");
    EXPECT_EQ (probe->status().findColour (juce::Label::textColourId), Palette::green);
}

TEST_F (ProjectWindowTest, APresetWhoseSongCouldNotBeSavedIsRefusedAtApply)
{
    useSong (song ({ { "Verse", "Dm G C" }, { "Chorus", "F G Em Am" } }));
    const auto before = songOf (*processor);
    const auto statusBefore = probe->status().getText();

    juce::StringArray chords;
    // 257 chords is enough to trip the "too many chords" check.
    for (int i = 0; i < 257; ++i)
        chords.add ("C");

    // Each text fails a different check, and the overlay must show its exact message. A nameless
    // preset is named "Custom" in the message. A 257-character name is reported by position, as
    // section 1.
    const struct { juce::String text, message; } cases[] = {
        { "{\"progression\": \"" + chords.joinIntoString (" ") + "\"}", "Section Custom contains too many chords." },
        { R"({"name": "Odd", "progression": "C q G"})", "Section Odd: invalid chord progression token: q" },
        { R"({"progression": "C G", "scale": "Dorian"})", "Scale must contain a root note and recognized scale name." },
        { R"({"progression": "C G", "scale": "C Nowhere"})", "Scale is not recognized by Corvessa." },
        { "{\"name\": \"" + juce::String::repeatedString ("n", 257) + "\", \"progression\": \"C\"}", "Section 1 has an invalid name." },
        // In a palette the first section the check refuses is named.
        { R"([{"name": "Fine", "progression": "C G"}, {"name": "Bad", "progression": "Am Xq7 F"}])",
          "Section Bad: invalid chord progression token: Xq7" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text.substring (0, 80));
        openJsonOverlay();
        jsonOverlay().getJsonEditor().setText (c.text);
        jsonOverlay().applyJsonText();

        // Nothing is applied: the song and its row keep both sections.
        EXPECT_EQ (songOf (*processor), before);
        EXPECT_EQ (namesOf (probe->sectionRow().sections), juce::StringArray ("Verse", "Chorus"));
        EXPECT_TRUE (jsonOverlay().isVisible());
        // The overlay stays open with the timer still paused. Both the message and the editor
        // outline turn red, and the typed text is kept for correction.
        EXPECT_FALSE (editor->isTimerRunning (CorvessaEditor::refreshTimerId));
        EXPECT_EQ (jsonOverlay().getMessageLabel().getText(), c.message);
        EXPECT_EQ (jsonOverlay().getMessageLabel().findColour (juce::Label::textColourId), Palette::red);
        EXPECT_EQ (jsonOverlay().getJsonEditor().findColour (juce::TextEditor::outlineColourId), Palette::red);
        EXPECT_EQ (jsonOverlay().getJsonEditor().getText(), c.text);
        // Errors go only to the overlay; the window status keeps its earlier text.
        EXPECT_EQ (probe->status().getText(), statusBefore);
        jsonOverlay().dismiss();
        // Dismissing restarts the timer, so it is stopped before the next case opens the overlay.
        editor->stopTimer (CorvessaEditor::refreshTimerId);
    }

    // What does pass the check is applied, and the song then saves.
    openJsonOverlay();
    // Both sections pass, including the scale "A Minor". The saved song afterwards shows that the
    // result is a valid project.
    jsonOverlay().getJsonEditor().setText (R"([{"name": "Fine", "progression": "C G"}, {"name": "Good", "progression": "Am F", "scale": "A Minor"}])");
    jsonOverlay().applyJsonText();
    editor->stopTimer (CorvessaEditor::refreshTimerId);
    EXPECT_FALSE (jsonOverlay().isVisible());
    EXPECT_EQ (namesOf (processor->getSections()), juce::StringArray ("Fine", "Good"));
    saveThroughOverlay ("Presets");
    expectStatus ("Status: Project saved - Presets", Palette::libraryGreen, 2000);
}

//==== pictures ======================================================================================

TEST_F (ProjectWindowTest, PicturesOfTheOverlaysInTheWindow)
{
    // Two sections with extended chords and a chord duration give the pictures realistic content.
    // Two saved projects fill the library list.
    useSong (song ({ { "A - Intro", "C:2 Am F G" }, { "B - Verse", "Dm7 G7 Cmaj7 A7" } }));
    saveThroughOverlay ("Night Drive", "Two sections in C");
    saveThroughOverlay ("Morning", "Sketch");
    showLibrary();
    // The layout runs before the snapshot so the overlay is drawn at its final bounds.
    probe->layout();

    // Renders the window with the library open, under the given name, and returns the image for
    // the pixel checks.
    auto image = corvessa::test::writeSnapshot (*editor, "window-project-library");
    const auto card = library().getCardBounds();
    // The card sits at fixed bounds. A point just inside its lower-left corner has the card's fill
    // colour, and its top 55 pixels contain title ink.
    EXPECT_EQ (card, juce::Rectangle<int> (40, 170, 520, 520));
    EXPECT_EQ (image.getPixelAt (card.getX() + 10, card.getBottom() - 10), Palette::mantle);
    EXPECT_TRUE (corvessa::test::hasInk (image, card.withHeight (55), Palette::base));   // the title

    library().close();
    openJsonOverlay();
    // The timer is stopped so no refresh repaints the window between opening the overlay and
    // taking the picture.
    editor->stopTimer (CorvessaEditor::refreshTimerId);
    image = corvessa::test::writeSnapshot (*editor, "window-chord-json");
    // Checks that the JSON editor's area contains ink against the mantle colour, which shows the
    // song's JSON was drawn.
    EXPECT_TRUE (corvessa::test::hasInk (image, jsonOverlay().getJsonEditor().getBounds(), Palette::mantle, 50));   // the song's JSON
}
