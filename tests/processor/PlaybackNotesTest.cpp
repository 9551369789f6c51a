/*
 * Exercises the note helpers of playback on their own, with no player or transport: a set of
 * channel and note pairs that rejects out-of-range input, the mapping of a chord's Bass, Body and
 * Shimmer layers onto MIDI channels by output layer mode, the MIDI produced from sounding notes
 * and the next chord's notes, and the search for the chord slot under a tick. A LayerChord
 * supplies layer spans to outputNoteSet or layerNoteSet, whose sets feed emitNoteDifference.
 * pairsOf flattens any set into a plain list, so each expectation checks contents and visiting
 * order together.
 */
#include "processor/playback/PlaybackNotes.h"

#include "MidiEventList.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

using namespace PlaybackNotes;

namespace
{
using Pairs = std::vector<std::pair<int, int>>;

// Collects pairs in the order forEach visits them, so a comparison also checks that order, which
// is channel first, then note.
Pairs pairsOf (const ChannelNoteSet& set)
{
    Pairs pairs;
    set.forEach ([&] (int channel, int note) { pairs.emplace_back (channel, note); });
    return pairs;
}

struct LayerChord
{
    std::vector<int> bass, body, shimmer;
    // The three vectors go to LayerNoteSpans in Bass, Body, Shimmer order, matching channels 2, 3
    // and 4 in the expectations below.
    LayerNoteSpans spans() const { return { bass, body, shimmer }; }
};

// One Bass, two Body and one Shimmer note, all different, so each layer's notes can be told apart
// on channel 1.
const LayerChord sampleChord { { 36 }, { 60, 64 }, { 76 } };
} // namespace

TEST (ChannelNoteSet, KeepsValidPairsOnceInChannelThenNoteOrder)
{
    ChannelNoteSet set;
    EXPECT_TRUE (set.insert (3, 64));
    EXPECT_TRUE (set.insert (1, 127));
    EXPECT_TRUE (set.insert (3, 0));
    EXPECT_TRUE (set.insert (16, 5));
    // Inserting a pair that is already there still returns true, yet the size below stays 4. The
    // result reports only whether the pair was in range.
    EXPECT_TRUE (set.insert (3, 64));
    // Channels run 1 to 16 and notes 0 to 127; each of these pairs lies one step outside a bound.
    for (auto [channel, note] : Pairs { { 0, 60 }, { 17, 60 }, { 1, -1 }, { 1, 128 } })
        EXPECT_FALSE (set.insert (channel, note)) << channel << "/" << note;

    EXPECT_EQ (pairsOf (set), (Pairs { { 1, 127 }, { 3, 0 }, { 3, 64 }, { 16, 5 } }));
    EXPECT_EQ (set.size(), 4);
    set.erase (3, 0);
    EXPECT_FALSE (set.contains (3, 0));
    set.clear();
    EXPECT_TRUE (set.isEmpty());
}

TEST (OutputNoteSet, ChannelOneCarriesTheModesLayersAndTwoToFourEachLayer)
{
    struct Case
    {
        int mode;
        std::vector<int> channelOne;
    };
    const std::vector<Case> cases {
        { 0, { 36, 60, 64, 76 } }, // All
        { 1, { 36 } },             // Bass
        { 2, { 60, 64 } },         // Body
        { 3, { 76 } },             // Shimmer
        { 4, { 36, 60, 64 } },     // Bass + Body
        { 5, { 36, 76 } },         // Bass + Shimmer
        { 6, { 60, 64, 76 } },     // Body + Shimmer
        { 7, { 36, 60, 64, 76 } }, // out of range reads as All
        { -1, { 36, 60, 64, 76 } },
    };

    for (const auto& c : cases)
    {
        const auto set = outputNoteSet (sampleChord.spans(), c.mode, LegatoFlags {});
        Pairs expected;
        for (int note : c.channelOne)
            expected.emplace_back (1, note);
        // Channels 2 to 4 carry Bass, Body and Shimmer whatever the mode; only channel 1 depends
        // on it.
        expected.insert (expected.end(), { { 2, 36 }, { 3, 60 }, { 3, 64 }, { 4, 76 } });
        EXPECT_EQ (pairsOf (set.notes), expected) << "mode " << c.mode;
    }
}

