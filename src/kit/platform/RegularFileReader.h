#pragma once

#include <juce_core/juce_core.h>

namespace velmar
{

// The one way to read a file that someone else may have put in place: a project in the
// library, a bridge request, the sync record, the settings file. Only a regular file is read.
// A named pipe, a device, a socket or a folder is refused without waiting (opening a pipe for
// reading waits for a writer, for ever; a device such as /dev/zero never ends), and at most
// maxBytes + 1 bytes are read, whatever size the file claims. Any thread.
struct RegularFileContent
{
    enum class Status
    {
        read,       // `bytes` holds the whole file (possibly nothing)
        missing,    // nothing is there (or a folder on the way is missing)
        notRegular, // a pipe, a device, a socket, a folder, or a link where links are refused
        tooLarge,   // more than maxBytes, as claimed or as read
        unreadable  // anything else: no permission, a failed read
    };

    Status status = Status::missing;
    juce::MemoryBlock bytes;

    bool wasRead() const noexcept { return status == Status::read; }
};

enum class FileLinks { follow, refuse };

RegularFileContent readRegularFile (const juce::File& file, juce::int64 maxBytes, FileLinks links = FileLinks::follow);

} // namespace velmar
