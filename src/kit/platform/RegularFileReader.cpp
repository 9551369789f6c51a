#include "kit/platform/RegularFileReader.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmar
{

namespace
{
    using Status = RegularFileContent::Status;

    Status statusForOpenError (int error, FileLinks links)
    {
        switch (error)
        {
            case ENOENT:
            case ENOTDIR:
                return Status::missing;

            // O_NOFOLLOW reports a link as ELOOP; a socket cannot be opened at all.
            case ELOOP:
                return links == FileLinks::refuse ? Status::notRegular : Status::unreadable;

            case ENXIO:
            case ENODEV:
                return Status::notRegular;

            default:
                return Status::unreadable;
        }
    }

    struct Descriptor
    {
        int fd = -1;
        ~Descriptor()
        {
            if (fd >= 0)
                ::close (fd);
        }
    };
} // namespace

RegularFileContent readRegularFile (const juce::File& file, juce::int64 maxBytes, FileLinks links)
{
    RegularFileContent content;
    const auto path = file.getFullPathName();

    if (path.isEmpty())
        return content;

    const auto* const name = path.toRawUTF8();

    // A first look before opening, so that a device is not even opened (opening some has
    // effects of its own). What is opened is checked again below: the entry may be replaced in
    // between.
    struct stat before {};

    if ((links == FileLinks::refuse ? ::lstat (name, &before) : ::stat (name, &before)) != 0)
    {
        content.status = statusForOpenError (errno, links);
        return content;
    }

    if (! S_ISREG (before.st_mode))
    {
        content.status = Status::notRegular;
        return content;
    }

    // Without O_NONBLOCK, opening a pipe put here since the look above would wait for a writer.
    Descriptor in;
    const int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | (links == FileLinks::refuse ? O_NOFOLLOW : 0);

    do
        in.fd = ::open (name, flags);
    while (in.fd < 0 && errno == EINTR);

    if (in.fd < 0)
    {
        content.status = statusForOpenError (errno, links);
        return content;
    }

    struct stat opened {};

    if (::fstat (in.fd, &opened) != 0)
    {
        content.status = Status::unreadable;
        return content;
    }

    if (! S_ISREG (opened.st_mode))
    {
        content.status = Status::notRegular;
        return content;
    }

    maxBytes = std::max<juce::int64> (0, maxBytes);

    if ((juce::int64) opened.st_size > maxBytes)
    {
        content.status = Status::tooLarge;
        return content;
    }

    // The size is only a hint: the file may grow while it is read, so the read itself stops
    // one byte past the limit.
    const auto limit = maxBytes + 1;
    content.bytes.ensureSize ((size_t) std::min<juce::int64> (limit, (juce::int64) opened.st_size + 1));
    juce::int64 total = 0;

    while (total < limit)
    {
        if ((juce::int64) content.bytes.getSize() <= total)
            content.bytes.ensureSize ((size_t) std::min<juce::int64> (limit, std::max<juce::int64> (total * 2, 65536)));

        const auto room = std::min<juce::int64> (limit, (juce::int64) content.bytes.getSize()) - total;
        const auto got = ::read (in.fd, static_cast<char*> (content.bytes.getData()) + total, (size_t) room);

        if (got < 0)
        {
            if (errno == EINTR)
                continue;

            content.bytes.reset();
            content.status = Status::unreadable;
            return content;
        }

        if (got == 0)
            break;

        total += got;
    }

    if (total > maxBytes)
    {
        content.bytes.reset();
        content.status = Status::tooLarge;
        return content;
    }

    content.bytes.setSize ((size_t) total);
    content.status = Status::read;
    return content;
}

} // namespace velmar
