/*
 * Exercises the settings store, which keeps every section in one JSON file under a product folder
 * and guards writes with a lock whose name is derived from the file's path. The fixture deletes
 * the settings folder before and after each test, so each case starts with no file. Tests either
 * let the store create the file or seed it by hand, then check what reads return, which writes are
 * refused and the exact text left on disk. A registered child role writes the same file from
 * separate processes, so the last test can check that concurrent threads and processes lose no
 * keys.
 */
#include "kit/services/SettingsStore.h"

#include "kit/platform/NamedProcessLock.h"
#include "kit/services/TelemetryClient.h"

#include "kit/ChildProcess.h"
#include "kit/KitTestSupport.h"
#include "support/HostileFiles.h"

#include <gtest/gtest.h>

#include <thread>

using velmar::SettingsStore;

namespace
{
    struct SettingsStoreTest : ::testing::Test
    {
        // Deleting in both SetUp and TearDown keeps a file left by a failed test, or by one of the
        // child writers, out of the next test.
        void SetUp() override { kittest::settingsFolder().deleteRecursively(); }
        void TearDown() override { kittest::settingsFolder().deleteRecursively(); }

        // This relative path is the same one the child writer and the thread writers use, so every
        // store here resolves to kittest::settingsFile().
        SettingsStore store { "VELMAR/Corvessa" };

        juce::String fileText() const { return kittest::settingsFile().loadFileAsString(); }

        juce::var sectionOf (const juce::String& text, const juce::String& name)
        {
            return juce::JSON::parse (text).getProperty (name, {});
        }

        // DynamicObject keeps properties in insertion order, so { { "b", 1 }, { "a", 2 } } is
        // written as "b" before "a". The exact-text checks below rely on that order.
        juce::var object (std::initializer_list<std::pair<const char*, juce::var>> properties)
        {
            auto* o = new juce::DynamicObject();
            for (auto& p : properties)
                o->setProperty (p.first, p.second);
            return juce::var (o);
        }
    };

    // Writes one key again and again in its own section, from a separate process.
    const bool writerRegistered = kittest::registerChildRole ("settings-writer", [] (const juce::StringArray& args)
    {
        // A separate store on the same relative path contends for the same file and the same lock
        // as the parent test.
        SettingsStore store ("VELMAR/Corvessa");
        // args[0] names the section and args[1] gives the number of writes, in the order
        // startChildRole is given them below.
        const int count = args[1].getIntValue();

        // Keys run from "n0" to "n{count-1}" and are all distinct, so a section that loses no
        // update ends with exactly count properties. Exit code 5 reports a refused write to
        // waitForChild.
        for (int i = 0; i < count; ++i)
            if (! store.setValue (args[0], "n" + juce::String (i), i))
                return 5;

        return 0;
    });
} // namespace

TEST_F (SettingsStoreTest, FileLivesInTheProductFolderAndLockNameHashesItsPath)
{
    EXPECT_EQ (store.getFile(), kittest::settingsFile());
    // An explicit base folder gets the relative path appended, and the file itself is named
    // settings.json.
    EXPECT_EQ (SettingsStore ("A/B", juce::File ("/tmp/base")).getFile().getFullPathName(), "/tmp/base/A/B/settings.json");

    // h = h * 101 + code point, wrapping at 64 bits, lower-case hex without leading zeros.
    EXPECT_EQ (SettingsStore::getLockNameFor (juce::File ("/abc")), "velmar-settings-" + juce::String::toHexString ((juce::int64) ((47ull * 101 + 97) * 101 * 101 + 98 * 101 + 99)));
    // Only the prefix is checked here, because a longer path's hash wraps and is not worked out by
    // hand.
    EXPECT_EQ (SettingsStore::getLockNameFor (juce::File ("/tmp/x/settings.json")).substring (0, 16), "velmar-settings-");
    // The paths differ only in the case of one letter, yet the lock names differ, so the path is
    // hashed as it stands and is not folded to lower case.
    EXPECT_NE (SettingsStore::getLockNameFor (juce::File ("/tmp/Settings.json")),
               SettingsStore::getLockNameFor (juce::File ("/tmp/settings.json")));
}

