/*
 * Creates folders and files that only their owner can change, using POSIX calls directly.
 * createPrivateDirectory recurses up to the first folder that already exists, then makes each
 * missing one on the way back down. writeNewPrivateFile only ever makes a new file and fills it. A
 * failure comes back as a juce::Result carrying the strerror text, or as false.
 */
#include "kit/platform/PrivateFiles.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmar
{

namespace
{
    constexpr mode_t ownerOnlyFolder = S_IRWXU;
    constexpr mode_t ownerOnlyFile = S_IRUSR | S_IWUSR;

    juce::Result failWithErrno (int error)
    {
        return juce::Result::fail (juce::String (std::strerror (error)));
    }
} // namespace

juce::Result createPrivateDirectory (const juce::File& folder)
{
    if (folder.isDirectory())
        return juce::Result::ok();

    const auto parent = folder.getParentDirectory();

    // The root's parent is the root itself, so the recursion stops there.
    if (parent != folder)
    {
        const auto parentResult = createPrivateDirectory (parent);

        if (parentResult.failed())
            return parentResult;
    }

    const auto path = folder.getFullPathName();

    if (::mkdir (path.toRawUTF8(), ownerOnlyFolder) != 0)
    {
        // errno is saved at once, because the isDirectory check below may change it.
        const auto error = errno;

        // Another instance may have made it a moment ago.
        if (error == EEXIST && folder.isDirectory())
            return juce::Result::ok();

        return failWithErrno (error);
    }

    // A umask can only take rights away; it must not leave the owner without the ones it needs.
    struct stat info {};

    // Only the permission bits are compared, and chmod runs only when the mode mkdir left differs
    // from 0700.
    if (::lstat (path.toRawUTF8(), &info) == 0 && (info.st_mode & 07777) != ownerOnlyFolder
        && ::chmod (path.toRawUTF8(), ownerOnlyFolder) != 0)
        return failWithErrno (errno);

    return juce::Result::ok();
}

bool letOnlyOwnerWriteInFolder (const juce::File& folder)
{
    const auto path = folder.getFullPathName();
    struct stat info {};

    if (::stat (path.toRawUTF8(), &info) != 0 || ! S_ISDIR (info.st_mode))
        return false;

    const auto current = (mode_t) (info.st_mode & 07777);
    // Example: 0775 becomes (0775 | 0700) & ~0022 = 0755, and 0500 becomes 0700.
    const auto wanted = (mode_t) ((current | S_IRWXU) & ~(mode_t) (S_IWGRP | S_IWOTH));

    return wanted == current || ::chmod (path.toRawUTF8(), wanted) == 0;
}

bool writeNewPrivateFile (const juce::File& file, const void* data, size_t numBytes)
{
    const auto path = file.getFullPathName();
    int fd = -1;

    // O_EXCL together with O_NOFOLLOW makes the open fail on any existing entry, a link included;
    // EINTR is retried.
    do
        fd = ::open (path.toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, ownerOnlyFile);
    while (fd < 0 && errno == EINTR);

    if (fd < 0)
        return false;

    // As for folders: the umask must not make the file read-only for its owner.
    bool ok = ::fchmod (fd, ownerOnlyFile) == 0;
    auto* next = static_cast<const char*> (data);
    auto remaining = numBytes;

    while (ok && remaining > 0)
    {
        // A write may store fewer bytes than asked, so the loop advances by what was written.
        const auto written = ::write (fd, next, remaining);

        if (written < 0)
        {
            if (errno == EINTR)
                continue;

            ok = false;
            break;
        }

        next += written;
        remaining -= (size_t) written;
    }

    if (::close (fd) != 0)
        ok = false;

    // A failure at any step, close included, removes the file so that no partial file is left at
    // the path.
    if (! ok)
        ::unlink (path.toRawUTF8());

    return ok;
}

} // namespace velmar
