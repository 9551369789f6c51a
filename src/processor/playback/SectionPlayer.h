#pragma once

#include "compile/CompiledSection.h"
#include "processor/ThreadModel.h"
#include "processor/playback/BankHandover.h"
#include "processor/playback/ChannelNoteSet.h"
#include "processor/playback/PreviewMailbox.h"
#include "processor/playback/SectionCursor.h"
#include "processor/playback/TransportSnapshot.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <memory>

// The audio side of the plug-in: follows the host transport block by block, decides which
// section of the published bank plays and where, and emits the difference between the notes
// that sound and the notes that should sound; previews from the mailbox sound first, whatever
// the transport does. It reads its owner only through what it is given: the bank hand-over
// and the preview mailbox at construction, the host's play head and a few values per block.
//
// Threads: "audio" members run on the host's audio thread, never concurrently with each other;
// they never lock, allocate, free or touch a file. "message" members post requests that the
// next block takes. "any" members read values the audio thread wrote, possibly one block old.
class SectionPlayer
{
public:
    // What the owner reads for the player at the start of each block, without a lock.
    struct BlockInputs
    {
        // The section parameter's step: a section index, the section count or more for
        // Auto-Advance, -1 when there is no parameter.
        int hostStep = -1;
        // The selected section (-1 none), placed when Auto-Advance has no timeline position.
        int selectedSection = -1;
        // The channel-1 layer mix, clamped by the player.
        int outputLayerMode = 0;
    };

    SectionPlayer (BankHandover& banks, PreviewMailbox& previews) noexcept;

    //==== audio ==================================================================================
    // The host prepares or releases: the notes sounding now are owed note-offs at the next block.
    void prepare (double newSampleRate) noexcept;
    void release() noexcept;

    // One block. Clears the audio (the plug-in never makes sound) and adds the block's MIDI.
    // Returns true when the host transport played with a position: the block counts as use.
    bool processBlock (juce::AudioBuffer<float>& audio, juce::MidiBuffer& midi,
                       juce::AudioPlayHead* playHead, const BlockInputs& inputs);

    // Ends every playback note and forgets where playback stood.
    void stopAllNotes (juce::MidiBuffer& midi);
    // Sounds the newest preview of the mailbox, if one came since the last block.
    void renderPreview (juce::MidiBuffer& midi);

    //==== message =================================================================================
    // A section to move to when the playing one ends; -1 withdraws a queued one.
    void postSectionJump (int sectionIndex) noexcept
    {
        CORVESSA_ASSERT_NOT_AUDIO_THREAD;
        pendingSectionJump.store (sectionIndex);
    }
    // Loop (false) or advance (true) from the next block on.
    void postPlaybackMode (bool advance) noexcept
    {
        CORVESSA_ASSERT_NOT_AUDIO_THREAD;
        pendingPlaybackMode.store (advance ? 1 : 0);
    }
    // The song was replaced: the next block places the cursor anew and renders the chord at
    // the playhead again.
    void requestReset() noexcept;

    //==== any =====================================================================================
    TransportSnapshot getTransportSnapshot() const noexcept;
    bool isTransportPlaying() const noexcept { return transportPlaying.load(); }
    bool hasSoundingNotes() const noexcept { return notesSounding.load(); }
    // The section playing, -1 before the first playing block and after a stop.
    int getPlayingSectionIndex() const noexcept { return playingSectionIndex.load(); }

private:
    void forgetSoundingState() noexcept;

    BankHandover& banks;
    PreviewMailbox& previews;

    // Audio thread only. Note sets are fixed-size bit sets: nothing here allocates.
    double sampleRate = 44100.0;
    ChannelNoteSet soundingNotes;
    ChannelNoteSet soundingPreviewNotes;
    // Notes that were sounding when the host prepared or released the player again.
    ChannelNoteSet owedNoteOffs;
    int lastSlotIndex = -1;
    int lastOutputMode = -1;
    // Identity of the snapshot last rendered, only compared: a weak reference cannot match a
    // later snapshot allocated where a freed one was. It always refers to a snapshot of the
    // bank in use, so releasing it never frees anything on the audio thread.
    std::weak_ptr<const CompiledSnapshot> lastSnapshot;
    juce::uint64 lastPreviewSequence = 0;
    SectionCursor cursor;
    int lastHostStep = -1;
    // The step a queued selection is about to move the section parameter to, -1 none.
    int awaitedHostStep = -1;
    double sectionStartPpq = 0.0;
    double lastPpq = -1.0;

    // Written by the audio thread, read anywhere.
    std::atomic<bool> notesSounding { false };
    std::atomic<bool> transportPlaying { false };
    std::atomic<double> transportBpm { 120.0 };
    std::atomic<double> transportPpq { 0.0 };
    std::atomic<double> sectionPositionBars { 0.0 };
    std::atomic<int> playingSectionIndex { -1 };

    // Requests of the message thread, taken by the audio thread.
    std::atomic<int> pendingSectionJump { -1 };
    std::atomic<int> pendingPlaybackMode { -1 };
    std::atomic<bool> playbackResetRequested { false };

    JUCE_DECLARE_NON_COPYABLE (SectionPlayer)
};
