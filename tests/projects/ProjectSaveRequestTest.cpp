/*
 * Tests that a ProjectSaveRequest, built by make from a target file, a project, a name and a
 * description and then run by perform, writes the project envelope, reports status and overlay
 * text, and updates the caller's current file path and hash. make notes whether the target
 * existed. perform refuses when the file on disk no longer matches what the caller or the request
 * knew, because another program created, rewrote or removed it. The fixture's currentFile and
 * currentHash carry over between saves in one test, so a second save sees the first one's result.
 * Tests clear them to act as a window that does not own the file.
 */
#include "projects/ProjectSaveRequest.h"

#include "projects/ProjectFileDocument.h"
#include "projects/ProjectLibraryStorage.h"

#include "ProjectTestSupport.h"
#include "support/HostileFiles.h"

#include <csignal>
#include <sys/resource.h>

using namespace projecttest;

namespace
{
    struct ProjectSaveRequestTest : ::testing::Test
    {
        // gtest builds a new fixture for each test, so each test gets its own ScratchFolder.
        ScratchFolder folder;
        // What the caller knows of its open project: perform reads both to judge outside changes
        // and sets them after a save succeeds.
        juce::String currentFile, currentHash;

        // Makes and performs in one step, so whether the target exists is taken at the moment of
        // the call; tests that need a gap between make and perform build the request themselves.
        ProjectLibraryReport save (const juce::File& target, const juce::String& name, const juce::String& description = {},
                                   const juce::var& project = makeProject())
        {
            return ProjectSaveRequest::make (target, project, name, description).perform (currentFile, currentHash);
        }

        static juce::var readBack (const juce::File& file) { return juce::JSON::parse (file.loadFileAsString()); }

        // Every refusal caused by an outside change shows as an error held for 4000 ms, against
        // 2000 ms for a save or a failed write.
        void expectRefused (const ProjectLibraryReport& report, const char* status, const char* overlay)
        {
            EXPECT_FALSE (report.succeeded);
            EXPECT_EQ (report.status, status);
            EXPECT_EQ (report.overlayMessage, overlay);
            EXPECT_TRUE (report.overlayIsError);
            EXPECT_EQ (report.holdMs, 4000);
        }
    };
} // namespace

TEST_F (ProjectSaveRequestTest, FirstSaveWritesTheEnvelope)
{
    const auto target = folder / "My Song.json";
    // Name and description carry surrounding spaces; the report and the document hold the trimmed
    // "My Song" and "first take".
    const auto report = save (target, " My Song ", " first take ", makeProject ({ "Intro", "Verse" }));

    EXPECT_TRUE (report.succeeded);
    EXPECT_EQ (report.status, "Status: Project saved - My Song");
    EXPECT_EQ (report.overlayMessage, "Saved: My Song");
    EXPECT_FALSE (report.overlayIsError);
    EXPECT_EQ (report.holdMs, 2000);

    const auto text = target.loadFileAsString();
    // The written text holds neither a carriage return nor a line feed.
    EXPECT_FALSE (text.containsAnyOf ("\r\n"));
    EXPECT_FALSE (text.startsWith ("\xef\xbb\xbf"));

    const auto document = readBack (target);
    EXPECT_TRUE (validateProjectFile (document).wasOk());
    EXPECT_EQ (document["name"].toString(), "My Song");
    EXPECT_EQ (document["description"].toString(), "first take");
    // The generated id is stored in lower case: it must equal its own lower-case form.
    EXPECT_EQ (document["projectId"].toString(), document["projectId"].toString().toLowerCase());
    EXPECT_EQ (juce::JSON::toString (document["project"], true), juce::JSON::toString (makeProject ({ "Intro", "Verse" }), true));

    // After a save, the current file is the target's full path and the hash is that of the bytes
    // now on disk, so the next save of this file is not taken for an outside change.
    EXPECT_EQ (currentFile, target.getFullPathName());
    EXPECT_EQ (currentHash, hashFileContents (target));
}