TEST_F (SettingsStoreTest, HashOfAbcMatchesTheKnownValue)
{
    // Worked through: h = 97 for 'a', then 97 * 101 + 98 = 9895, then 9895 * 101 + 99 = 999494,
    // which is 0xf4046.
    juce::uint64 h = 0;
    for (auto c : juce::String ("abc"))
        h = h * 101 + (juce::uint64) c;
    EXPECT_EQ (juce::String::toHexString ((juce::int64) h), "f4046");
}

TEST_F (SettingsStoreTest, WritesOneLineKeepsKeyOrderAndAppendsSchemaAfterTheFirstSection)
{
    ASSERT_TRUE (store.writeSection ("telemetry", object ({ { "b", 1 }, { "a", 2 } })));
    ASSERT_TRUE (store.setValue ("ui", "scale", 1.25));
    ASSERT_TRUE (store.setValue ("ui", "logicalWidth", 600));
    ASSERT_TRUE (store.writeSection ("updates", object ({ { "latest_version", "1.0" } })));
    ASSERT_TRUE (store.setValue ("ui", "scale", 1.5));   // an existing key keeps its place

    const auto text = fileText();
    // containsAnyOf matches either '\r' or '\n' on its own, so the file may hold no line break at
    // all, not even a trailing one.
    EXPECT_FALSE (text.containsAnyOf ("\r\n"));
    EXPECT_FALSE (text.startsWith ("\xef\xbb\xbf"));
    // "schema" goes right after the first section ever written, here telemetry, and keeps that
    // place. Later sections follow in the order they were first written, and everything is on one
    // line with ", " and ": " as separators.
    EXPECT_EQ (text, "{\"telemetry\": {\"b\": 1, \"a\": 2}, \"schema\": 1, \"ui\": {\"scale\": 1.5, \"logicalWidth\": 600}, "
                     "\"updates\": {\"latest_version\": \"1.0\"}}");

    EXPECT_DOUBLE_EQ (store.getDouble ("ui", "scale", 0.0), 1.5);
    EXPECT_EQ ((int) store.readSection ("telemetry").getProperty ("a", {}), 2);
}

TEST_F (SettingsStoreTest, UnknownKeysSurviveAndWholeSectionsAreReplacedInPlace)
{
    ASSERT_TRUE (kittest::settingsFolder().createDirectory());
    // The seeded file already has schema 7 and a key the store does not know. The write keeps
    // "future" first, replaces "updates" where it stands and resets schema to 1 in its existing
    // slot.
    ASSERT_TRUE (kittest::settingsFile().replaceWithText ("{\"future\": [1, 2], \"updates\": {\"old\": true}, \"schema\": 7}"));

    ASSERT_TRUE (store.writeSection ("updates", object ({ { "latest_version", "2.0" } })));
    EXPECT_EQ (fileText(), "{\"future\": [1, 2], \"updates\": {\"latest_version\": \"2.0\"}, \"schema\": 1}");
}

TEST_F (SettingsStoreTest, UnreadableFilesReadAsEmptyAndTheNextWriteReplacesThem)
{
    struct Case { juce::String content; };
    // Each case is a top level that is not an object, truncated JSON, empty text, or a "ui" that
    // is not an object. All of them must read as void and be overwritten by the next write.
    const Case cases[] = { { "[1, 2, 3]" }, { "42" }, { "{\"ui\": {\"scale\": " }, { "" }, { "\"text\"" }, { "{\"ui\": \"not an object\"}" }, { "{\"ui\": [1, 2]}" },
                           // Nested deep enough to overflow the framework parser's stack.
                           { "{\"ui\": {\"scale\": 1.0}, \"x\": " + juce::String::repeatedString ("[", 200000) + "}" } };

    for (const auto& c : cases)
    {
        ASSERT_TRUE (kittest::settingsFolder().createDirectory());
        ASSERT_TRUE (kittest::settingsFile().replaceWithText (c.content));

        EXPECT_TRUE (store.readSection ("ui").isVoid()) << c.content;
        // With the section unreadable, getDouble falls back to the default it was given.
        EXPECT_DOUBLE_EQ (store.getDouble ("ui", "scale", 0.75), 0.75) << c.content;

        ASSERT_TRUE (store.setValue ("ui", "scale", 2.0)) << c.content;
        // Nothing from the unreadable text survives, so only the new section and the schema key
        // are left.
        EXPECT_EQ (fileText(), "{\"ui\": {\"scale\": 2.0}, \"schema\": 1}") << c.content;
    }
}

