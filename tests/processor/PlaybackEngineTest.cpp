// The section player under a moving host transport, without a plug-in instance: which section
// plays, where, and the exact MIDI of chord changes, stops, relocations, loop wraps and section
// changes.
#include "PlaybackFixture.h"

#include <functional>
#include <string>

using namespace PlaybackFixture;
using Events = std::vector<MidiEvent>;

using Playback = Player;

TEST_F (Playback, FirstBlockStrikesTheChordAndAStopEndsIt)
{
    useSong ({ wholeSection ("A", 4.0, { 36 }, { 60, 64, 67 }, { 76 }) });

    // Held layers (Body, Shimmer) start at sample 0, the plain Bass at sample 1.
    EXPECT_EQ (playAt (0.0), (Events { noteOn (0, 1, 60), noteOn (0, 1, 64), noteOn (0, 1, 67), noteOn (0, 1, 76),
                                       noteOn (0, 3, 60), noteOn (0, 3, 64), noteOn (0, 3, 67), noteOn (0, 4, 76),
                                       noteOn (1, 1, 36), noteOn (1, 2, 36) }));
    EXPECT_TRUE (player.hasSoundingNotes());
    EXPECT_EQ (playAt (blockBeats), Events {}) << "the common block emits nothing";

    const auto transport = player.getTransportSnapshot();
    EXPECT_TRUE (transport.isPlaying);
    EXPECT_DOUBLE_EQ (transport.bpm, 120.0);
    EXPECT_DOUBLE_EQ (transport.ppqPosition, blockBeats);

    EXPECT_EQ (stopBlock(), (Events { noteOff (0, 1, 36), noteOff (0, 1, 60), noteOff (0, 1, 64), noteOff (0, 1, 67),
                                      noteOff (0, 1, 76), noteOff (0, 2, 36), noteOff (0, 3, 60), noteOff (0, 3, 64),
                                      noteOff (0, 3, 67), noteOff (0, 4, 76) }));
    EXPECT_FALSE (player.hasSoundingNotes());
    EXPECT_FALSE (player.getTransportSnapshot().isPlaying);
    EXPECT_EQ (stopBlock(), Events {});

    // Starting again plays the section from its beginning wherever the host stands.
    EXPECT_EQ (playAt (2.5).size(), 10u);
    EXPECT_DOUBLE_EQ (positionBars(), 0.0);
}

TEST_F (Playback, HostsWithoutAUsablePositionSilencePlayback)
{
    useSong ({ wholeSection ("A", 4.0, { 36 }, {}) });

    struct Case
    {
        std::string name;
        std::function<void (PlayHead&)> setHead;
        bool stillPlaying;
        Events expected;
    };
    const std::vector<Case> cases {
        { "no position", [] (PlayHead& h) { h.position = {}; }, false, { noteOff (0, 1, 36), noteOff (0, 2, 36) } },
        { "negative position", [] (PlayHead& h) { h.play (-1.0); }, false, { noteOff (0, 1, 36), noteOff (0, 2, 36) } },
        { "position without ppq keeps the notes", [] (PlayHead& h)
          {
              juce::AudioPlayHead::PositionInfo info;
              info.setIsPlaying (true);
              h.position = info;
          },
          true, {} },
    };

    for (const auto& c : cases)
    {
        prepare (44100.0);
        ASSERT_EQ (playAt (0.0), strikes (0)) << c.name;
        c.setHead (head);
        EXPECT_EQ (block(), c.expected) << c.name;
        EXPECT_EQ (player.getTransportSnapshot().isPlaying, c.stillPlaying) << c.name;
        EXPECT_EQ (player.hasSoundingNotes(), c.stillPlaying) << c.name;
    }

    // Without a play head at all.
    prepare (44100.0);
    playAt (0.0);
    playHead = nullptr;
    EXPECT_EQ (block(), (Events { noteOff (0, 1, 36), noteOff (0, 2, 36) }));
}

