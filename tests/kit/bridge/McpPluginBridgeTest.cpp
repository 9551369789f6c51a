/*
 * Exercises McpPluginBridge against the real user data folder: id minting, creating and removing
 * its per-instance folder with requests and responses subfolders, refusing incomplete callback
 * sets, deferred and retried initialisation, and the presence file it writes. The first fixture
 * only brings up JUCE, so a bridge built in a test body is built on the message thread and
 * prepares its folder at once. BridgePresenceTest instead drives the bridge through start(),
 * tick() and a clockMs the test sets, so presence rewrites, revisions and retry delays are checked
 * at exact millisecond boundaries. A standalone test pins down the canonical JSON form whose hash
 * becomes contentRevision.
 */
#include "kit/bridge/McpPluginBridge.h"

#include "kit/platform/UserDataPaths.h"

#include "kit/KitTestSupport.h"
#include "kit/bridge/BridgeTestSupport.h"

#include <juce_cryptography/juce_cryptography.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sys/stat.h>
#include <thread>

namespace
{
using Bridge = velmar::McpPluginBridge;

// Every callback is set to a trivial success, so each test can clear exactly the ones it wants
// refused; exportJson returns an empty DynamicObject because the bridge rejects exports that are
// not objects.
Bridge::Config completeConfig()
{
    Bridge::Config config;
    config.exportJson = [] { return juce::var (new juce::DynamicObject()); };
    config.validateJson = [] (const juce::var&) { return juce::Result::ok(); };
    config.applyJson = [] (const juce::var&) { return juce::Result::ok(); };
    config.describe = [] { return Bridge::Description {}; };
    return config;
}

// Parent of every instance folder; each bridge's folder is expected at this path plus its instance
// id, beside other instances' folders that it must leave alone.
juce::File instancesRoot()
{
    return velmar::getUserApplicationDataFile ("VELMAR/MCP/bridge/v1/instances");
}

// Each test gets a fresh JUCE GUI initialisation, torn down with the fixture.
class McpPluginBridgeTest : public ::testing::Test
{
protected:
    // The test thread is the message thread.
    juce::ScopedJuceInitialiser_GUI juce;
};
} // namespace

// Checks the random UUID shape: 36 characters, dashes at indices 8, 13, 18 and 23, lower-case hex
// everywhere else, and version digit 4 at index 14. Two bridges must also differ.
TEST_F (McpPluginBridgeTest, MintsALowerCaseDashedVersionFourIdPerBridge)
{
    Bridge first (completeConfig());
    Bridge second (completeConfig());

    for (const auto& id : { first.getInstanceId(), second.getInstanceId() })
    {
        ASSERT_EQ (id.length(), 36) << id;
        for (int i = 0; i < id.length(); ++i)
        {
            if (i == 8 || i == 13 || i == 18 || i == 23)
                EXPECT_EQ (id[i], '-') << id;
            else
                EXPECT_TRUE (juce::String ("0123456789abcdef").containsChar (id[i])) << id;
        }
        // Index 14 is the first character of the third group, where a UUID carries its version.
        EXPECT_EQ (id[14], '4') << id;
    }

    EXPECT_NE (first.getInstanceId(), second.getInstanceId());
}

// Destruction must delete only the bridge's own folder: the shared root, a neighbouring instance
// folder and whatever a link inside requests points to all survive.
TEST_F (McpPluginBridgeTest, PreparesItsOwnFolderAndRemovesOnlyThatFolder)
{
    const auto neighbour = instancesRoot().getChildFile ("another-instance");
    ASSERT_TRUE (neighbour.createDirectory().wasOk());

    // Something outside the bridge's folder, reachable through a link inside it.
    const auto outside = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("keep-me");
    ASSERT_TRUE (outside.createDirectory().wasOk());
    ASSERT_TRUE (outside.getChildFile ("precious.txt").replaceWithText ("data"));

    juce::File folder;
    {
        Bridge bridge (completeConfig());
        folder = bridge.getInstanceDirectory();

        EXPECT_TRUE (bridge.isInitialised()) << bridge.getLastError();
        EXPECT_EQ (folder, instancesRoot().getChildFile (bridge.getInstanceId()));
        EXPECT_TRUE (folder.getChildFile ("requests").isDirectory());
        EXPECT_TRUE (folder.getChildFile ("responses").isDirectory());

        // The link is placed after the folder exists, so removing the folder on destruction must
        // not follow it into outside.
        ASSERT_TRUE (outside.createSymbolicLink (folder.getChildFile ("requests").getChildFile ("link"), true));
    }

    // The bridge went out of scope at the end of the block above.
    EXPECT_FALSE (folder.exists());
    EXPECT_TRUE (instancesRoot().isDirectory());
    EXPECT_TRUE (neighbour.isDirectory());
    EXPECT_TRUE (outside.getChildFile ("precious.txt").existsAsFile());
}

