// The compiled bank as the processor names it (the compile service does the work), and the read
// accessors of the published bank.
#include "processor/CorvessaProcessor.h"

#include "compile/SectionCompile.h"

// Pure forwarding: the state copy, the generation value, the previous bank and the put-off
// predicate go to the compile service unchanged, so the processor keeps no compile logic of its
// own.
CorvessaProcessor::CompiledSectionBank CorvessaProcessor::compileBank (const PersistentState& stateCopy,
                                                                       juce::uint64 generationValue,
                                                                       const std::shared_ptr<const CompiledSectionBank>& previous,
                                                                       const std::function<bool (size_t)>& putOff) const
{
    return compileService.compileBank (stateCopy, generationValue, previous, putOff);
}

void CorvessaProcessor::publishCompiledBank (std::shared_ptr<const CompiledSectionBank> bank)
{
    // The bank is moved into the compile service; every reader below sees it only through
    // loadCompiledBank.
    compileService.publish (std::move (bank));
}

std::shared_ptr<const CorvessaProcessor::CompiledSectionBank> CorvessaProcessor::loadCompiledBank() const
{
    return compileService.load();
}

bool CorvessaProcessor::isGenerationPending() const noexcept
{
    return compileService.isPending();
}

//==============================================================================
std::shared_ptr<const CorvessaProcessor::CompiledSnapshot> CorvessaProcessor::getCurrentCompiledSnapshot() const
{
    // Holding the loaded shared pointer in a local keeps this bank alive for the whole call, even
    // if another bank is published meanwhile.
    const auto bank = loadCompiledBank();

    if (bank == nullptr)
        return {};

    // Example: with three sections, index 2 yields sections[2] only if it is non-null and voiced,
    // and nullptr otherwise (never the working snapshot); index -1 or 3 falls through to
    // bank->working.
    const auto index = getCurrentSectionIndex();

    // A stand-in has no chords yet: for the window and the clips it is not compiled.
    if (index >= 0 && (size_t) index < bank->sections.size())
        return bank->sections[(size_t) index] != nullptr && bank->sections[(size_t) index]->voiced ? bank->sections[(size_t) index]
                                                                                                      : nullptr;

    return bank->working;
}

std::vector<int> CorvessaProcessor::getCompiledLayerNotes (int slotIndex, int layer) const
{
    const auto snapshot = getCurrentCompiledSnapshot();

    // An empty list covers no published snapshot, a negative slot and a slot past the end alike.
    if (snapshot == nullptr || slotIndex < 0 || (size_t) slotIndex >= snapshot->slots.size())
        return {};

    const auto& slot = snapshot->slots[(size_t) slotIndex];

    // Layers are numbered from 1, in the order bass, body, shimmer; 0 or any value above 3 gives
    // an empty list.
    switch (layer)
    {
        case 1:  return slot.bassNotes;
        case 2:  return slot.bodyNotes;
        case 3:  return slot.shimmerNotes;
        default: return {};
    }
}

std::vector<ChordEvent> CorvessaProcessor::getCompiledChords() const
{
    const auto snapshot = getCurrentCompiledSnapshot();
    return snapshot != nullptr ? snapshot->chords : std::vector<ChordEvent> {};
}

SectionCompileResult CorvessaProcessor::getCompileResult (int index) const
{
    const auto bank = loadCompiledBank();

    if (bank == nullptr)
        return {};

    // Results are indexed like the sections; -1 or an index past the end reads the working
    // section's result, and no bank gives a default-constructed result.
    if (index >= 0 && (size_t) index < bank->sectionResults.size())
        return bank->sectionResults[(size_t) index];

    return bank->workingResult;
}

juce::StringArray CorvessaProcessor::getCompileMessages (int index) const
{
    return getCompileResult (index).messages;
}

int CorvessaProcessor::getCompileStatus (int index) const
{
    // A pending regeneration overrides whatever the published bank holds, so every index reads
    // pending until the service reports it is no longer pending.
    if (compileService.isPending())
        return SectionCompileResult::pending;

    return getCompileResult (index).status;
}

ProgressionPreview CorvessaProcessor::compileProgressionPreview (const juce::String& progressionText) const
{
    // The preview compiles a copy of the working section in which only the progression is
    // replaced; nothing is published and the live state is not edited.
    const auto stateCopy = getStateCopy();
    auto section = makeWorkingSection (stateCopy);
    section.progression = progressionText;

    // A null previous snapshot means this compile reuses nothing from earlier results.
    const auto compiled = ::compileSection (section, stateCopy.defaultDuration, compileService.getGeneration(), nullptr);
    ProgressionPreview preview;

    // A failed compile gives a preview with no chords and no layer notes.
    if (compiled.snapshot == nullptr)
        return preview;

    preview.chords = compiled.snapshot->chords;

    // One layerNotes entry per slot, ordered bass, body, shimmer, matching layers 1 to 3 of
    // getCompiledLayerNotes.
    for (const auto& slot : compiled.snapshot->slots)
        preview.layerNotes.push_back ({ slot.bassNotes, slot.bodyNotes, slot.shimmerNotes });

    return preview;
}

CorvessaProcessor::SectionCompileOutput CorvessaProcessor::compileSection (const SectionMode::SectionData& section,
                                                                           const juce::String& defaultDuration,
                                                                           juce::uint64 generationValue,
                                                                           std::shared_ptr<const CompiledSnapshot> previous,
                                                                           const std::function<bool()>& overtaken)
{
    // The leading :: selects the free function; an unqualified call here would find this member of
    // the same name and recurse.
    return ::compileSection (section, defaultDuration, generationValue, std::move (previous), overtaken);
}
