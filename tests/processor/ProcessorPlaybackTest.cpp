// Playback through the whole plug-in: selections and playback modes reaching the audio thread
// through the edit path and the section parameter, previews of compiled chords, a song without
// sections, and the audio thread never waiting for the state lock.
#include "ProcessorPlaybackFixture.h"
#include "ProcessorTestProbe.h"

#include <atomic>
#include <limits>
#include <thread>

using namespace PlaybackFixture;
using Events = std::vector<MidiEvent>;

namespace
{
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();
} // namespace

using ProcessorPlayback = ProcessorPlayer;

TEST_F (ProcessorPlayback, AQueuedJumpWaitsForTheEndOfTheSection)
{
    useSong (bassOnlySong ({ 16.0, 16.0, 16.0 }));
    EXPECT_EQ (playAt (0.0), strikes (0));
    hopTo (0.25, 5.0);

    processor.setSelectedSectionViewIndex (2); // moves the section parameter too
    EXPECT_EQ (hopTo (5.0 + 0.25, 15.75), Events {});
    EXPECT_EQ (processor.getCurrentSectionIndex(), 0);

    EXPECT_EQ (playAt (16.0), changes (0, 2));
    EXPECT_EQ (processor.getCurrentSectionIndex(), 2);
    EXPECT_DOUBLE_EQ (positionBars(), 0.0);

    // Section 2 now loops.
    EXPECT_EQ (hopTo (16.25, 40.0), Events {});
    EXPECT_EQ (processor.getCurrentSectionIndex(), 2);
    EXPECT_DOUBLE_EQ (positionBars(), 2.0);
}

TEST_F (ProcessorPlayback, PlaybackModeRequestTurnsALoopIntoAdvance)
{
    useSong (bassOnlySong ({ 4.0, 4.0 }));
    playAt (0.0);
    EXPECT_EQ (hopTo (0.25, 4.0), Events {}) << "looping section 0";

    // The request alone, as the sync link or the editor posts it: move on at the section end.
    processor.setSectionPlaybackMode (1);
    selectStep (0); // keep the parameter on the section step
    EXPECT_EQ (hopTo (4.25, 8.0), changes (0, 1));
}

TEST_F (ProcessorPlayback, PositionsThatAreNotFiniteNeitherHangNorStickTheSection)
{
    useSong (bassOnlySong ({ 16.0, 16.0 }));
    processor.setSectionPlaybackMode (1); // the parameter goes to "Auto-Advance"
    processor.setSelectedSectionViewIndex (1);
    ASSERT_TRUE (processor.isAutoAdvanceSelected());

    // No timeline position: the selected section is placed; nothing can sound at no position.
    EXPECT_EQ (playAt (notANumber), Events {});
    EXPECT_EQ (processor.getCurrentSectionIndex(), 1);
    EXPECT_EQ (playAt (infinity), Events {});

    // A finite position again finds the timeline.
    EXPECT_EQ (playAt (20.0), strikes (1));
    EXPECT_DOUBLE_EQ (positionBars(), 1.0);

    // On a section step, a position that was not a number is left behind at the next finite one.
    selectStep (0);
    processor.prepareToPlay (44100.0, 512);
    stopBlock();
    playAt (notANumber);
    EXPECT_EQ (playAt (5.0), strikes (0));
    EXPECT_DOUBLE_EQ (positionBars(), 0.0);
    EXPECT_EQ (playAt (5.0 + 4.0 * blockBeats), Events {});
}

TEST_F (ProcessorPlayback, ABankWithoutSectionsEndsTheNotesAndPlaysNothing)
{
    useSong (bassOnlySong ({ 4.0 }));
    playAt (0.0);

    useSong ({});
    EXPECT_EQ (playAt (blockBeats), (Events { noteOff (0, 1, 36), noteOff (0, 2, 36) }));
    EXPECT_EQ (playAt (2 * blockBeats), Events {});
    EXPECT_TRUE (processor.isAutoAdvanceSelected());
    EXPECT_EQ (processor.getCurrentSectionIndex(), -1);
}