// Each case clears one required callback and expects that exact message, an uninitialised bridge
// and no folder. The first case also clears describe yet expects the exportJson message, so
// exportJson is checked before describe.
TEST_F (McpPluginBridgeTest, TakesTheCallbacksOverAndRefusesToStartWithoutTheRequiredOnes)
{
    struct Case { const char* message; std::function<void (Bridge::Config&)> remove; };
    const Case cases[] = {
        { "Missing MCP exportJson callback", [] (Bridge::Config& c) { c.exportJson = nullptr; c.describe = nullptr; } },
        { "Missing MCP validateJson callback", [] (Bridge::Config& c) { c.validateJson = nullptr; } },
        { "Missing MCP applyJson callback", [] (Bridge::Config& c) { c.applyJson = nullptr; } },
        { "Missing MCP describe callback", [] (Bridge::Config& c) { c.describe = nullptr; } },
    };

    for (const auto& c : cases)
    {
        auto config = completeConfig();
        c.remove (config);
        Bridge bridge (std::move (config));

        EXPECT_FALSE (bridge.isInitialised()) << c.message;
        EXPECT_EQ (bridge.getLastError(), c.message);
        EXPECT_FALSE (bridge.getInstanceDirectory().exists()) << c.message;
    }

    // The two optional callbacks may stay empty; the caller's copy is left empty.
    auto config = completeConfig();
    Bridge bridge (std::move (config));
    EXPECT_TRUE (bridge.isInitialised());
    EXPECT_FALSE ((bool) config.exportJson);
}

// Initialisation must reject a requests path that is not a real directory, whether a plain file or
// a link to a folder elsewhere. It must not follow such a link when deleting.
TEST_F (McpPluginBridgeTest, SomethingElseInPlaceOfAFolderKeepsItUninitialised)
{
    const auto outside = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("elsewhere");
    ASSERT_TRUE (outside.createDirectory().wasOk());

    struct Case { const char* what; std::function<bool (const juce::File&)> placeObstacle; };
    const Case cases[] = {
        { "a plain file", [] (const juce::File& f) { return f.replaceWithText ("not a folder"); } },
        { "a link to a folder elsewhere", [outside] (const juce::File& f) { return outside.createSymbolicLink (f, true); } },
    };

    for (const auto& c : cases)
    {
        // Constructed off the message thread, the bridge creates nothing until its first tick,
        // so the obstacle can be put in place first.
        std::unique_ptr<Bridge> bridge;
        // The thread is joined before the pointer is used, so the bridge is fully constructed and
        // only this thread touches it afterwards.
        std::thread ([&bridge] { bridge = std::make_unique<Bridge> (completeConfig()); }).join();

        const auto folder = bridge->getInstanceDirectory();
        EXPECT_FALSE (folder.exists()) << c.what;
        EXPECT_FALSE (bridge->isInitialised()) << c.what;

        // Only the instance folder is made by hand; requests is left for the obstacle, so the next
        // tick finds something other than a directory there.
        ASSERT_TRUE (folder.createDirectory().wasOk());
        ASSERT_TRUE (c.placeObstacle (folder.getChildFile ("requests"))) << c.what;

        // timerCallback is called directly so the attempt happens now rather than whenever the
        // timer fires.
        bridge->timerCallback();
        EXPECT_FALSE (bridge->isInitialised()) << c.what;
        EXPECT_EQ (bridge->getLastError(),
                   "MCP bridge path is not a real directory: " + folder.getChildFile ("requests").getFullPathName()) << c.what;

        // Destruction removes the folder with the obstacle inside while leaving the linked folder
        // outside intact.
        bridge.reset();
        EXPECT_FALSE (folder.exists()) << c.what;
        EXPECT_TRUE (outside.isDirectory()) << c.what;
    }
}