TEST (OutputNoteSet, APairIsHeldWhenAnyLayerPuttingItThereIsLegato)
{
    const LayerChord chord { { 48 }, { 48, 55 }, { 72 } };
    // Only Body is legato here.
    const auto set = outputNoteSet (chord.spans(), 0, LegatoFlags { false, true, false });

    EXPECT_TRUE (set.isHeld (1, 48));  // Bass (not legato) and Body (legato) share it
    EXPECT_TRUE (set.isHeld (1, 55));
    EXPECT_FALSE (set.isHeld (1, 72));
    EXPECT_FALSE (set.isHeld (2, 48)); // Bass on its own channel
    EXPECT_TRUE (set.isHeld (3, 48));
    EXPECT_FALSE (set.isHeld (4, 72));
    // Channel 1 holds 48, 55 and 72, with Bass and Body's 48 counted once. Adding (2,48), (3,48),
    // (3,55) and (4,72) gives 7.
    EXPECT_EQ (set.notes.size(), 7);
}

TEST (OutputNoteSet, ListKeepsLayerOrderAndLayerSetUsesTheLayersOwnChannel)
{
    EXPECT_EQ (outputNoteList (sampleChord.spans(), 0),
               (Pairs { { 1, 36 }, { 1, 60 }, { 1, 64 }, { 1, 76 }, { 2, 36 }, { 3, 60 }, { 3, 64 }, { 4, 76 } }));
    // Mode 6 drops only the Bass pair (1,36) from channel 1 and keeps the layer order.
    EXPECT_EQ (outputNoteList (sampleChord.spans(), 6),
               (Pairs { { 1, 60 }, { 1, 64 }, { 1, 76 }, { 2, 36 }, { 3, 60 }, { 3, 64 }, { 4, 76 } }));

    struct Case
    {
        int layer;
        Pairs pairs;
        bool held;
    };
    const LegatoFlags legato { true, false, true };
    for (const auto& c : std::vector<Case> { { 1, { { 2, 36 } }, true },
                                             { 2, { { 3, 60 }, { 3, 64 } }, false },
                                             { 3, { { 4, 76 } }, true },
                                             { 0, {}, false },
                                             { 4, {}, false } })
    {
        // Layers 1 to 3 map to channels 2 to 4; layer 0 and layer 4 yield an empty set.
        const auto set = layerNoteSet (sampleChord.spans(), c.layer, legato);
        EXPECT_EQ (pairsOf (set.notes), c.pairs) << "layer " << c.layer;
        // A legato layer holds every one of its notes. An empty set counts as not held even though
        // held and notes are equal.
        EXPECT_EQ (set.held == set.notes && ! set.notes.isEmpty(), c.held) << "layer " << c.layer;
    }
}