TEST_F (ProjectSaveRequestTest, OverwriteKeepsTheProjectId)
{
    const auto target = folder / "My Song.json";
    ASSERT_TRUE (save (target, "My Song").succeeded);
    const auto id = readBack (target)["projectId"].toString();

    // Same file, with the name spelled in other case: the report says overwritten, the first id
    // stays and the name takes the new spelling.
    const auto report = save (target, "my song", "second");
    EXPECT_EQ (report.status, "Status: Project overwritten - my song");
    EXPECT_EQ (report.overlayMessage, "Overwritten: my song");
    EXPECT_EQ (readBack (target)["projectId"].toString(), id);
    EXPECT_EQ (readBack (target)["name"].toString(), "my song");

    // A file without a usable id gets a new one.
    writeFile (target, R"({"format": "velmar-plugin-project", "version": 2, "projectId": "x"})");
    // With currentFile cleared, the target is not the open project; otherwise the hand-written
    // file would not match currentHash and would be refused as changed outside.
    currentFile.clear();
    ASSERT_TRUE (save (target, "My Song").succeeded);
    // "x" is no valid id, so the save writes a fresh one that differs from the first.
    EXPECT_TRUE (isValidProjectId (readBack (target)["projectId"].toString()));
    EXPECT_NE (readBack (target)["projectId"].toString(), id);
}

TEST_F (ProjectSaveRequestTest, CurrentFileChangedOrDeletedOutsideIsRefused)
{
    const auto target = folder / "Song.json";
    ASSERT_TRUE (save (target, "Song").succeeded);

    // Another program rewrites the file, even with the same content.
    const auto copy = folder / "copy.bin";
    // The copy gets a trailing space and another program puts it in place, so the target no longer
    // matches currentHash.
    ASSERT_TRUE (target.copyFileTo (copy));
    writeFile (copy, target.loadFileAsString() + " ");
    copyWithOtherProgram (copy, target);
    const auto rewritten = target.loadFileAsString();

    expectRefused (save (target, "Song"), "Status: Project changed outside Corvessa",
                   "Project changed outside Corvessa. Reload it before saving.");
    // The refused save leaves the other program's version as it was.
    EXPECT_EQ (target.loadFileAsString(), rewritten);

    removeWithOtherProgram (target);
    expectRefused (save (target, "Song"), "Status: Project was deleted outside Corvessa",
                   "Project was deleted outside Corvessa. Reload or save with a new name.");
    EXPECT_FALSE (target.exists());

    // Knowing the file as it is now (as a reload does) clears the refusal.
    copyWithOtherProgram (copy, target);
    // currentFile still names the target from the first save, so only the hash needs to be brought
    // up to date.
    currentHash = hashFileContents (target);
    EXPECT_TRUE (save (target, "Song").succeeded);
}

TEST_F (ProjectSaveRequestTest, FileAppearingBeforeTheSaveRunsIsRefused)
{
    const auto target = folder / "New.json";
    // Made while New.json is absent, so perform expects to create the file rather than replace
    // one.
    const auto request = ProjectSaveRequest::make (target, makeProject(), "New", {});
    EXPECT_FALSE (request.targetExisted);

    const auto other = folder / "other.bin";
    writeFile (other, "{\"name\": \"Theirs\"}");
    copyWithOtherProgram (other, target);

    // The file that appeared in between is refused with its own status, and nothing is written
    // over it.
    expectRefused (request.perform (currentFile, currentHash), "Status: Project file appeared outside Corvessa",
                   "A project with this name was created outside Corvessa. Choose another name.");
    EXPECT_EQ (target.loadFileAsString(), other.loadFileAsString());
    // Nothing was saved, so the caller's current file stays empty.
    EXPECT_TRUE (currentFile.isEmpty());
}

TEST_F (ProjectSaveRequestTest, ConfirmedOverwriteOfAFileRewrittenMeanwhileIsRefused)
{
    // Another project's file, not this window's: the user is asked, and meanwhile another
    // program writes over it. What they agreed to replace is gone, so nothing is written.
    const auto target = folder / "Theirs.json";
    // Clearing both values after the save leaves the file with no open project, as with another
    // window's file.
    ASSERT_TRUE (save (target, "Theirs").succeeded);
    currentFile.clear();
    currentHash.clear();

    // The file exists when the request is made, as when the user is asked; perform refuses if the
    // file has changed or gone since.
    const auto request = ProjectSaveRequest::make (target, makeProject(), "Theirs", {});
    EXPECT_TRUE (request.targetExisted);

    const auto newer = folder / "newer.bin";
    writeFile (newer, "{\"name\": \"Theirs\", \"edited\": true}");
    copyWithOtherProgram (newer, target);

    expectRefused (request.perform (currentFile, currentHash), "Status: Project changed outside Corvessa",
                   "Project changed outside Corvessa. Reload it before saving.");
    EXPECT_EQ (target.loadFileAsString(), newer.loadFileAsString());

    // Removed meanwhile: refused as well, nothing is recreated.
    const auto again = ProjectSaveRequest::make (target, makeProject(), "Theirs", {});
    // again was made while the newer file existed, and that file is removed before perform runs.
    removeWithOtherProgram (target);
    expectRefused (again.perform (currentFile, currentHash), "Status: Project was deleted outside Corvessa",
                   "Project was deleted outside Corvessa. Reload or save with a new name.");
    EXPECT_FALSE (target.exists());

    // Unchanged since the question: the overwrite goes ahead.
    copyWithOtherProgram (newer, target);
    // A fresh request is made after the copy, so the file is unchanged between make and perform.
    EXPECT_TRUE (ProjectSaveRequest::make (target, makeProject(), "Theirs", {}).perform (currentFile, currentHash).succeeded);
}

