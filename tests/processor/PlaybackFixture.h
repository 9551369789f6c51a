#pragma once

#include "compile/CompiledSection.h"
#include "processor/playback/BankHandover.h"
#include "processor/playback/PreviewMailbox.h"
#include "processor/playback/SectionPlayer.h"

#include "MidiEventList.h"
#include "support/TestPlayHead.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <stdexcept>
#include <vector>

// A section player driven block by block under a play head the test moves, playing compiled
// banks that the test builds by hand, so that every note and every chord boundary is known. No
// plug-in instance: the test stands in for the processor and hands the player the section
// parameter's step, the selection and the layer mix of each block.
namespace PlaybackFixture
{
struct Chord
{
    double startTicks, lengthTicks;
    std::vector<int> bass, body, shimmer;
};

struct Section
{
    juce::String name;
    std::vector<Chord> chords;
    bool bassLegato = false, bodyLegato = true, shimmerLegato = true;
};

inline std::shared_ptr<const CompiledSnapshot> makeSnapshot (const Section& section)
{
    auto snapshot = std::make_shared<CompiledSnapshot>();
    snapshot->inputs.name = section.name;
    snapshot->inputs.arrangeBassLegato = section.bassLegato;
    snapshot->inputs.arrangeBodyLegato = section.bodyLegato;
    snapshot->inputs.arrangeShimmerLegato = section.shimmerLegato;

    double ticks = 0.0;
    for (const auto& chord : section.chords)
    {
        CompiledChordSlot slot;
        slot.event.startTicks = chord.startTicks;
        slot.event.lengthTicks = chord.lengthTicks;
        slot.bassNotes = chord.bass;
        slot.bodyNotes = chord.body;
        slot.shimmerNotes = chord.shimmer;
        snapshot->chords.push_back (slot.event);
        snapshot->slots.push_back (slot);
        ticks += chord.lengthTicks;
    }
    snapshot->totalBeats = ticks / 128.0;
    return snapshot;
}

inline std::shared_ptr<const CompiledSectionBank> makeBank (const std::vector<Section>& sections)
{
    CompiledSectionBank bank;
    bank.working = makeSnapshot (Section { "working", {} });
    for (const auto& section : sections)
    {
        bank.sections.push_back (makeSnapshot (section));
        bank.sectionResults.emplace_back();
    }
    return std::make_shared<const CompiledSectionBank> (std::move (bank));
}

// One chord filling a section of the given length in quarter notes.
inline Section wholeSection (juce::String name, double beats, std::vector<int> bass, std::vector<int> body,
                             std::vector<int> shimmer = {})
{
    return { std::move (name), { { 0.0, beats * 128.0, std::move (bass), std::move (body), std::move (shimmer) } } };
}

// Sections of the given lengths in quarter notes, each one chord with its own Bass note
// (36, 38, 40, ...) and no other layer.
inline std::vector<Section> bassOnlySong (const std::vector<double>& lengths)
{
    std::vector<Section> song;
    for (size_t i = 0; i < lengths.size(); ++i)
        song.push_back (wholeSection (juce::String::charToString ((juce::juce_wchar) ('A' + i)), lengths[i],
                                      { 36 + 2 * (int) i }, {}));
    return song;
}

// The Bass note of section i of bassOnlySong struck (it is not held) on channels 1 and 2.
inline std::vector<MidiEvent> strikes (int section)
{
    return { noteOn (1, 1, 36 + 2 * section), noteOn (1, 2, 36 + 2 * section) };
}

// From the Bass note of section `from` of bassOnlySong to that of section `to`.
inline std::vector<MidiEvent> changes (int from, int to)
{
    return { noteOff (0, 1, 36 + 2 * from), noteOff (0, 2, 36 + 2 * from),
             noteOn (1, 1, 36 + 2 * to), noteOn (1, 2, 36 + 2 * to) };
}

// Moves the transport with `playAt` in steps small enough not to count as a relocation;
// returns the events of the last block and checks that the blocks before it were silent.
template <typename PlayAt>
std::vector<MidiEvent> hopThrough (PlayAt&& playAt, double from, double to)
{
    for (double ppq = from; ppq < to - 1.0e-9; ppq += 0.25)
        EXPECT_EQ (playAt (ppq), std::vector<MidiEvent> {}) << "at " << ppq;
    return playAt (to);
}

using PlayHead = corvessa::test::TestPlayHead;

class Player : public ::testing::Test
{
protected:
    static constexpr double blockBeats = 512.0 * 120.0 / (44100.0 * 60.0); // at 120 bpm

    Player() { prepare (44100.0); }

    // As a host prepares: the player forgets what it sounded, and the MIDI buffer gets room for
    // every event a block can add before any block runs.
    void prepare (double sampleRate)
    {
        player.prepare (sampleRate);
        midi.ensureSize (1 << 16);
    }

    // The bank of these sections, published as the generation thread publishes one.
    void useSong (const std::vector<Section>& sections) { banks.publish (makeBank (sections)); }

    // The section parameter's step as the processor reads it: a section, or the section count
    // and above for Auto-Advance.
    void selectStep (int step) { inputs.hostStep = step; }

    // A preview posted as the window posts one.
    void postPreview (const std::vector<std::pair<int, int>>& pairs, int velocity) { previews.post (pairs, velocity, false); }

    std::vector<MidiEvent> block (int numSamples = 512)
    {
        audio.setSize (2, numSamples, false, false, true);
        midi.clear();
        process();
        return eventsOf (midi);
    }

    // The audio callback alone, on the buffers as they stand.
    void process() { player.processBlock (audio, midi, playHead, inputs); }

    std::vector<MidiEvent> playAt (double ppq, int numSamples = 512)
    {
        head.play (ppq);
        return block (numSamples);
    }

    // Plays consecutive blocks from one position up to (not including) another; returns the
    // events of every block, block by block.
    std::vector<std::vector<MidiEvent>> playFromTo (double fromPpq, double toPpq)
    {
        std::vector<std::vector<MidiEvent>> blocks;
        for (double ppq = fromPpq; ppq < toPpq; ppq += blockBeats)
            blocks.push_back (playAt (ppq));
        return blocks;
    }

    std::vector<MidiEvent> hopTo (double from, double to)
    {
        return hopThrough ([this] (double ppq) { return playAt (ppq); }, from, to);
    }

    std::vector<MidiEvent> stopBlock()
    {
        head.stop();
        return block();
    }

    double positionBars() const { return player.getTransportSnapshot().sectionPositionBars; }

    BankHandover banks;
    PreviewMailbox previews;
    SectionPlayer player { banks, previews };
    SectionPlayer::BlockInputs inputs { 0, -1, 0 };
    PlayHead head;
    juce::AudioPlayHead* playHead = &head;
    juce::AudioBuffer<float> audio { 2, 512 };
    juce::MidiBuffer midi;
};
} // namespace PlaybackFixture
