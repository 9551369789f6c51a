#pragma once

#include <juce_events/juce_events.h>

// Which thread may call what.
//
// Message thread: the framework's message thread of the plug-in. The window and every panel,
//   the timers (the window's refresh and one-shots, the scaling control, the bridge's 100 ms
//   tick, the sync coordinator's tick, the telemetry client's), handleAsyncUpdate, the clip
//   controllers. Holding the framework's message lock counts as the message thread: a Linux
//   VST3 host creates and destroys the window on its own thread under that lock.
// Host threads: a Linux VST3 host creates and deletes the instance and loads its state chunk
//   (setStateInformation) on a thread of its own, which is not the message thread and holds no
//   lock, while the message thread's timers run on. Those calls reach the edit path, the sync
//   link and the compile service like the message thread does; the state lock keeps them apart.
//   getStateInformation and the host parameters' setters may come on any host thread; the
//   latter only park values for handleAsyncUpdate.
// Audio thread: processBlock, prepareToPlay, releaseResources (never at the same time). It
//   never locks, allocates, frees or touches a file: it plays the bank it takes from the
//   hand-over and reads atomics and the preview mailbox only.
// Generation thread ("ChordGenerationThread"): copies the state under its lock, compiles
//   without it and publishes banks; the constructing thread publishes the first one.
// Kit workers ("TelemetryClient", "UpdateChecker", "VelmarSupportRequest"): their own network
//   work; results come back to the message thread.
// Bridge timer: the AI-client bridge runs wholly on the message thread and calls the
//   processor's export, validate and apply there.
//
// The doors check this in Debug builds:
//   the edit path (editState)              message thread or a host call (construction, state load)
//   the sync link's members                the same; its getters any thread but the audio thread
//   the bank hand-over                     publish: not the audio thread; the audio take: only it
//   the player's and compiler's requests   not the audio thread
//   the window's entry points              message thread or the message lock
//   the clip controllers                   message thread or the message lock (in their own files)
namespace ThreadModel
{
namespace detail
{
inline int& audioCallbackDepth() noexcept
{
    thread_local int depth = 0;
    return depth;
}

inline int& hostCallDepth() noexcept
{
    thread_local int depth = 0;
    return depth;
}
} // namespace detail

// True while this thread runs an audio callback.
inline bool isAudioThread() noexcept { return detail::audioCallbackDepth() > 0; }

// True on the message thread, under the message lock, or when there is no message thread at all
// (a program that never started the framework's event loop has nothing to check against).
inline bool isMessageThreadOrLocked() noexcept
{
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    return messageManager == nullptr || messageManager->currentThreadHasLockedMessageManager();
}

// True inside a call the host may make on a thread of its own: construction, tear-down and a
// state load of the instance.
inline bool isInHostCall() noexcept { return detail::hostCallDepth() > 0; }

// Marks the current thread as running an audio callback for the scope: set once per block by
// the section player, which does the callback's work.
class ScopedAudioThread
{
public:
    ScopedAudioThread() noexcept { ++detail::audioCallbackDepth(); }
    ~ScopedAudioThread() { --detail::audioCallbackDepth(); }

    ScopedAudioThread (const ScopedAudioThread&) = delete;
    ScopedAudioThread& operator= (const ScopedAudioThread&) = delete;
};

// Marks the current thread as running one of the host's calls of the instance for the scope.
class ScopedHostCall
{
public:
    ScopedHostCall() noexcept { ++detail::hostCallDepth(); }
    ~ScopedHostCall() { --detail::hostCallDepth(); }

    ScopedHostCall (const ScopedHostCall&) = delete;
    ScopedHostCall& operator= (const ScopedHostCall&) = delete;
};
} // namespace ThreadModel

// The doors' checks. Macros, so that a failed check names the door's own file and line.
#define CORVESSA_ASSERT_AUDIO_THREAD jassert (ThreadModel::isAudioThread())
#define CORVESSA_ASSERT_NOT_AUDIO_THREAD jassert (! ThreadModel::isAudioThread())
#define CORVESSA_ASSERT_MESSAGE_THREAD_OR_LOCKED \
    jassert (ThreadModel::isMessageThreadOrLocked() && ! ThreadModel::isAudioThread())
#define CORVESSA_ASSERT_MESSAGE_THREAD_OR_HOST_CALL \
    jassert ((ThreadModel::isMessageThreadOrLocked() || ThreadModel::isInHostCall()) && ! ThreadModel::isAudioThread())