// The deferred path without obstacles: the first tick creates the folder tree and leaves no error
// behind.
TEST_F (McpPluginBridgeTest, AConstructionOffTheMessageThreadInitialisesOnTheFirstTick)
{
    std::unique_ptr<Bridge> bridge;
    std::thread ([&bridge] { bridge = std::make_unique<Bridge> (completeConfig()); }).join();

    EXPECT_FALSE (bridge->getInstanceDirectory().exists());
    bridge->timerCallback();
    EXPECT_TRUE (bridge->isInitialised()) << bridge->getLastError();
    EXPECT_TRUE (bridge->getInstanceDirectory().getChildFile ("requests").isDirectory());
    EXPECT_TRUE (bridge->getLastError().isEmpty());
}

TEST_F (McpPluginBridgeTest, AFolderThatCannotBePreparedAtOnceIsPreparedLaterByItsOwnTimer)
{
    // Something in the place of the shared instances folder: the bridge, constructed on the
    // message thread, cannot prepare its folder now.
    const auto root = instancesRoot();
    // The root and any earlier instance folders are removed, then a plain file takes the root's
    // name, which the bridge must report and not overwrite.
    ASSERT_TRUE (root.deleteRecursively());
    ASSERT_TRUE (root.getParentDirectory().createDirectory().wasOk());
    ASSERT_TRUE (root.replaceWithText ("in the way"));

    Bridge bridge (completeConfig());
    EXPECT_FALSE (bridge.isInitialised());
    EXPECT_EQ (bridge.getLastError(), "MCP bridge path is not a real directory: " + root.getFullPathName());
    EXPECT_EQ (root.loadFileAsString(), "in the way") << "what stood there is reported, never replaced";

    // Once the obstacle is gone, the bridge's running timer tries again and succeeds.
    ASSERT_TRUE (root.deleteFile());
    // No manual timerCallback here: pumping the message loop lets the bridge's own running timer
    // retry.
    EXPECT_TRUE (kittest::pumpMessagesUntil ([&] { return bridge.isInitialised(); }));
    EXPECT_TRUE (bridge.getInstanceDirectory().getChildFile ("requests").isDirectory());
    EXPECT_TRUE (bridge.getLastError().isEmpty());
}

//==============================================================================
// Export, revisions and presence, over the fake processor with a clock the test sets.
namespace
{
using namespace bridgetest;

// Adds nothing to BridgeTest; it only gives these tests their own suite name.
class BridgePresenceTest : public BridgeTest
{
};

// A reference-counted object that is not a DynamicObject, used to show that such objects inside an
// export are refused.
struct Opaque : juce::ReferenceCountedObject
{
};

// Property names in stored order, so the presence test can check both the set and the order of
// keys; a non-object gives an empty list.
juce::StringArray keysOf (const juce::var& value)
{
    juce::StringArray keys;
    if (auto* o = value.getDynamicObject())
        for (const auto& p : o->getProperties())
            keys.add (p.name.toString());
    return keys;
}
} // namespace