TEST_F (SettingsStoreTest, GetDoubleTakesOnlyNumbers)
{
    ASSERT_TRUE (kittest::settingsFolder().createDirectory());
    ASSERT_TRUE (kittest::settingsFile().replaceWithText (
        "{\"ui\": {\"int\": 2, \"big\": 12345678901, \"real\": 1.25, \"flag\": true, \"text\": \"1.5\", \"nothing\": null}}"));

    struct Case { const char* key; double expected; };
    // Only numbers convert. Booleans, the string "1.5", null and a missing key all give the
    // fallback. 12345678901 is beyond a 32-bit int and still reads exactly.
    const Case cases[] = { { "int", 2.0 }, { "big", 12345678901.0 }, { "real", 1.25 },
                           { "flag", -1.0 }, { "text", -1.0 }, { "nothing", -1.0 }, { "missing", -1.0 } };

    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ (store.getDouble ("ui", c.key, -1.0), c.expected) << c.key;

    EXPECT_DOUBLE_EQ (store.getDouble ("absent", "int", -1.0), -1.0);
}

TEST_F (SettingsStoreTest, RefusedWritesLeaveTheFileAlone)
{
    ASSERT_TRUE (store.setValue ("ui", "scale", 1.0));
    const auto before = fileText();

    // Only objects are accepted as section content, so a string, a number or a void result from
    // updateSection is refused, and the byte comparison below shows nothing was written.
    EXPECT_FALSE (store.writeSection ("ui", juce::var ("text")));
    EXPECT_FALSE (store.writeSection ("ui", juce::var (3)));
    EXPECT_FALSE (store.updateSection ("ui", [] (const juce::var&) { return juce::var(); }));
    EXPECT_EQ (fileText(), before);

    // An empty relative path touches nothing at all.
    SettingsStore nowhere ("");
    // With an empty relative path, writes fail and reads return void, and the fixture's file stays
    // byte-for-byte as it was.
    EXPECT_FALSE (nowhere.setValue ("ui", "scale", 1.0));
    EXPECT_FALSE (nowhere.writeSection ("ui", object ({ { "a", 1 } })));
    EXPECT_TRUE (nowhere.readSection ("ui").isVoid());
    EXPECT_EQ (fileText(), before);
}

