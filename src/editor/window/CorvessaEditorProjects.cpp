// The window's side of the project library, the chord-preset overlay and the support snapshot.
// All file work runs here on the message thread, synchronously; the arrangement changes only
// through the processor's export, validate and apply services.
#include "editor/window/CorvessaEditor.h"

#include "editor/EditorClock.h"
#include "editor/look/Palette.h"
#include "kit/json/JsonWriter.h"
#include "processor/CorvessaProcessor.h"
#include "processor/state/PortableProject.h"
#include "projects/ChordPreset.h"
#include "projects/FolderOpener.h"
#include "projects/ProjectLibraryActions.h"
#include "projects/ProjectLibraryStorage.h"
#include "projects/ProjectSaveRequest.h"

namespace
{
// Each call rereads the library folder from disk, so every refresh below reflects the files as
// they are now.
std::vector<ProjectLibraryEntry> listLibrary()
{
    return makeProjectLibraryEntries (listProjectFiles (getProjectLibraryFolder()));
}
} // namespace

//==== project library ===============================================================================

void CorvessaEditor::showProjectLibrary()
{
    // A sync follower cannot open the library.
    if (isSyncFollower())
        return;

    const juce::File current (currentProjectFile);

    // The current project's entry is preselected only when its file still exists; otherwise the
    // list opens with nothing chosen.
    if (current.existsAsFile())
        projectLibrary.setEntriesAndSelect (listLibrary(), current);
    else
        projectLibrary.setEntries (listLibrary());

    layoutContent();
}

void CorvessaEditor::onProjectSave (const juce::String& name, const juce::String& description)
{
    saveLibraryProject (name, description);
}

void CorvessaEditor::onProjectLoad (const juce::File& file)
{
    loadLibraryProject (file);
}

void CorvessaEditor::onProjectDelete (const juce::File& file)
{
    deleteLibraryProject (file);
}

void CorvessaEditor::saveLibraryProject (const juce::String& name, const juce::String& description)
{
    const auto trimmed = name.trim();

    // A name whose derived file stem is empty is refused before any folder is created.
    if (makeProjectFileStem (trimmed).isEmpty())
    {
        showLibraryReport (ProjectLibraryReport::failure ("Status: Project name required", "Project name required"));
        return;
    }

    const auto folder = getProjectLibraryFolder();

    // A missing library folder is created on demand. Failure to create it ends the save with a
    // report.
    if (! folder.isDirectory() && ! folder.createDirectory())
    {
        showLibraryReport (ProjectLibraryReport::failure ("Status: Could not create project folder",
                                                          "Could not create project folder"));
        return;
    }

    // The target comes from the library folder, the trimmed name and the current project file.
    // Passing true asks before overwriting an existing file.
    saveProjectToFile (trimmed, description, chooseProjectSaveTarget (folder, trimmed, juce::File (currentProjectFile)), true);
}

void CorvessaEditor::saveProjectToFile (const juce::String& name, const juce::String& description,
                                        const juce::File& target, bool askOverwrite)
{
    const auto trimmedName = name.trim();

    // The name is checked again here because this method can also be called with an explicit
    // target.
    if (trimmedName.isEmpty())
    {
        showLibraryReport (ProjectLibraryReport::failure ("Status: Project name required", "Project name required"));
        return;
    }

    const auto folder = target.getParentDirectory();

    if (! folder.isDirectory() && ! folder.createDirectory())
    {
        showLibraryReport (ProjectLibraryReport::failure ("Status: Could not create project folder",
                                                          "Could not create project folder"));
        return;
    }

    // The live state is exported and validated before anything is written, so a project that fails
    // validation never reaches disk.
    const auto project = processor.exportPortableProject();
    const auto check = processor.validatePortableProject (project);

    if (check.failed())
    {
        showLibraryReport (ProjectLibraryReport::failure ("Status: Current project is invalid",
                                                          "Current project is invalid: " + check.getErrorMessage()));
        return;
    }

    const auto request = ProjectSaveRequest::make (target, project, trimmedName, description);

    // The overlay owns the pending action and the window owns the overlay, so the action never
    // outlives the window.
    if (askOverwrite && target.exists())
        projectLibrary.askOverwrite (trimmedName, [this, request] { performProjectSave (request); });
    else
        performProjectSave (request);
}

void CorvessaEditor::performProjectSave (const ProjectSaveRequest& request)
{
    // The report's succeeded flag decides whether the list is rebuilt with the saved file
    // selected.
    const auto report = request.perform (currentProjectFile, currentProjectHash);
    showLibraryReport (report);

    if (report.succeeded)
        projectLibrary.replaceEntriesSelecting (listLibrary(), request.target);
}

void CorvessaEditor::loadLibraryProject (const juce::File& file)
{
    if (isSyncFollower())
        return;

    // A read that fails shows the loader's own failure report unchanged.
    const auto loaded = readProjectFileForLoading (file);

    if (! loaded.ok)
    {
        showLibraryReport (loaded.failure);
        return;
    }

    // The project is validated before a history step begins. An invalid file therefore leaves both
    // the song and the undo history as they were.
    if (processor.validatePortableProject (loaded.project).failed())
    {
        showLibraryReport (ProjectLibraryReport::failure ("Status: Project data is invalid"));
        return;
    }

    // The history step begins just before the apply, so loading a project becomes one undo step.
    beginSectionHistoryStep();

    if (processor.applyPortableProject (loaded.project).failed())
    {
        showLibraryReport (ProjectLibraryReport::failure ("Status: Could not apply project"));
        return;
    }

    // The path and hash are remembered only after the apply has succeeded.
    currentProjectFile = file.getFullPathName();
    currentProjectHash = loaded.hash;
    // The window made this change itself: it is no outside edit to announce.
    lastExternalEditCount = (juce::int64) processor.getExternalEditCounter();
    closeChordEditing();
    // The controls are resynced from the new state while keeping the history step begun above,
    // which is then committed.
    syncControlsKeepingHistory (true);
    commitSectionHistory();

    layoutContent();
    showLibraryReport (ProjectLibraryReport::success ("Status: Project loaded - " + loaded.name));
}