// The presence must list exactly these keys in this order. displayName joins product, section and
// the first eight id characters, revision starts at 1, and the lease runs 15000 ms past
// updatedAtMs.
TEST_F (BridgePresenceTest, AnnouncesTheInstanceWithItsDescriptionRevisionAndLease)
{
    ASSERT_TRUE (bridge->isInitialised()) << bridge->getLastError();

    const auto text = bridge->getPresenceFile().loadFileAsString();
    const auto p = presence();

    EXPECT_EQ (keysOf (p).joinIntoString (","),
               "format,version,instanceId,product,pluginVersion,displayName,instanceName,roleId,instrumentId,"
               "activeSectionName,sectionCount,writable,readOnlyReason,revision,contentRevision,updatedAtMs,leaseUntilMs");
    EXPECT_EQ (p["format"].toString(), "velmar-mcp-instance");
    EXPECT_EQ (json (p["version"]), "1");
    EXPECT_EQ (p["instanceId"].toString(), bridge->getInstanceId());
    EXPECT_EQ (p["product"].toString(), "Corvessa");
    EXPECT_EQ (p["pluginVersion"].toString(), "1.3.4");
    EXPECT_EQ (p["displayName"].toString(), "Corvessa - Verse - " + bridge->getInstanceId().substring (0, 8));
    EXPECT_EQ (json (p["sectionCount"]), "1");
    EXPECT_EQ (json (p["writable"]), "true");
    EXPECT_EQ (json (p["revision"]), "1");
    EXPECT_EQ (json (p["updatedAtMs"]), juce::String (clockMs));
    EXPECT_EQ (json (p["leaseUntilMs"]), juce::String (clockMs + 15000));

    // The content revision is the SHA-256 of the canonical project text.
    const auto canonical = canonicalText (processor.project);
    EXPECT_EQ (p["contentRevision"].toString(),
               juce::SHA256 (canonical.toRawUTF8(), canonical.getNumBytesAsUTF8()).toHexString());
    // A 256-bit digest is 32 bytes, which is 64 hex characters.
    EXPECT_EQ (p["contentRevision"].toString().length(), 64);

    // Written for strict readers: no byte-order mark, every line ending CR LF.
    EXPECT_NE ((juce::uint8) text[0], 0xef);
    // Removing every CR LF pair must leave no lone CR or LF, and the next check makes sure at
    // least one CR LF is present.
    EXPECT_EQ (text.replace ("\r\n", "").indexOfAnyOf ("\r\n"), -1);
    EXPECT_GT (text.indexOf ("\r\n"), 0);
}

TEST_F (BridgePresenceTest, ItsFoldersAndFilesAreForItsOwnerAlone)
{
    // lstat judges a link by itself rather than by its target; masking with 07777 keeps the rwx,
    // setuid, setgid and sticky bits.
    const auto modeOf = [] (const juce::File& f)
    {
        struct stat info {};
        return ::lstat (f.getFullPathName().toRawUTF8(), &info) == 0 ? (int) (info.st_mode & 07777) : -1;
    };

    // Everything made from nothing: another account may neither write a request nor put a link
    // in the place of a folder.
    const auto root = instancesRoot();
    // The bridge is reset before the root is deleted, so start() rebuilds every folder from
    // nothing.
    bridge.reset();
    ASSERT_TRUE (root.deleteRecursively());
    start();
    ASSERT_TRUE (bridge->isInitialised()) << bridge->getLastError();
    // One get_json request yields the single response file whose mode is checked below.
    EXPECT_BRIDGE_OK (call ("get_json"), false);

    for (const auto& folder : { root, bridge->getInstanceDirectory(), requests(), responses() })
        EXPECT_EQ (modeOf (folder), 0700) << folder.getFullPathName();

    EXPECT_EQ (modeOf (bridge->getPresenceFile()), 0600);
    const auto answers = responses().findChildFiles (juce::File::findFiles, false);
    ASSERT_EQ (answers.size(), 1);
    EXPECT_EQ (modeOf (answers[0]), 0600);

    // A shared folder that is already there gains no right for others; the owner gets what it
    // needs to use it, others lose the right to write in it.
    struct Case { int before, after; };
    // Worked cases: 0500 gains owner write and search to become 0700; 0777 loses group and other
    // write to become 0755; 01777 keeps its sticky bit and becomes 01755; 0750 and 0755 give
    // others no write and stay unchanged.
    for (const auto& c : { Case { 0750, 0750 }, Case { 0755, 0755 }, Case { 0500, 0700 }, Case { 0777, 0755 }, Case { 01777, 01755 } })
    {
        bridge.reset();
        ASSERT_EQ (::chmod (root.getFullPathName().toRawUTF8(), (mode_t) c.before), 0);
        start();
        EXPECT_TRUE (bridge->isInitialised()) << bridge->getLastError();
        EXPECT_EQ (modeOf (root), c.after) << std::oct << c.before;
    }
}

