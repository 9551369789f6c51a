// A native file drag on a real X server: xdotool presses, moves and releases the mouse over a
// window of ours, the framework's drag runs to its end, and a drop target in another process
// (this executable again, see DropTargetProcess) reads the exact path back from the
// percent-encoded URI it receives.
#include "kit/clips/FileDragController.h"

#include "kit/clips/ClipsTestSupport.h"
#include "kit/KitTestSupport.h"
#include "support/OtherProgram.h"

#include <gtest/gtest.h>

#include <optional>

using velmar::FileDragController;

namespace
{
    const char* const dropFolderVariable = "CORVESSA_DROP_TARGET_FOLDER";
    const juce::Rectangle<int> sourceBounds { 100, 100, 200, 200 };
    const juce::Rectangle<int> targetBounds { 500, 100, 200, 200 };

    struct DragSource : juce::Component
    {
        FileDragController controller { {} };
        juce::File file;
        std::optional<FileDragController::Result> result;
        int ends = 0;

        void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::darkblue); }
        void mouseDown (const juce::MouseEvent&) override { controller.beginGesture(); }

        void mouseDrag (const juce::MouseEvent&) override
        {
            const auto r = controller.start (*this, [this] { return file; }, "Corvessa 1.3.4 All", [this] { ++ends; });

            if (! result.has_value())
                result = r;
        }
    };

    struct DropTarget : juce::Component, juce::FileDragAndDropTarget
    {
        juce::StringArray dropped;

        void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::darkgreen); }
        bool isInterestedInFileDrag (const juce::StringArray&) override { return true; }
        void filesDropped (const juce::StringArray& files, int, int) override { dropped = files; }
    };

    bool xdotool (const juce::StringArray& arguments)
    {
        juce::StringArray command ("xdotool");
        command.addArray (arguments);
        return corvessa::test::runOtherProgram (command) == 0;
    }

    void showAt (juce::Component& window, juce::Rectangle<int> bounds)
    {
        window.setBounds (bounds);
        window.addToDesktop (juce::ComponentPeer::windowIsTemporary);
        window.setVisible (true);
    }
} // namespace

// The drop target's side, run in a child process by the test below (disabled on its own): a
// drop target in the same process never sees the drag, because the framework's pointer grab
// reports the events to whichever of its own windows is under the pointer.
TEST (FileDragDisplay, DISABLED_DropTargetProcess)
{
    const auto* folderName = std::getenv (dropFolderVariable);
    ASSERT_NE (folderName, nullptr);
    const juce::File folder (folderName);

    juce::ScopedJuceInitialiser_GUI gui;
    DropTarget target;
    showAt (target, targetBounds);
    kittest::pumpMessagesFor (300);
    folder.getChildFile ("ready").create();

    kittest::pumpMessagesUntil ([&] { return ! target.dropped.isEmpty(); }, 20000);
    folder.getChildFile ("dropped.txt").replaceWithText (target.dropped.joinIntoString ("\n"));
    target.removeFromDesktop();
}

TEST (FileDragDisplay, ADragFromAWindowReachesItsEndAndDeliversTheExactPath)
{
    juce::ScopedJuceInitialiser_GUI gui;
    cliptest::TemporaryFolder folder;
    cliptest::ScopedEnvironment traceOn ("VELMAR_MIDI_DRAG_TRACE", "1");
    cliptest::ScopedEnvironment dropFolder (dropFolderVariable, folder.root.getFullPathName().toRawUTF8());

    DragSource source;
    source.file = folder.root.getChildFile ("Velmar MIDI Exports").getChildFile ("Verse 100%25 + Bass.mid");
    ASSERT_TRUE (source.file.create());
    ASSERT_TRUE (source.file.replaceWithText ("MThd-clip"));
    showAt (source, sourceBounds);

    corvessa::test::OtherProgram targetProcess (juce::StringArray {
        juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName(),
        "--gtest_filter=FileDragDisplay.DISABLED_DropTargetProcess", "--gtest_also_run_disabled_tests" });
    ASSERT_TRUE (targetProcess.started());
    ASSERT_TRUE (kittest::pumpMessagesUntil ([&] { return folder.root.getChildFile ("ready").exists(); }, 20000));

    const auto trace = cliptest::captureStandardError ([&]
    {
        const auto y = juce::String (sourceBounds.getCentreY());
        EXPECT_TRUE (xdotool ({ "mousemove", juce::String (sourceBounds.getCentreX()), y }));
        kittest::pumpMessagesFor (100);
        EXPECT_TRUE (xdotool ({ "mousedown", "1" }));
        kittest::pumpMessagesFor (100);

        for (const auto x : { 220, 260, 400, 560, 600, 610 })
        {
            EXPECT_TRUE (xdotool ({ "mousemove", juce::String (x), y }));
            kittest::pumpMessagesFor (100);
        }

        EXPECT_TRUE (xdotool ({ "mouseup", "1" }));
        kittest::pumpMessagesUntil ([&] { return source.ends > 0 && ! targetProcess.isRunning(); }, 20000);
    });

    targetProcess.kill();

    ASSERT_TRUE (source.result.has_value());
    EXPECT_EQ (*source.result, FileDragController::Result::started);
    EXPECT_EQ (source.ends, 1);
    EXPECT_EQ (folder.root.getChildFile ("dropped.txt").loadFileAsString(), source.file.getFullPathName());

    // A Debug build of the framework also logs the X errors of its own drag code here; only the
    // trace is ours to check.
    juce::StringArray lines;
    for (const auto& line : juce::StringArray::fromLines (trace.trim()))
        if (line.startsWith ("[Velmar MIDI drag]"))
            lines.add (line);

    const juce::String context = "[Velmar MIDI drag] Corvessa 1.3.4 All gesture=1: ";
    ASSERT_EQ (lines.size(), 4) << trace;
    EXPECT_TRUE (lines[0].startsWith (context + "build=")) << lines[0];
    EXPECT_TRUE (lines[0].endsWith (" peer=present file=" + source.file.getFullPathName() + " bytes=9")) << lines[0];
    EXPECT_EQ (lines[1], context + "argument=" + source.file.getFullPathName());
    EXPECT_EQ (lines[2], context + "native start=true");
    EXPECT_EQ (lines[3], context + "native operation ended (import outcome unknown)");

    source.removeFromDesktop();
}