TEST_F (ProcessorPlayback, PreviewsSoundWhetherOrNotTheTransportRuns)
{
    useSong ({ wholeSection ("A", 4.0, { 48 }, {}) });

    processor.previewLayerNotes ({ 36 }, { 60, 64 }, { 76 }, 100);
    EXPECT_EQ (stopBlock(), (Events { noteOn (0, 1, 36, 100), noteOn (0, 1, 60, 100), noteOn (0, 1, 64, 100),
                                      noteOn (0, 1, 76, 100), noteOn (0, 2, 36, 100), noteOn (0, 3, 60, 100),
                                      noteOn (0, 3, 64, 100), noteOn (0, 4, 76, 100) }));

    // Playback joins in after the preview; stopping the transport leaves the preview alone.
    EXPECT_EQ (playAt (0.0), (Events { noteOn (1, 1, 48), noteOn (1, 2, 48) }));
    EXPECT_EQ (stopBlock(), (Events { noteOff (0, 1, 48), noteOff (0, 2, 48) }));

    processor.setOutputLayerMode (3); // channel 1: Shimmer only
    processor.previewLayerNotes ({ 36 }, {}, { 76 }, 90);
    processor.previewCompiledChord (99, 100); // no such chord: posts nothing
    EXPECT_EQ (stopBlock(), (Events { noteOff (0, 1, 36), noteOff (0, 1, 60), noteOff (0, 1, 64), noteOff (0, 1, 76),
                                      noteOff (0, 2, 36), noteOff (0, 3, 60), noteOff (0, 3, 64), noteOff (0, 4, 76),
                                      noteOn (0, 1, 76, 90), noteOn (0, 2, 36, 90), noteOn (0, 4, 76, 90) }));

    processor.stopPreview();
    EXPECT_EQ (stopBlock(), (Events { noteOff (0, 1, 76), noteOff (0, 2, 36), noteOff (0, 4, 76) }));
    EXPECT_EQ (stopBlock(), Events {});

    // A chord of the shown section, with the same channel map (no Shimmer, so only channel 2).
    processor.setSelectedSectionViewIndex (0);
    processor.previewCompiledChord (0, 100);
    EXPECT_EQ (stopBlock(), (Events { noteOn (0, 2, 48, 100) }));
}

TEST_F (ProcessorPlayback, ASelectionMadeWhilePlayingAlwaysWaitsForTheEndOfTheSection)
{
    // The message thread posts the jump and moves the section parameter; an audio block may
    // fall between the two. Whichever it sees, the section playing goes on to its end.
    useSong (bassOnlySong ({ 16.0, 16.0, 16.0, 16.0 }));
    processor.setSelectedSectionViewIndex (0);
    ASSERT_EQ (playAt (1.0), strikes (0));

    std::atomic<bool> done { false };
    std::atomic<int> switchedTo { -1 };

    std::thread audio ([&] {
        juce::AudioBuffer<float> buffer (2, 512);
        juce::MidiBuffer events;
        events.ensureSize (1 << 12);

        while (! done.load())
        {
            events.clear();
            processor.processBlock (buffer, events);   // the playhead stands still at ppq 1

            if (processor.getTransportSnapshot().isPlaying && processor.getCurrentSectionIndex() != 0)
                switchedTo = processor.getCurrentSectionIndex();
        }
    });

    for (int i = 0; i < 3000 && switchedTo.load() < 0; ++i)
        processor.setSelectedSectionViewIndex (1 + i % 3);

    done = true;
    audio.join();
    EXPECT_EQ (switchedTo.load(), -1) << "a selection took effect in the middle of the section";
}

TEST_F (ProcessorPlayback, AutoAdvanceWithoutATimelinePositionNeverWaitsForTheStateLock)
{
    // With the Auto-Advance step and no usable position the selected section is placed. The
    // message thread may hold the state lock for as long as it likes meanwhile; the audio
    // thread must not wait for it.
    useSong (bassOnlySong ({ 16.0, 16.0, 16.0 }));
    processor.setSectionPlaybackMode (1);
    processor.setSelectedSectionViewIndex (2);
    ASSERT_TRUE (processor.isAutoAdvanceSelected());

    juce::WaitableEvent locked, release;
    std::thread messageThread ([&]
    {
        const juce::ScopedLock hold (CorvessaProcessorTestProbe::stateLock (processor));
        locked.signal();
        release.wait (20000);
    });
    ASSERT_TRUE (locked.wait (10000));

    std::atomic<bool> played { false };
    std::thread audioThread ([&] { playAt (notANumber); played = true; });

    for (int i = 0; i < 1000 && ! played.load(); ++i)
        juce::Thread::sleep (10);

    EXPECT_TRUE (played.load()) << "the block waited for the state lock";
    release.signal();
    audioThread.join();
    messageThread.join();

    EXPECT_EQ (processor.getCurrentSectionIndex(), 2);
}