TEST_F (ProjectSaveRequestTest, WriteFailureIsReported)
{
    const auto before = (folder / "Kept.json").getFullPathName();
    // A different path stands in currentFile, to show that a failed save leaves it as it was.
    currentFile = before;

    // The folder the file should go into is missing, so nothing can be written.
    const auto report = ProjectSaveRequest::make ((folder / "missing").getChildFile ("x.json"), makeProject(), "X", {})
                            .perform (currentFile, currentHash);
    EXPECT_FALSE (report.succeeded);
    EXPECT_EQ (report.status, "Status: Could not save project");
    EXPECT_EQ (report.overlayMessage, "Could not save project");
    EXPECT_TRUE (report.overlayIsError);
    // A failed write holds for 2000 ms like a save, not the 4000 ms of a refusal.
    EXPECT_EQ (report.holdMs, 2000);
    EXPECT_EQ (currentFile, before);
}

TEST_F (ProjectSaveRequestTest, AFailedWriteKeepsTheOldFile)
{
    const auto target = folder / "Song.json";
    ASSERT_TRUE (save (target, "Song").succeeded);
    const auto before = target.loadFileAsString();

    // The system refuses every byte past the first 64 of a file, as a full disk would.
    const auto oldHandler = std::signal (SIGXFSZ, SIG_IGN);
    // The old limits are kept so they can be restored right after the save.
    rlimit old {};
    ASSERT_EQ (getrlimit (RLIMIT_FSIZE, &old), 0);
    rlimit tight = old;
    // Only the soft limit is lowered, to 64 bytes. With SIGXFSZ ignored, a write past it fails
    // instead of ending the process.
    tight.rlim_cur = 64;
    ASSERT_EQ (setrlimit (RLIMIT_FSIZE, &tight), 0);

    // The long description makes the envelope larger than 64 bytes, so the write must fail.
    const auto report = save (target, "Song", "a description long enough to pass the limit");

    // Restored before any check, so the remaining checks and later tests run without the limit.
    setrlimit (RLIMIT_FSIZE, &old);
    std::signal (SIGXFSZ, oldHandler);

    EXPECT_FALSE (report.succeeded);
    EXPECT_EQ (report.status, "Status: Could not save project");
    EXPECT_EQ (target.loadFileAsString(), before);
    // The first count skips hidden files and the second includes them; both being 1 means no
    // hidden temporary was left either.
    EXPECT_EQ (folder.get().getNumberOfChildFiles (juce::File::findFiles | juce::File::ignoreHiddenFiles, "*"), 1);
    EXPECT_EQ (folder.get().getNumberOfChildFiles (juce::File::findFiles, "*"), 1);   // no temporary left
}

TEST_F (ProjectSaveRequestTest, ASaveUnderALinkToTheEndlessZeroDeviceEndsAndReplacesOnlyTheLink)
{
    const auto target = folder / "Zero.json";
    // The link points at a device that yields zeros without end, and the user has already agreed
    // to overwrite it.
    ASSERT_TRUE (juce::File ("/dev/zero").createSymbolicLink (target, true));

    // Asked about the existing file, the user agreed to overwrite it.
    ProjectLibraryReport report;
    // Reading through the link would never end, so the save is bounded at 10 seconds.
    EXPECT_TRUE (corvessa::test::returnsWithin (10000, [&]
    {
        report = ProjectSaveRequest::make (target, makeProject(), "Zero", {}).perform (currentFile, currentHash);
    })) << "the save read the device without end";

    EXPECT_TRUE (report.succeeded) << report.status;
    // The link itself is replaced by a regular file holding a valid envelope.
    EXPECT_FALSE (target.isSymbolicLink());
    EXPECT_TRUE (validateProjectFile (readBack (target)).wasOk());
    EXPECT_EQ (currentHash, hashFileContents (target));
}
