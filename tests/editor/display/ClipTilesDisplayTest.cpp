// The clip tiles' menu on a real display: a right click on a tile opens "Copy" and "Save to
// Disk" inside the window; Copy puts the clip on the system clipboard, where another program
// reads it, and Save to Disk writes it where the save dialog is answered.
#include "../EditorFixture.h"

#include "kit/clips/FileUri.h"
#include "support/ComponentSearch.h"
#include "support/OtherProgram.h"

using corvessa::test::findChild;
using corvessa::test::findOnDesktop;

namespace
{
// Runs a command to its end while this process serves its messages (it owns the clipboard).
juce::String runWhilePumping (const juce::StringArray& command, int timeoutMs = 10000)
{
    corvessa::test::OtherProgram process (command, true);
    if (! process.started())
        return "<could not start " + command[0] + ">";
    if (! process.waitForEnd (timeoutMs))
        return "<" + command[0] + " did not finish>";
    return process.output();
}
} // namespace

class ClipTilesDisplayTest : public EditorTest
{
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        ::setenv ("TMPDIR", home.getChildFile ("tmp").getFullPathName().toRawUTF8(), 1);
        ASSERT_TRUE (home.getChildFile ("tmp").createDirectory());

        processor->setSections (song ({ { "Verse", "C Am F G" } }), true);
        processor->setSelectedSectionViewIndex (0);
        processor->setWorkingSection (processor->getSections()[0]);
        waitForCompile();
        editor->syncControlsFromProcessor (true);
        probe->tick();

        showOnDesktop();
    }

    void TearDown() override
    {
        editor->removeFromDesktop();
        EditorTest::TearDown();
        ::unsetenv ("TMPDIR");
    }

    // A right click on the tile, as the user gives it, and the menu item picked by its keys.
    void pickFromClipMenu (const juce::String& tileName, int item)
    {
        // A busy X server may lose the first click of a window just shown: click again.
        const auto centre = probe->find (tileName)->getScreenBounds().getCentre();
        for (int attempt = 0; attempt < 3 && juce::Component::getCurrentlyModalComponent() == nullptr; ++attempt)
        {
            runWhilePumping ({ "xdotool", "mousemove", juce::String (centre.x), juce::String (centre.y) });
            runWhilePumping ({ "xdotool", "click", "3" });
            pumpUntil ([] { return juce::Component::getCurrentlyModalComponent() != nullptr; }, 3000);
        }
        ASSERT_NE (juce::Component::getCurrentlyModalComponent(), nullptr);
        auto* menu = juce::Component::getCurrentlyModalComponent();
        EXPECT_TRUE (editor->getScreenBounds().contains (menu->getScreenBounds())) << menu->getScreenBounds().toString();

        for (int i = 0; i < item; ++i)
            menu->keyPressed (juce::KeyPress (juce::KeyPress::downKey));
        menu->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        pumpUntil ([] { return juce::Component::getCurrentlyModalComponent() == nullptr; });
    }

    juce::File home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
};

namespace
{
// Counts the presses that reach a component, whatever the component makes of them.
struct PressCounter : juce::MouseListener
{
    int presses = 0;
    void mouseDown (const juce::MouseEvent&) override { ++presses; }
};
} // namespace

TEST_F (ClipTilesDisplayTest, CopyPutsTheClipOnTheSystemClipboard)
{
    pickFromClipMenu ("tile Bass", 1);
    ASSERT_TRUE (pumpUntil ([this] { return probe->status().getText().contains ("clipboard"); }));
    EXPECT_EQ (probe->status().getText(), "Status: Bass MIDI file copied to clipboard.");

    const auto uriList = runWhilePumping ({ "xclip", "-selection", "clipboard", "-t", "text/uri-list", "-o" }).trim();
    ASSERT_TRUE (uriList.startsWith ("file://")) << uriList;
    const auto folders = home.getChildFile ("tmp/Velmar MIDI Exports/Corvessa").findChildFiles (juce::File::findDirectories, false);
    ASSERT_EQ (folders.size(), 1);
    const auto clip = folders[0].getChildFile ("Verse - Bass.mid");
    EXPECT_EQ (uriList, velmar::fileUri (clip));
    EXPECT_TRUE (clip.loadFileAsString().startsWith ("MThd"));
}

