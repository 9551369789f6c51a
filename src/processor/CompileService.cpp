// The compile's scheduling: the generation counter, the staged compile of the sections heard
// first, and the publish of each bank.
#include "processor/CompileService.h"

#include "compile/BankCompile.h"
#include "compile/SectionCompile.h"
#include "processor/playback/SectionTimeline.h"
#include "processor/ThreadModel.h"

CompileService::CompileService (Sources sourcesToUse)
    : sources (std::move (sourcesToUse)),
      thread (*this)
{
}

CompileService::~CompileService()
{
    stop();
}

void CompileService::start()
{
    thread.startThread();
}

void CompileService::stop()
{
    if (! thread.isThreadRunning())
        return;

    thread.signalThreadShouldExit();
    // A compile asks whether it was overtaken before every chord: moving the generation makes
    // one in flight give up at once instead of finishing a bank nobody will read, however long
    // the progression it is compiling.
    generation.fetch_add (1);
    thread.wake();

    // The framework's stopThread would kill a thread still compiling after its time-out and
    // leave it running on freed state; the compile gives up within one chord, so wait.
    while (! thread.waitForThreadToExit (2000))
        jassertfalse;
}

void CompileService::requestRegeneration()
{
    CORVESSA_ASSERT_NOT_AUDIO_THREAD;
    generation.fetch_add (1);
    compilePending.store (true);
    thread.wake();
}

CompiledSectionBank CompileService::compileBank (const PersistentState& stateCopy, juce::uint64 generationValue,
                                                 const std::shared_ptr<const CompiledSectionBank>& previous,
                                                 const std::function<bool (size_t)>& putOff) const
{
    // A newer change, or an owner going away, makes the rest of this bank worthless.
    return ::compileBank (makeWorkingSection (stateCopy), stateCopy.Sections, stateCopy.defaultDuration,
                          generationValue, previous,
                          [&] { return generation.load() != generationValue || thread.threadShouldExit(); },
                          putOff);
}

void CompileService::publishFirstBank()
{
    const auto generationValue = generation.load();
    const auto stateCopy = sources.stateCopy();
    publish (std::make_shared<const CompiledSectionBank> (compileBank (stateCopy, generationValue, nullptr)));
}

std::vector<bool> CompileService::sectionsHeardFirst (const PersistentState& stateCopy, const PlaybackPlace& place)
{
    const auto count = stateCopy.Sections.size();
    std::vector<bool> first (count, false);
    const auto mark = [&first, count] (int index)
    {
        if (index >= 0 && (size_t) index < count)
            first[(size_t) index] = true;
    };

    mark (stateCopy.selectedSectionViewIndex);
    mark (place.playingSection);

    const int step = place.hostStep;
    mark (step);

    // Auto-Advance places the section by the transport's position on the song's timeline, which
    // needs every section's length: stand-ins give them at a fraction of a compile.
    if (step >= (int) count && count > 0)
    {
        std::vector<double> lengths;
        lengths.reserve (count);
        for (const auto& section : stateCopy.Sections)
            lengths.push_back (makeStandInSnapshot (section, stateCopy.defaultDuration, 0)->totalBeats);

        SectionTimeline::Place timelinePlace;
        if (SectionTimeline::placeOnTimeline ((int) count, place.transportPpq, [&lengths] (int i) { return lengths[(size_t) i]; },
                                              timelinePlace))
            mark (timelinePlace.section);
    }

    return first;
}

CompiledSectionBank CompileService::compileHeardFirst (const PersistentState& stateCopy, juce::uint64 generationValue,
                                                       const std::shared_ptr<const CompiledSectionBank>& previous,
                                                       const PlaybackPlace& place) const
{
    // A load or a song replaced whole leaves every section to compile, which takes long for big
    // songs: the sections heard first are compiled and published on their own, the others as
    // stand-ins of their length (silent, but in their place on the timeline) until the rest of
    // the song follows. A bank with nothing put off is the whole song at once. A song whose other
    // sections hold few chords compiles whole in a few milliseconds: it is never split, so the
    // window never sees its sections as stand-ins.
    auto first = sectionsHeardFirst (stateCopy, place);
    size_t chordsPutOff = 0;
    for (size_t i = 0; i < first.size(); ++i)
    {
        if (first[i])
            continue;
        // Chords and rests are the runs of characters between spaces.
        bool inToken = false;
        for (auto p = stateCopy.Sections[i].progression.getCharPointer(); ! p.isEmpty(); ++p)
        {
            const bool space = *p == ' ';
            chordsPutOff += (! space && ! inToken) ? 1 : 0;
            inToken = ! space;
        }
    }
    if (chordsPutOff < chordsWorthPuttingOff)
        first.assign (first.size(), true);

    return compileBank (stateCopy, generationValue, previous, [&first] (size_t i) { return i < first.size() && ! first[i]; });
}

bool CompileService::compileLatest()
{
    const auto generationValue = generation.load();
    const auto stateCopy = sources.stateCopy();
    auto previous = load();

    auto bank = std::make_shared<const CompiledSectionBank> (
        compileHeardFirst (stateCopy, generationValue, previous, sources.playbackPlace()));

    if (generation.load() != generationValue)
        return false;

    if (! bank->complete)
    {
        const auto against = withStandInsReplaced (*bank, previous);
        publish (bank);

        bank = std::make_shared<const CompiledSectionBank> (compileBank (stateCopy, generationValue, against));

        if (generation.load() != generationValue)
            return false;
    }

    publish (std::move (bank));
    // The old bank is released here, on this thread, unless a reader still holds it.
    previous.reset();
    return true;
}

void CompileService::publish (std::shared_ptr<const CompiledSectionBank> bank)
{
    const auto builtFrom = bank != nullptr ? bank->generation : generation.load();
    // A bank with stand-ins leaves its compile pending: the rest of the song is still to come.
    const bool complete = bank == nullptr || bank->complete;
    banks.publish (std::move (bank));
    compilePending.store (! complete);

    // A change that landed after the compile's last generation check must not be reported as
    // compiled: its own compile is still to come.
    if (generation.load() != builtFrom)
        compilePending.store (true);
}
