/*
 * Runs readRegularFile over a table of file kinds: plain text, empty, sparse, a directory, a named
 * pipe, links to text, to /dev/zero, to the pipe and to nothing, and a file with mode 0. Each case
 * pairs a byte limit and a link policy with one expected Status and, where given, the exact bytes
 * read. Every read runs under returnsWithin, so a reader that blocks on the pipe or on /dev/zero
 * fails its case instead of hanging the suite.
 */
#include "kit/platform/RegularFileReader.h"

#include "support/HostileFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

using velmar::FileLinks;
using velmar::readRegularFile;
using Status = velmar::RegularFileContent::Status;

namespace
{
// A fresh temporary folder is created for each test and deleted afterwards; file() resolves names
// inside it.
struct RegularFileReaderTest : ::testing::Test
{
    RegularFileReaderTest() { EXPECT_TRUE (folder.createDirectory().wasOk()); }
    ~RegularFileReaderTest() override { folder.deleteRecursively(); }

    juce::File file (const juce::String& name) const { return folder.getChildFile (name); }

    const juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("regular-file-reader");
};

// Turns a Status into text so failures print readable names; the fallback covers values outside
// the enum.
const char* nameOf (Status status)
{
    switch (status)
    {
        case Status::read:       return "read";
        case Status::missing:    return "missing";
        case Status::notRegular: return "notRegular";
        case Status::tooLarge:   return "tooLarge";
        case Status::unreadable: return "unreadable";
    }

    return "?";
}
} // namespace

TEST_F (RegularFileReaderTest, ReadsOnlyRegularFilesUpToTheLimitAndNeverWaits)
{
    ASSERT_TRUE (file ("text").replaceWithText ("twelve bytes"));
    ASSERT_TRUE (file ("empty").create());
    ASSERT_TRUE (file ("sparse").create());
    // resize_file grows the empty file to 1 << 20 bytes (1048576) without writing anything, so the
    // file is sparse and reads back as zero bytes.
    std::filesystem::resize_file (file ("sparse").getFullPathName().toStdString(), 1 << 20);
    ASSERT_TRUE (file ("folder").createDirectory().wasOk());
    ASSERT_TRUE (corvessa::test::makeNamedPipe (file ("pipe")));
    ASSERT_TRUE (file ("text").createSymbolicLink (file ("link-to-text"), true));
    ASSERT_TRUE (juce::File ("/dev/zero").createSymbolicLink (file ("link-to-zero"), true));
    ASSERT_TRUE (file ("pipe").createSymbolicLink (file ("link-to-pipe"), true));
    ASSERT_TRUE (file ("missing").createSymbolicLink (file ("dangling"), true));
    ASSERT_TRUE (file ("unreadable").replaceWithText ("secret"));
    ASSERT_EQ (::chmod (file ("unreadable").getFullPathName().toRawUTF8(), 0), 0);
    const bool canReadAnything = ::geteuid() == 0;   // root reads a file of mode 0 too

    struct Case { const char* name; juce::int64 limit; FileLinks links; Status status; const char* text; };
    // Worked limits: twelve bytes read at limit 12 and are tooLarge at 11; the sparse file reads
    // at 1 << 20 but not at 1 << 19. A path through a regular file (text/none) is missing, and a
    // dangling link is notRegular when links are refused but missing when followed.
    const Case cases[] = {
        { "text",         12,      FileLinks::follow, Status::read,       "twelve bytes" },
        { "text",         11,      FileLinks::follow, Status::tooLarge,   "" },
        { "empty",        0,       FileLinks::follow, Status::read,       "" },
        { "sparse",       1 << 20, FileLinks::follow, Status::read,       nullptr },
        { "sparse",       1 << 19, FileLinks::follow, Status::tooLarge,   "" },
        { "missing",      100,     FileLinks::follow, Status::missing,    "" },
        { "folder/none",  100,     FileLinks::follow, Status::missing,    "" },
        { "text/none",    100,     FileLinks::follow, Status::missing,    "" },
        { "folder",       100,     FileLinks::follow, Status::notRegular, "" },
        { "pipe",         100,     FileLinks::follow, Status::notRegular, "" },
        { "link-to-pipe", 100,     FileLinks::follow, Status::notRegular, "" },
        { "link-to-zero", 100,     FileLinks::follow, Status::notRegular, "" },
        { "link-to-text", 100,     FileLinks::follow, Status::read,       "twelve bytes" },
        { "link-to-text", 100,     FileLinks::refuse, Status::notRegular, "" },
        { "dangling",     100,     FileLinks::refuse, Status::notRegular, "" },
        { "dangling",     100,     FileLinks::follow, Status::missing,    "" },
        { "unreadable",   100,     FileLinks::follow, canReadAnything ? Status::read : Status::unreadable,
                                                      canReadAnything ? "secret" : "" },
    };

    for (const auto& c : cases)
    {
        velmar::RegularFileContent content;
        const bool returned = corvessa::test::returnsWithin (10000, [&] { content = readRegularFile (file (c.name), c.limit, c.links); },
                                                             { file ("pipe") });

        EXPECT_TRUE (returned) << c.name << " made the reader wait";
        EXPECT_STREQ (nameOf (content.status), nameOf (c.status)) << c.name << " limit " << c.limit;

        // A null text means only the size is checked: the sparse read must return exactly limit
        // bytes.
        if (c.text != nullptr)
            EXPECT_EQ (content.bytes.toString(), c.text) << c.name;
        else
            EXPECT_EQ ((juce::int64) content.bytes.getSize(), c.limit) << c.name;
    }

    // A default juce::File has no path and counts as missing; this call uses readRegularFile's
    // default link policy.
    EXPECT_EQ (readRegularFile (juce::File(), 100).status, Status::missing);
}