TEST_F (Playback, ChordChangeHoldsLegatoNotesAndStrikesPlainOnesAgain)
{
    // Body legato, Bass not; channel 1 carries the Body layer.
    inputs.outputLayerMode = 2;
    useSong ({ { "A", { { 0, 512, { 36 }, { 60, 64, 67 }, {} }, { 512, 512, { 36 }, { 60, 65, 69 }, {} } } } });

    playAt (0.0);
    EXPECT_EQ (hopTo (0.25, 4.0), (Events { noteOff (0, 1, 64), noteOff (0, 1, 67), noteOff (0, 2, 36),
                                            noteOff (0, 3, 64), noteOff (0, 3, 67), noteOn (0, 1, 65), noteOn (0, 1, 69),
                                            noteOn (0, 3, 65), noteOn (0, 3, 69), noteOn (1, 2, 36) }));
    EXPECT_DOUBLE_EQ (positionBars(), 1.0);
}

TEST_F (Playback, LayerModeChangeRerendersTheChordInTheNextBlock)
{
    useSong ({ wholeSection ("A", 4.0, { 36 }, { 60, 64, 67 }, { 76 }) });
    playAt (0.0);

    inputs.outputLayerMode = 1; // channel 1: Bass only
    EXPECT_EQ (playAt (blockBeats), (Events { noteOff (0, 1, 36), noteOff (0, 1, 60), noteOff (0, 1, 64),
                                              noteOff (0, 1, 67), noteOff (0, 1, 76), noteOff (0, 2, 36),
                                              noteOn (1, 1, 36), noteOn (1, 2, 36) }));
    EXPECT_EQ (playAt (2 * blockBeats), Events {});
}

TEST_F (Playback, RecompileEmitsOnlyWhenTheChordUnderThePlayheadChanged)
{
    useSong ({ wholeSection ("A", 4.0, { 36 }, { 60, 64, 67 }) });
    playAt (0.0);

    // A new bank with new snapshot objects but the same notes.
    banks.publish (makeBank ({ wholeSection ("A", 4.0, { 36 }, { 60, 64, 67 }) }));
    EXPECT_EQ (playAt (blockBeats), Events {});

    banks.publish (makeBank ({ wholeSection ("A", 4.0, { 36 }, { 60, 64, 68 }) }));
    EXPECT_EQ (playAt (2 * blockBeats), (Events { noteOff (0, 1, 36), noteOff (0, 1, 67), noteOff (0, 2, 36),
                                                  noteOff (0, 3, 67), noteOn (0, 1, 68), noteOn (0, 3, 68),
                                                  noteOn (1, 1, 36), noteOn (1, 2, 36) }));
}

TEST_F (Playback, ARelocationPlacesTheSectionAnewAtTheNewPosition)
{
    useSong ({ { "A", { { 0, 512, { 36 }, {}, {} }, { 512, 512, { 38 }, {}, {} },
                        { 1024, 512, { 40 }, {}, {} }, { 1536, 512, { 41 }, {}, {} } } } });

    playAt (10.0);
    EXPECT_EQ (playAt (10.25), Events {}) << "a step of 0.25 quarter notes is no relocation";
    EXPECT_DOUBLE_EQ (positionBars(), 0.0625);

    // 10 -> 40: without the relocation the position would be 30 quarter notes into the
    // 16-note section (its last chord); placed anew, it is the first chord again.
    EXPECT_EQ (playAt (40.0), Events {});
    EXPECT_DOUBLE_EQ (positionBars(), 0.0);
    EXPECT_EQ (playAt (40.25), Events {});
    EXPECT_DOUBLE_EQ (positionBars(), 0.0625);
}

TEST_F (Playback, LoopWrapsInsideTheSectionWithoutRestrikingASingleChord)
{
    // Two chords of two quarter notes each: the wrap at 4.0 goes from the second back to the first.
    useSong ({ { "A", { { 0, 256, { 36 }, {}, {} }, { 256, 256, { 43 }, {}, {} } } } });

    std::vector<std::pair<double, Events>> nonEmpty;
    for (double ppq = 0.0; ppq < 8.5; ppq += blockBeats)
        if (auto events = playAt (ppq); ! events.empty())
            nonEmpty.emplace_back (ppq, events);

    ASSERT_EQ (nonEmpty.size(), 5u); // start, 2.0, 4.0 (wrap), 6.0, 8.0 (wrap)
    EXPECT_EQ (nonEmpty[2].second, (Events { noteOff (0, 1, 43), noteOff (0, 2, 43), noteOn (1, 1, 36), noteOn (1, 2, 36) }));
    EXPECT_GE (nonEmpty[2].first, 4.0);
    EXPECT_LT (nonEmpty[2].first, 4.0 + blockBeats);

    // One chord filling the section: the wrap changes nothing.
    useSong ({ wholeSection ("A", 4.0, { 36 }, { 60 }) });
    prepare (44100.0);
    stopBlock();
    int blocksWithEvents = 0;
    for (double ppq = 0.0; ppq < 9.0; ppq += blockBeats)
        blocksWithEvents += playAt (ppq).empty() ? 0 : 1;
    EXPECT_EQ (blocksWithEvents, 1);
}