// Defaults checked: blanks are trimmed, an empty product becomes Plugin and an empty section drops
// out of the name, a negative count becomes 0, a reason is cleared while writable and becomes
// INSTANCE_READ_ONLY when read-only with none given.
TEST_F (BridgePresenceTest, FillsTheDescriptionsGapsWithDefaults)
{
    struct Case
    {
        const char* product; const char* section; const char* displayName; bool writable; const char* reason; int count;
        juce::String expectedName; const char* expectedReason; int expectedCount;
    };
    const auto id8 = bridge->getInstanceId().substring (0, 8);
    const Case cases[] = {
        { "Corvessa", " Verse ", "", true, "", 3, "Corvessa - Verse - " + id8, "", 3 },
        { " ", "", "", true, "", 0, "Plugin - " + id8, "", 0 },
        { "Corvessa", "Verse", "  ", true, "", -4, "Corvessa - Verse - " + id8, "", 0 },
        { "Corvessa", "Verse", "Lead synth", true, "left over", 1, "Lead synth", "", 1 },
        { "Corvessa", "Verse", "", false, "", 1, "Corvessa - Verse - " + id8, "INSTANCE_READ_ONLY", 1 },
        { "Corvessa", "Verse", "", false, "INSTANCE_READ_ONLY_SYNC_FOLLOWER", 1, "Corvessa - Verse - " + id8,
          "INSTANCE_READ_ONLY_SYNC_FOLLOWER", 1 },
    };

    for (const auto& c : cases)
    {
        processor.product = c.product;
        processor.activeSectionName = c.section;
        processor.displayName = c.displayName;
        processor.writable = c.writable;
        processor.readOnlyReason = c.reason;
        processor.sectionCount = c.count;

        // 5000 ms is the rewrite interval shown in RewritesThePresenceEveryFiveSeconds, so each
        // tick writes a fresh presence.
        clockMs += 5000;
        tick();

        const auto p = presence();
        EXPECT_EQ (p["displayName"].toString(), c.expectedName) << c.product << "/" << c.section;
        EXPECT_EQ (p["readOnlyReason"].toString(), c.expectedReason) << c.expectedName;
        EXPECT_EQ (json (p["writable"]), c.writable ? "true" : "false");
        EXPECT_EQ (json (p["sectionCount"]), juce::String (c.expectedCount));
    }
}

TEST_F (BridgePresenceTest, TheRevisionCountsContentChangesNotSpellingsOrEdits)
{
    const auto first = presence()["contentRevision"].toString();

    // Keys in another order and 2.0 for 2: the same content.
    processor.project = object ({ { "sections", array ({ object ({ { "progression", "C G Am F" }, { "name", "A" } }) }) },
                                  { "activeSectionIndex", 0.0 } });
    // The revision stays at 1 here because the canonical content, and so its hash, did not change.
    clockMs += 5000;
    tick();
    EXPECT_EQ (json (presence()["revision"]), "1");
    EXPECT_EQ (presence()["contentRevision"].toString(), first);

    // Three edits between two refreshes raise it by one.
    processor.editOutside ("C");
    processor.editOutside ("D");
    processor.editOutside ("E");
    clockMs += 5000;
    tick();
    // However many edits happen between two presence writes, the revision rises by exactly one.
    EXPECT_EQ (json (presence()["revision"]), "2");
    EXPECT_NE (presence()["contentRevision"].toString(), first);
}

TEST_F (BridgePresenceTest, RewritesThePresenceEveryFiveSeconds)
{
    const auto writtenAt = clockMs;
    processor.editOutside ("Dm");

    // At 4999 ms after the last write nothing is rewritten, even though an edit is pending.
    clockMs = writtenAt + 4999;
    tick();
    EXPECT_EQ (json (presence()["updatedAtMs"]), juce::String (writtenAt));
    EXPECT_EQ (json (presence()["revision"]), "1");

    // At 5000 ms the write happens, the lease moves to 20000 ms past the first write and the
    // revision counts the pending edit.
    clockMs = writtenAt + 5000;
    tick();
    EXPECT_EQ (json (presence()["updatedAtMs"]), juce::String (writtenAt + 5000));
    EXPECT_EQ (json (presence()["leaseUntilMs"]), juce::String (writtenAt + 20000));
    EXPECT_EQ (json (presence()["revision"]), "2");

    // A deleted instance folder comes back with the next presence write.
    ASSERT_TRUE (bridge->getInstanceDirectory().deleteRecursively());
    clockMs += 5000;
    tick();
    EXPECT_TRUE (bridge->getPresenceFile().existsAsFile());
    EXPECT_TRUE (bridge->getLastError().isEmpty()) << bridge->getLastError();
}