TEST_F (ClipTilesDisplayTest, SaveToDiskWritesTheClipWhereTheDialogSays)
{
    pickFromClipMenu ("tile Body", 2);

    juce::FileChooserDialogBox* chooser = nullptr;
    ASSERT_TRUE (pumpUntil ([&] { return (chooser = findOnDesktop<juce::FileChooserDialogBox>()) != nullptr; }));
    auto* browser = findChild<juce::FileBrowserComponent> (*chooser);
    ASSERT_NE (browser, nullptr);
    EXPECT_EQ (browser->getSelectedFile (0).getFileName(), "Corvessa-Verse - Body.mid");

    browser->setFileName ("Body clip");
    chooser->exitModalState (1);

    const auto saved = browser->getRoot().getChildFile ("Body clip.mid");
    ASSERT_TRUE (pumpUntil ([this] { return probe->status().getText().contains ("saved"); }));
    EXPECT_EQ (probe->status().getText(), "Status: Body MIDI saved to " + saved.getFullPathName());

    const auto folders = home.getChildFile ("tmp/Velmar MIDI Exports/Corvessa").findChildFiles (juce::File::findDirectories, false);
    ASSERT_EQ (folders.size(), 1);
    juce::MemoryBlock clip, written;
    ASSERT_TRUE (folders[0].getChildFile ("Verse - Body.mid").loadFileAsData (clip));
    ASSERT_TRUE (saved.loadFileAsData (written));
    EXPECT_EQ (written, clip);
    EXPECT_TRUE (pumpUntil ([] { return findOnDesktop<juce::FileChooserDialogBox>() == nullptr; }));
}

// A right click on a disabled tile, as the user gives it, opens no menu: a Shimmer tile without
// Shimmer notes, and every tile of a follower's window.
TEST_F (ClipTilesDisplayTest, ARightClickOnADisabledTileOpensNoMenu)
{
    std::unique_ptr<CorvessaProcessor> leader;

    const struct
    {
        const char* name;
        std::function<void()> arrange;
        std::vector<const char*> disabledTiles;
    } cases[] = {
        { "Shimmer style Off", [this]
          {
              auto sections = processor->getSections();
              sections[0].arrangeShimmerColorNotesEnabled = false;
              sections[0].arrangeShimmerTopNoteEnabled = false;
              processor->setSections (sections, true);
              processor->setWorkingSection (sections[0]);
              waitForCompile();
              editor->syncControlsFromProcessor (true);
          }, { "tile Shimmer" } },
        { "a follower", [this, &leader]
          {
              leader = std::make_unique<CorvessaProcessor>();
              leader->setSections (song ({ { "Chorus", "C Am F G" } }), true);
              ASSERT_TRUE (leader->setSyncMode (1));
              probe->requestSyncMode (2, false);
              waitForCompile();
              probe->tick();
          }, { "DragMIDI", "tile Bass", "tile Body", "tile Shimmer" } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        c.arrange();

        for (auto* name : c.disabledTiles)
        {
            auto& tile = *probe->find (name);
            ASSERT_FALSE (tile.isEnabled()) << name;

            PressCounter counter;
            tile.addMouseListener (&counter, false);
            probe->status().setText ("unchanged", juce::dontSendNotification);

            // A busy X server may lose a click; a disabled tile can take another one.
            const auto centre = tile.getScreenBounds().getCentre();
            for (int attempt = 0; attempt < 3 && counter.presses == 0; ++attempt)
            {
                runWhilePumping ({ "xdotool", "mousemove", juce::String (centre.x), juce::String (centre.y), "click", "3" });
                pumpUntil ([&counter] { return counter.presses > 0; }, 3000);
            }
            ASSERT_GT (counter.presses, 0) << name;

            // The menu would have opened during the press.
            EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr) << name;
            juce::PopupMenu::dismissAllActiveMenus();
            pumpUntil ([] { return juce::Component::getCurrentlyModalComponent() == nullptr; });
            EXPECT_EQ (probe->status().getText(), "unchanged") << name;
            tile.removeMouseListener (&counter);
        }
    }

    probe->requestSyncMode (0, false);
    leader.reset();
}
