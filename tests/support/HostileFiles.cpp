/*
 * Helpers for tests on files that block or never end. makeNamedPipe creates a FIFO that only its
 * owner may read or write. returnsWithin runs the operation on the calling thread while a watchdog
 * thread waits. Past the limit, the watchdog calls loosen every 20 ms until the operation
 * finishes.
 */
#include "support/HostileFiles.h"

#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace corvessa::test
{

bool makeNamedPipe (const juce::File& file)
{
    // mkfifo returns 0 on success; 0600 gives read and write to the owner only.
    return ::mkfifo (file.getFullPathName().toRawUTF8(), 0600) == 0;
}

namespace
{
    void loosen (const juce::Array<juce::File>& pipes)
    {
        juce::StringArray endless { "/dev/zero" };

        for (const auto& pipe : pipes)
        {
            endless.add (pipe.getFullPathName());

            // Succeeds only while a reader has the pipe open or waits in its open.
            const int writer = ::open (pipe.getFullPathName().toRawUTF8(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);

            if (writer >= 0)
                ::close (writer);
        }

        const int nothing = ::open ("/dev/null", O_RDONLY | O_CLOEXEC);

        if (nothing < 0)
            return;

        for (const auto& entry : juce::RangedDirectoryIterator (juce::File ("/proc/self/fd"), false, "*",
                                                                 juce::File::findFilesAndDirectories))
        {
            const auto target = entry.getFile().getNativeLinkedTarget();
            const auto fd = entry.getFile().getFileName().getIntValue();

            // The /dev/null descriptor itself is skipped. dup2 puts /dev/null under the same
            // number, so the blocked code keeps its descriptor but reads end of file.
            if (fd != nothing && endless.contains (target))
                ::dup2 (nothing, fd);
        }

        ::close (nothing);
    }
} // namespace

bool returnsWithin (int limitMs, const std::function<void()>& operation, const juce::Array<juce::File>& pipes)
{
    std::mutex mutex;
    std::condition_variable changed;
    bool finished = false;
    bool stuck = false;

    std::thread watchdog ([&]
    {
        std::unique_lock<std::mutex> lock (mutex);

        // Returns at once when the operation finished within the limit; the predicate also guards
        // against spurious wakeups.
        if (changed.wait_for (lock, std::chrono::milliseconds (limitMs), [&] { return finished; }))
            return;

        stuck = true;

        while (! finished)
        {
            // The lock is released while loosening, so the operation's thread can set finished.
            lock.unlock();
            loosen (pipes);
            lock.lock();
            changed.wait_for (lock, std::chrono::milliseconds (20), [&] { return finished; });
        }
    });

    operation();

    {
        const std::lock_guard<std::mutex> lock (mutex);
        finished = true;
    }

    changed.notify_all();
    watchdog.join();
    // The watchdog has been joined, so reading stuck here is race-free.
    return ! stuck;
}

} // namespace corvessa::test