// Note-offs go at sample 0 and held new notes also start at 0. Plain new notes go at sample 1, so
// a restruck plain note is ended before it sounds again.
TEST (NoteDifference, EndsChangedNotesAtZeroAndStrikesNewOnesAfterThem)
{
    struct Case
    {
        std::string name;
        Pairs sounding;
        LayerChord next;
        LegatoFlags legato;
        int numSamples;
        std::vector<MidiEvent> expected;
    };

    const std::vector<Case> cases {
        { "legato body keeps the common note, new held notes start at 0",
          { { 3, 60 }, { 3, 64 }, { 3, 67 } }, { {}, { 60, 65, 69 }, {} }, { false, true, false }, 512,
          { noteOff (0, 3, 64), noteOff (0, 3, 67), noteOn (0, 3, 65), noteOn (0, 3, 69) } },
        { "a plain note that stays is ended and struck again",
          { { 2, 36 } }, { { 36 }, {}, {} }, { false, true, true }, 512,
          { noteOff (0, 2, 36), noteOn (1, 2, 36) } },
        { "a held note is struck again when the next chord does not hold it",
          { { 3, 60 } }, { {}, { 60 }, {} }, { false, false, false }, 512,
          { noteOff (0, 3, 60), noteOn (1, 3, 60) } },
        { "from silence: plain notes at 1, held ones at 0",
          {}, { { 36 }, { 60 }, {} }, { false, true, true }, 512,
          { noteOn (0, 3, 60), noteOn (1, 2, 36) } },
        { "to silence: every sounding note ends at 0",
          { { 2, 36 }, { 3, 60 } }, {}, {}, 512,
          { noteOff (0, 2, 36), noteOff (0, 3, 60) } },
        { "a block of one sample puts every event at sample 0",
          { { 2, 36 } }, { { 36 }, { 60 }, {} }, { false, true, true }, 1,
          { noteOff (0, 2, 36), noteOn (0, 2, 36), noteOn (0, 3, 60) } },
        { "a block of no samples gets nothing",
          { { 2, 36 } }, { { 40 }, {}, {} }, {}, 0, {} },
    };

    for (const auto& c : cases)
    {
        ChannelNoteSet sounding;
        for (auto [channel, note] : c.sounding)
            sounding.insert (channel, note);

        // Only channels 2..4 here: mode 1 puts Bass on channel 1 as well, so drop channel 1.
        auto next = outputNoteSet (c.next.spans(), 1, c.legato);
        // Mode 1 also copies Bass onto channel 1; clearing that channel leaves only the per-layer
        // channels under test.
        for (int note = 0; note < 128; ++note)
        {
            next.notes.erase (1, note);
            next.held.erase (1, note);
        }

        juce::MidiBuffer midi;
        // The returned count must match the number of events written to the buffer.
        const int added = emitNoteDifference (sounding, next, midi, c.numSamples);
        EXPECT_EQ (eventsOf (midi), c.expected) << c.name;
        EXPECT_EQ (added, (int) c.expected.size()) << c.name;
    }
}

TEST (FindChordSlotAt, FindsTheSlotContainingATick)
{
    struct Event
    {
        double startTicks, lengthTicks;
    };
    // This Slot carries only event.startTicks and lengthTicks, which is all findChordSlotAt reads
    // in these cases.
    struct Slot
    {
        Event event;
    };
    // Three chords with a gap between the second and the third.
    const std::vector<Slot> slots { { { 0, 512 } }, { { 512, 256 } }, { { 1024, 512 } } };
    // NaN, like a negative tick, finds no slot.
    const double notANumber = std::numeric_limits<double>::quiet_NaN();

    struct Case
    {
        double tick;
        int hint;
        double tail;
        int expected;
    };
    // The hint is tried first, then its successor, which wraps to slot 0. An out-of-range hint
    // falls back to a search. With a tail of 4, tick 508 is rejected because 508 + 4 reaches the
    // slot end at 512, while 507 + 4 = 511 stays inside slot 0.
    const std::vector<Case> cases {
        { 0, -1, 0, 0 },     { 511.9, -1, 0, 0 }, { 512, -1, 0, 1 },  { 767, -1, 0, 1 },
        { 800, -1, 0, -1 },  // in the gap
        { 1536, -1, 0, -1 }, // past the end
        { -1, -1, 0, -1 },   { notANumber, -1, 0, -1 },
        { 600, 0, 0, 1 },    // hint's successor
        { 100, 2, 0, 0 },    // successor wraps to the first slot
        { 1100, 0, 0, 2 },   // hint misses, search finds it
        { 100, 7, 0, 0 },    // hint out of range
        { 508, -1, 4, -1 },  // inside the tail
        { 507, 0, 4, 0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (findChordSlotAt (slots, c.tick, c.hint, c.tail), c.expected)
            << "tick " << c.tick << " hint " << c.hint << " tail " << c.tail;

    // An empty slot list gives -1.
    EXPECT_EQ (findChordSlotAt (std::vector<Slot> {}, 0.0, -1, 0.0), -1);
}
