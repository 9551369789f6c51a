#pragma once

#include "compile/CompiledSection.h"
#include "processor/playback/BankHandover.h"
#include "processor/state/PersistentState.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class CompileService;

// The background thread that compiles the state into a bank after each change.
class ChordGenerationThread : public juce::Thread
{
public:
    explicit ChordGenerationThread (CompileService& owner);
    ~ChordGenerationThread() override;

    // Any thread but the audio thread. Signals the thread that the state changed (or that it
    // should look at its exit flag).
    void wake();

    void run() override;

private:
    CompileService& service;
    juce::WaitableEvent wakeEvent;   // resets itself when a wait returns

    JUCE_DECLARE_NON_COPYABLE (ChordGenerationThread)
};

// Keeps the published bank in step with the state: counts the changes the compiled result
// depends on, compiles on its own thread after each one (the sections heard first before the
// rest of a big song) and hands every bank over to its readers, the audio thread included. It
// reads its owner only through what it is given: a copy of the state and where playback stands.
class CompileService
{
public:
    // Where playback stands, for the sections heard first.
    struct PlaybackPlace
    {
        int playingSection = -1;    // the section playing, -1 none
        int hostStep = -1;          // the section parameter's step, -1 without a parameter
        double transportPpq = 0.0;  // the host position last played
    };

    struct Sources
    {
        // A copy of the whole state (the owner takes its state lock). Generation thread, and the
        // constructing thread for the first bank.
        std::function<PersistentState()> stateCopy;
        // Generation thread; no lock.
        std::function<PlaybackPlace()> playbackPlace;
    };

    explicit CompileService (Sources sources);
    // Stops the thread if it still runs.
    ~CompileService();

    // Constructing thread, before start: compiles the state there and publishes it, so that a
    // running instance always has a bank.
    void publishFirstBank();
    // Constructing thread: starts the generation thread.
    void start();
    // The thread the owner is destroyed on. Asks the thread to stop and waits until it has. A
    // compile in flight is abandoned at its next chord (the generation is moved on), so this
    // never needs the framework's forced kill, which would leave the thread running on freed state.
    void stop();

    // Any thread but the audio thread: generation + 1, compile pending, the thread woken.
    void requestRegeneration();

    // Generation thread (tests call it on theirs while the thread is not started). Compiles the
    // state as it is now and publishes the bank unless a newer change arrived meanwhile; when
    // other sections need compiling too, the sections heard first go out in a bank of their
    // own before. Returns false when it was overtaken.
    bool compileLatest();

    // Any thread but the audio thread; reads no lock. The whole state compiled against
    // `previous`; `putOff` as for the engine's compileBank: sections that may wait, as
    // stand-ins. Gives up early when the generation moves on or the thread is told to exit.
    CompiledSectionBank compileBank (const PersistentState& stateCopy, juce::uint64 generationValue,
                                     const std::shared_ptr<const CompiledSectionBank>& previous,
                                     const std::function<bool (size_t)>& putOff = {}) const;

    // Any thread but the audio thread. The first bank of a compile: the sections heard first
    // compiled and the others stand-ins of their length when those others hold
    // chordsWorthPuttingOff chords or more; otherwise the whole song.
    CompiledSectionBank compileHeardFirst (const PersistentState& stateCopy, juce::uint64 generationValue,
                                           const std::shared_ptr<const CompiledSectionBank>& previous,
                                           const PlaybackPlace& place) const;

    // Any thread. Which sections of the state playback would play first: the section
    // parameter's step, the selection, the section playing, and under Auto-Advance the place of
    // the transport on the song's timeline; true per index.
    static std::vector<bool> sectionsHeardFirst (const PersistentState& stateCopy, const PlaybackPlace& place);

    // Below this many chords in the sections not heard first, a song is compiled in one go: about
    // ten milliseconds of the slowest styles' dense chords.
    static constexpr size_t chordsWorthPuttingOff = 256;

    // The constructing thread, then only the generation thread (one at a time). Makes the bank
    // current; the compile stays pending while the bank holds stand-ins or a newer change waits.
    void publish (std::shared_ptr<const CompiledSectionBank> bank);
    // Any thread but the audio thread (which plays through the hand-over).
    std::shared_ptr<const CompiledSectionBank> load() const { return banks.load(); }
    // The hand-over itself, for the audio thread's player.
    BankHandover& handover() noexcept { return banks; }

    // Any thread.
    bool isPending() const noexcept { return compilePending.load(); }
    juce::uint64 getGeneration() const noexcept { return generation.load(); }

private:
    friend class ChordGenerationThread;

    Sources sources;
    BankHandover banks;
    std::atomic<juce::uint64> generation { 0 };
    std::atomic<bool> compilePending { false };
    ChordGenerationThread thread;

    JUCE_DECLARE_NON_COPYABLE (CompileService)
};