TEST_F (SettingsStoreTest, OlderFilesAreDeletedAfterASuccessfulWriteOnly)
{
    // These older per-feature files should go only once a write of the combined file has
    // succeeded.
    const juce::StringArray older { "telemetry.json", "update-check.json", "ui_scale.json" };
    ASSERT_TRUE (kittest::settingsFolder().createDirectory());

    for (auto& name : older)
        ASSERT_TRUE (kittest::settingsFolder().getChildFile (name).replaceWithText ("{}"));

    // A failed write (the target is a folder that is not empty, so it cannot be replaced)
    // leaves them.
    ASSERT_TRUE (kittest::settingsFile().createDirectory());
    // A folder that is not empty cannot be replaced by a file, so this forces the write to fail.
    ASSERT_TRUE (kittest::settingsFile().getChildFile ("keep").replaceWithText ("x"));
    EXPECT_FALSE (store.setValue ("ui", "scale", 1.0));
    for (auto& name : older)
        EXPECT_TRUE (kittest::settingsFolder().getChildFile (name).existsAsFile()) << name;

    ASSERT_TRUE (kittest::settingsFile().deleteRecursively());
    EXPECT_TRUE (store.setValue ("ui", "scale", 1.0));
    for (auto& name : older)
        EXPECT_FALSE (kittest::settingsFolder().getChildFile (name).exists()) << name;

    // Nothing but the settings file is left behind (no temporary files).
    EXPECT_EQ (kittest::settingsFolder().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
}

TEST_F (SettingsStoreTest, ControlCharactersAndOtherScriptsStayValidJson)
{
    // The framework's own writer would put BEL down as "\a", which no strict reader accepts.
    const auto awkward = juce::String::charToString (7) + "tab\tquote\"" + juce::String (juce::CharPointer_UTF8 ("\xc3\xa9\xf0\x9f\x8e\xb9"));
    // The value mixes a BEL control character, a tab, a quote and multi-byte UTF-8 characters.
    ASSERT_TRUE (store.setValue ("updates", "latest_version", awkward));

    EXPECT_TRUE (fileText().contains ("\\u0007"));
    EXPECT_FALSE (fileText().contains ("\\a"));
    // Reading the value back must restore the exact original string, including the multi-byte
    // characters.
    EXPECT_EQ (store.readSection ("updates").getProperty ("latest_version", {}).toString(), awkward);
}

TEST_F (SettingsStoreTest, UpdateSectionSeesTheCurrentContentInsideTheLocks)
{
    ASSERT_TRUE (store.setValue ("telemetry", "telemetry_enabled", false));

    // A caller that changes only its own key leaves the other writer's change alone.
    ASSERT_TRUE (store.updateSection ("telemetry", [] (const juce::var& current)
    {
        // The callback receives the section as it is on disk at that moment, including the earlier
        // write of false.
        EXPECT_FALSE ((bool) current.getProperty ("telemetry_enabled", true));
        // The section is cloned before it is changed, and the callback returns the whole new
        // section, which replaces the stored one.
        auto copy = current.clone();
        copy.getDynamicObject()->setProperty ("last_ping_date", "2026-12-10");
        return copy;
    }));

    const auto section = store.readSection ("telemetry");
    EXPECT_FALSE ((bool) section.getProperty ("telemetry_enabled", true));
    EXPECT_EQ (section.getProperty ("last_ping_date", {}).toString(), "2026-12-10");
}

TEST_F (SettingsStoreTest, ThreadsAndProcessesWritingAtOnceLoseNothing)
{
    // There are four writers, each putting 25 distinct keys into its own section. Any write that
    // overwrote another writer's change would leave fewer than 25 keys somewhere.
    constexpr int perWriter = 25;

    const int childA = kittest::startChildRole ("settings-writer", { "procA", juce::String (perWriter) });
    const int childB = kittest::startChildRole ("settings-writer", { "procB", juce::String (perWriter) });
    // A value of zero or less means the child process could not be started.
    ASSERT_GT (childA, 0);
    ASSERT_GT (childB, 0);

    std::vector<std::thread> threads;
    for (auto section : { "threadA", "threadB" })
        threads.emplace_back ([section]
        {
            // Each thread builds its own store, so the writers cannot all be serialised by one
            // shared object in this process.
            SettingsStore own ("VELMAR/Corvessa");
            for (int i = 0; i < perWriter; ++i)
                EXPECT_TRUE (own.setValue (section, "n" + juce::String (i), i));
        });

    for (auto& t : threads)
        t.join();

    // The wait is up to 60 s. A nonzero exit, such as the child's 5, means one of its writes was
    // refused.
    EXPECT_EQ (kittest::waitForChild (childA, 60000), 0);
    EXPECT_EQ (kittest::waitForChild (childB, 60000), 0);

    for (auto section : { "procA", "procB", "threadA", "threadB" })
    {
        const auto values = store.readSection (section);
        ASSERT_TRUE (values.getDynamicObject() != nullptr) << section;
        EXPECT_EQ (values.getDynamicObject()->getProperties().size(), perWriter) << section;
    }
}

TEST_F (SettingsStoreTest, AGoodFileTooLargeOrTooDeepToReadIsKeptNotReplaced)
{
    const auto nested = juce::File (CORVESSA_TEST_DATA_DIR).getChildFile ("settings/nested-deeper-than-read.json").loadFileAsString();
    // The nested file comes from the test data folder and must be present for the case to mean
    // anything.
    ASSERT_TRUE (nested.isNotEmpty());
    // The file is made over 5 MiB, which this test expects the store to treat as too large to
    // read.
    const juce::String tooLarge = "{\"telemetry\": {\"telemetry_enabled\": true}, \"log\": \""
                                  + juce::String::repeatedString ("x", 5 * 1024 * 1024) + "\"}";

    for (const auto& content : { nested, tooLarge })
    {
        ASSERT_TRUE (kittest::settingsFolder().createDirectory());
        ASSERT_TRUE (kittest::settingsFile().replaceWithText (content));

        // It cannot be read, so it reads as empty, but nothing may replace it: the next write
        // would keep only its own section and lose the consent and whatever else it holds.
        EXPECT_TRUE (store.readSection ("telemetry").isVoid());
        EXPECT_FALSE (store.setValue ("ui", "scale", 2.0));
        EXPECT_FALSE (store.writeSection ("updates", object ({ { "latest_version", "2.0" } })));
        EXPECT_FALSE (store.updateSection ("telemetry", [] (const juce::var&) { return juce::var (new juce::DynamicObject()); }));
        // The file is compared with == byte for byte, so even a rewrite with the same content
        // would not go unnoticed.
        EXPECT_TRUE (kittest::settingsFile().loadFileAsString() == content);
    }
}

TEST_F (SettingsStoreTest, APipeInPlaceOfTheFileIsNeverWaitedForAndTheNextWriteReplacesIt)
{
    ASSERT_TRUE (kittest::settingsFolder().createDirectory());
    // A named pipe sits at the settings path, and opening it for reading could block until some
    // writer opens the other end.
    ASSERT_TRUE (corvessa::test::makeNamedPipe (kittest::settingsFile()));

    juce::var section;
    double scale = 0.0;
    bool written = false;

    // What the kit's services do when a plug-in instance starts, and the first change.
    EXPECT_TRUE (corvessa::test::returnsWithin (10000, [&]
    {
        // These are the calls made inside the 10 s limit. returnsWithin is also given the settings
        // file.
        section = store.readSection ("ui");
        scale = store.getDouble ("ui", "scale", 0.75);
        written = store.setValue ("ui", "scale", 2.0);
    }, { kittest::settingsFile() })) << "the store waited for a writer on the pipe";

    EXPECT_TRUE (section.isVoid());
    EXPECT_DOUBLE_EQ (scale, 0.75);
    EXPECT_TRUE (written);
    // The write replaced the pipe with a regular file holding only the new section.
    EXPECT_EQ (fileText(), "{\"ui\": {\"scale\": 2.0}, \"schema\": 1}");
}

TEST_F (SettingsStoreTest, ReadingNeedsNoLockFolderWritingDoes)
{
    ASSERT_TRUE (kittest::settingsFolder().createDirectory());
    const juce::String content = R"({"telemetry": {"telemetry_enabled": true, "consent_version": "2026-07-10"}, "ui": {"scale": 1.5}})";
    ASSERT_TRUE (kittest::settingsFile().replaceWithText (content));

    // A file where the lock folder should be: no lock file can be made there.
    const auto lockFolder = velmar::NamedProcessLock::getLockFile ("any").getParentDirectory();
    ASSERT_TRUE (lockFolder.deleteRecursively());
    // A regular file now occupies the lock folder's path, so no lock file can be created inside
    // it.
    ASSERT_TRUE (lockFolder.replaceWithText ("in the way"));
    // The guard deletes that file when the test ends, even after a failed ASSERT, so later tests
    // find the lock folder usable again.
    struct Clear { juce::File file; ~Clear() { file.deleteFile(); } } clearAfterwards { lockFolder };

    // Reads work without taking the lock.
    EXPECT_DOUBLE_EQ (store.getDouble ("ui", "scale", 0.0), 1.5);
    EXPECT_TRUE ((bool) store.readSection ("telemetry").getProperty ("telemetry_enabled", false));

    velmar::TelemetryClient::Config config;
    config.settingsPath = "VELMAR/Corvessa";
    config.consentVersion = "2026-07-10";
    // TelemetryClient reads consent from the same settings path, so it still counts as enabled
    // when the lock cannot be taken.
    EXPECT_TRUE (velmar::TelemetryClient (config).isEnabled()) << "the user's consent still counts";

    // Writing without the lock could lose another process's change: it is refused.
    EXPECT_FALSE (store.setValue ("ui", "scale", 2.0));
    EXPECT_EQ (fileText(), content);
}