void CorvessaEditor::deleteLibraryProject (const juce::File& file)
{
    // The current project's path and hash go to the delete helper along with the file. On success,
    // the list is rebuilt but keeps its selection.
    const auto report = deleteProjectFile (file, currentProjectFile, currentProjectHash);
    showLibraryReport (report);

    if (report.succeeded)
        projectLibrary.replaceEntriesKeepingSelection (listLibrary());
}

void CorvessaEditor::onOpenProjectsFolder()
{
    const auto folder = getProjectLibraryFolder();

    // The result of createDirectory is not checked here; the isDirectory test below covers both a
    // missing folder and one that could not be made.
    if (! folder.isDirectory())
        folder.createDirectory();

    // A file manager that cannot be started is reported like a folder that cannot be made.
    if (! folder.isDirectory() || ! openFolderInFileManager (folder))
        projectLibrary.showMessage ("Could not open project folder.", true);
}

void CorvessaEditor::showLibraryReport (const ProjectLibraryReport& report)
{
    setStatus (report.status, report.succeeded ? Palette::libraryGreen : Palette::libraryOrange);
    // The status stays on screen for the report's holdMs: updateGenerationStatus and
    // refreshHelpButton leave it alone until isStatusHoldOver turns true.
    statusHoldUntilMs = EditorClock::now() + (juce::uint32) report.holdMs;

    // The overlay shows a message only when the report carries one.
    if (report.overlayMessage.isNotEmpty())
        projectLibrary.showMessage (report.overlayMessage, report.overlayIsError);
}

//==== support snapshot ==============================================================================

juce::String CorvessaEditor::makeSupportProjectSnapshot()
{
    const auto project = processor.exportPortableProject();

    // An invalid project gives an empty snapshot string instead of partial text.
    if (processor.validatePortableProject (project).failed())
        return {};

    return makeSupportSnapshotText (project, juce::File (currentProjectFile));
}

juce::String CorvessaEditor::onSupportSnapshot()
{
    return makeSupportProjectSnapshot();
}

//==== chord presets =================================================================================

void CorvessaEditor::openChordJsonOverlay()
{
    if (isSyncFollower() || chordJsonOverlay == nullptr)
        return;

    const auto sections = processor.getSections();
    juce::var shown;

    // With fewer than two sections, one section object is shown: the selected row's section if its
    // index is in range, otherwise the working section. With two or more, all are shown as an
    // array, so three sections give a JSON array of three.
    if (sections.size() < 2)
    {
        auto section = processor.getWorkingSection();
        const auto active = sectionRow.selectedIndex;

        if (active >= 0 && active < (int) sections.size())
            section = sections[(size_t) active];

        shown = sectionToPortableJson (section);
    }
    else
    {
        juce::Array<juce::var> all;
        for (const auto& section : sections)
            all.add (sectionToPortableJson (section));
        shown = all;
    }

    // The refresh pauses while the overlay is open; every way of closing it starts it again.
    stopTimer (refreshTimerId);
    // The overlay covers the window's whole logical area.
    chordJsonOverlay->setBounds (0, 0, logicalWidth, logicalHeight);
    chordJsonOverlay->setJsonText (velmar::JsonWriter::toString (shown));
    chordJsonOverlay->setVisible (true);

    if (chordJsonOverlay->getJsonEditor().isShowing())
        chordJsonOverlay->getJsonEditor().grabKeyboardFocus();

    // The layout raises it over everything else.
    layoutContent();
}

juce::Result CorvessaEditor::checkChordPresetSong (const SectionList& song) const
{
    // The project a save would export once the song is in place, checked now: a song that no
    // project can hold is refused before it replaces the one that can be saved.
    PersistentState state;
    // Only the song, a selected index of 0 and the current playback mode are set. Every other
    // field of the state keeps its default for the check.
    state.Sections = song;
    state.selectedSectionViewIndex = 0;
    state.sectionPlaybackMode = processor.getSectionPlaybackMode();
    return processor.validatePortableProject (stateToPortableProject (state));
}

void CorvessaEditor::applyChordPreset (const ChordPreset& preset)
{
    if (isSyncFollower())
        return;

    beginSectionHistoryStep();
    // The whole song is replaced by the one section built from the preset, and index 0 is
    // selected.
    putSections ({ makeChordPresetSection (preset) }, 0);
    closeChordEditing();
    syncControlsKeepingHistory (true);
    commitSectionHistory();

    setStatus ("Status: JSON preset applied", Palette::green);
}

void CorvessaEditor::importSectionPalette (const std::vector<ChordPreset>& presets)
{
    if (isSyncFollower())
        return;

    beginSectionHistoryStep();

    const auto sections = makeSectionPalette (presets);
    // An empty palette clears the song directly through the processor. The section row is updated
    // by hand here because putSections is not used in this branch.
    if (sections.empty())
    {
        processor.setSections (sections, true);
        sectionRow.sections = sections;
        sectionRow.repaint();
    }
    else
    {
        putSections (sections, 0);
    }

    closeChordEditing();
    // The controls are synced keeping the history step only when the palette produced sections; an
    // empty palette passes false.
    syncControlsKeepingHistory (! sections.empty());
    commitSectionHistory();

    setStatus ("Status: Section Palette imported", Palette::green);
}
