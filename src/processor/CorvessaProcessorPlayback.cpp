// What the audio thread shows the editor: the transport, the playing section, sounding notes.
#include "processor/CorvessaProcessor.h"

TransportSnapshot CorvessaProcessor::getTransportSnapshot() const noexcept
{
    return player.getTransportSnapshot();
}

int CorvessaProcessor::getCurrentSectionIndex() const
{
    const int playing = player.getPlayingSectionIndex();
    // While the transport plays, a valid playing section wins over both the host parameter and the
    // selection.
    if (player.isTransportPlaying() && playing >= 0)
        return playing;

    int selected, numSections;
    {
        const juce::ScopedLock lock (stateLock);
        numSections = (int) state.Sections.size();
        // The stored selection is clamped into -1..numSections-1, so with three sections 5 reads
        // as 2 and -3 reads as -1.
        selected = state.selectedSectionViewIndex < -1 ? -1 : juce::jmin (state.selectedSectionViewIndex, numSections - 1);
    }

    if (numSections == 0)
        return -1;

    const int step = getSectionParameterIndex();
    // A parameter step naming a section overrides the selection, except that step 0 with nothing
    // selected stays -1. The step equal to the section count is Auto-Advance and falls through to
    // the selection.
    if (step >= 0 && step <= numSections - 1)
        return (selected == -1 && step == 0) ? -1 : step;

    return selected;
}

bool CorvessaProcessor::isAutoAdvanceSelected() const
{
    // Auto-Advance is the step one past the last section; with three sections it is step 3.
    return sectionParameter != nullptr && getSectionParameterIndex() >= getSectionCount();
}

bool CorvessaProcessor::hasSoundingNotes() const noexcept
{
    return player.hasSoundingNotes();
}
