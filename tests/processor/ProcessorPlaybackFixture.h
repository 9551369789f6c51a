#pragma once

#include "PlaybackFixture.h"
#include "processor/CorvessaProcessor.h"

#include <stdexcept>

// The whole plug-in driven block by block, for what playback does with the processor's own
// paths: selections and playback modes through the edit path, the section parameter, the state
// lock, previews of compiled chords and MIDI clips of the section shown.
namespace PlaybackFixture
{
class ProcessorPlayer : public ::testing::Test
{
protected:
    static constexpr double blockBeats = 512.0 * 120.0 / (44100.0 * 60.0); // at 120 bpm

    ProcessorPlayer()
    {
        processor.setPlayHead (&head);
        processor.prepareToPlay (44100.0, 512);
        // A host gives the plug-in a buffer with room for its events.
        midi.ensureSize (1 << 16);
    }

    ~ProcessorPlayer() override { processor.setPlayHead (nullptr); }

    // The state gets sections of these names (so that the section parameter has a step for
    // each) and the processor the bank of these sections, without a compile.
    void useSong (const std::vector<Section>& sections)
    {
        SectionList list;
        for (const auto& section : sections)
        {
            SectionMode::SectionData data;
            data.name = section.name;
            list.push_back (data);
        }
        processor.setSections (list, false);
        processor.publishCompiledBank (makeBank (sections));
    }

    juce::AudioProcessorParameter& sectionParameter()
    {
        for (auto* parameter : processor.getParameters())
            if (parameter->getName (64) == "Section")
                return *parameter;
        throw std::runtime_error ("no section parameter");
    }

    void selectStep (int step)
    {
        auto& parameter = sectionParameter();
        const int steps = parameter.getNumSteps();
        parameter.setValue (steps > 1 ? (float) step / (float) (steps - 1) : 0.0f);
    }

    std::vector<MidiEvent> block (int numSamples = 512)
    {
        audio.setSize (2, numSamples, false, false, true);
        midi.clear();
        process();
        return eventsOf (midi);
    }

    // The audio callback alone, on the buffers as they stand.
    void process() { processor.processBlock (audio, midi); }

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

    double positionBars() const { return processor.getTransportSnapshot().sectionPositionBars; }

    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    CorvessaProcessor processor;
    PlayHead head;
    juce::AudioBuffer<float> audio { 2, 512 };
    juce::MidiBuffer midi;
};
} // namespace PlaybackFixture