// Each rejected export leaves the bridge uninitialised with a specific message and no presence
// file, and the next attempt comes 1000 ms later, not 999.
TEST_F (BridgePresenceTest, AnExportThatCannotBeTakenKeepsTheBridgeWaiting)
{
    // The canonical text of {"a": "xx..."} is this many bytes plus the length of the string.
    const auto base = (int) canonicalText (object ({ { "a", "" } })).getNumBytesAsUTF8();
    // projectOfBytes (n) pads the string with n minus base x characters, so its canonical text is
    // exactly n bytes.
    const auto projectOfBytes = [base] (int bytes) { return object ({ { "a", juce::String::repeatedString ("x", bytes - base) } }); };

    struct Case { const char* what; std::function<juce::var()> exported; const char* message; };
    const Case cases[] = {
        { "an array", [] { return array ({ 1 }); }, "exportJson must return a JSON object" },
        { "a string", [] { return juce::var ("{}"); }, "exportJson must return a JSON object" },
        { "an infinite number", [] { return object ({ { "bpm", std::numeric_limits<double>::infinity() } }); },
          "Project contains a non-finite number" },
        { "not a number", [] { return object ({ { "x", array ({ std::nan ("") }) } }); }, "Project contains a non-finite number" },
        { "an undefined value", [] { return object ({ { "x", juce::var::undefined() } }); }, "Project contains a non-JSON value" },
        { "a binary block", [] { return object ({ { "x", juce::MemoryBlock (4, true) } }); }, "Project contains a non-JSON value" },
        { "another kind of object", [] { return object ({ { "x", juce::var (new Opaque()) } }); },
          "Project contains an unsupported object" },
        { "a text of 4190209 bytes", [projectOfBytes] { return projectOfBytes (4190209); }, "Exported project exceeds the 4 MB limit" },
    };

    for (const auto& c : cases)
    {
        processor.exportOverride = c.exported;
        start();
        EXPECT_FALSE (bridge->isInitialised()) << c.what;
        EXPECT_EQ (bridge->getLastError(), c.message) << c.what;
        EXPECT_FALSE (bridge->getPresenceFile().exists()) << c.what;

        // Tried again no sooner than a second later.
        clockMs += 999;
        // exportCalls must be unchanged after 999 ms and must have grown after one more
        // millisecond.
        const auto calls = processor.exportCalls;
        tick();
        EXPECT_EQ (processor.exportCalls, calls) << c.what;
        clockMs += 1;
        tick();
        EXPECT_GT (processor.exportCalls, calls) << c.what;
        EXPECT_FALSE (bridge->isInitialised()) << c.what;
    }

    // One byte less passes.
    processor.exportOverride = [projectOfBytes] { return projectOfBytes (4190208); };
    // 1000 ms after the last attempt the retry is due, and 4190208 bytes is within the limit, so
    // the bridge initialises and writes revision 1.
    clockMs += 1000;
    tick();
    EXPECT_TRUE (bridge->isInitialised()) << bridge->getLastError();
    EXPECT_EQ (json (presence()["revision"]), "1");
}

// Keys sort by UTF-8 bytes, so upper case comes before lower case and the two-byte é comes last.
// Whole doubles become integers (2.0 as 2, 1e3 as 1000, -0.0 as 0), 3.5 is kept, and
// 9007199254740993, one above 2^53 and beyond a double's exact range, survives intact.
TEST (McpPluginBridgeCanonicalForm, SortsKeysByteWiseAndWritesWholeNumbersAsIntegers)
{
    const auto input = velmar::JsonReader::parse (juce::CharPointer_UTF8 (
        R"({"b": 2.0, "a": [3.5, -0.0, 1e3, {"z": true, "Z": null, "é": "x", "y": 9007199254740993}], "B": "text"})"));

    juce::var canonical;
    ASSERT_TRUE (Bridge::canonicaliseProjectJson (input, canonical).wasOk());
    EXPECT_EQ (json (canonical), juce::String (juce::CharPointer_UTF8 (
        R"({"B": "text", "a": [3.5, 0, 1000, {"Z": null, "y": 9007199254740993, "z": true, "é": "x"}], "b": 2})")));

    // A fresh copy: changing the input afterwards changes nothing in it.
    input.getDynamicObject()->setProperty ("B", "changed");
    EXPECT_EQ (canonical["B"].toString(), "text");
}