TEST_F (Playback, AutoAdvanceFollowsTheTimelineAcrossSectionsOfDifferentLengths)
{
    useSong (bassOnlySong ({ 16.0, 8.0, 16.0 }));
    selectStep (3); // "Auto-Advance"

    struct Case
    {
        double ppq;
        int section;
        double bars;
    };
    for (const auto& c : std::vector<Case> { { 44.0, 0, 1.0 }, { 20.0, 1, 1.0 }, { 24.0, 2, 0.0 },
                                             { 39.0, 2, 3.75 }, { 80.0, 0, 0.0 }, { 4.0, 0, 1.0 } })
    {
        prepare (44100.0);
        stopBlock();
        EXPECT_EQ (playAt (c.ppq), strikes (c.section)) << c.ppq;
        EXPECT_EQ (player.getPlayingSectionIndex(), c.section) << c.ppq;
        EXPECT_DOUBLE_EQ (positionBars(), c.bars) << c.ppq;
    }

    // Playing on across the end of the first section.
    playAt (15.9);
    EXPECT_EQ (playAt (16.0), changes (0, 1));
    EXPECT_EQ (hopTo (16.25, 24.0), changes (1, 2));
    EXPECT_EQ (hopTo (24.25, 40.0), changes (2, 0));
}

TEST_F (Playback, MovingTheSectionParameterStartsThatSectionAtOnce)
{
    useSong (bassOnlySong ({ 16.0, 16.0 }));
    playAt (0.0);
    hopTo (0.25, 5.0);

    selectStep (1);
    EXPECT_EQ (playAt (5.25), changes (0, 1));
    EXPECT_DOUBLE_EQ (positionBars(), 0.0);
    EXPECT_EQ (player.getPlayingSectionIndex(), 1);
}

TEST_F (Playback, ShortBlocksKeepEveryEventInsideTheBlock)
{
    useSong ({ wholeSection ("A", 4.0, { 36 }, { 60 }) });

    head.play (0.0);
    EXPECT_EQ (block (0), Events {}) << "no samples: no events";
    EXPECT_FALSE (player.hasSoundingNotes()) << "and nothing moved on";

    EXPECT_EQ (block (1), (Events { noteOn (0, 1, 36), noteOn (0, 1, 60), noteOn (0, 2, 36), noteOn (0, 3, 60) }));
}

TEST_F (Playback, NotesSoundingWhenTheHostPreparesOrReleasesAgainAreEndedByTheNextBlock)
{
    useSong ({ wholeSection ("A", 4.0, { 36 }, { 60 }) });
    const Events chord { noteOn (0, 1, 60), noteOn (0, 3, 60), noteOn (1, 1, 36), noteOn (1, 2, 36) };
    const Events chordOffs { noteOff (0, 1, 36), noteOff (0, 1, 60), noteOff (0, 2, 36), noteOff (0, 3, 60) };

    // A buffer or rate change while playing: the offs come first, then the chord again.
    EXPECT_EQ (playAt (0.0), chord);
    prepare (48000.0);
    Events expected = chordOffs;
    expected.insert (expected.end(), chord.begin(), chord.end());
    EXPECT_EQ (playAt (blockBeats), expected);

    // A release while playing, and the host stops before the next block.
    player.release();
    EXPECT_EQ (stopBlock(), chordOffs);
    EXPECT_EQ (stopBlock(), Events {});

    // A sounding preview is ended the same way.
    postPreview ({ { 1, 40 }, { 2, 40 } }, 100);
    EXPECT_EQ (stopBlock(), (Events { noteOn (0, 1, 40, 100), noteOn (0, 2, 40, 100) }));
    prepare (44100.0);
    EXPECT_EQ (stopBlock(), (Events { noteOff (0, 1, 40), noteOff (0, 2, 40) }));
    EXPECT_EQ (stopBlock(), Events {});
}

