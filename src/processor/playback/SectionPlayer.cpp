// The audio callback's work: follows the host transport, decides which section plays and where,
// and emits the difference between the notes that sound and the notes that should sound.
#include "processor/playback/SectionPlayer.h"

#include "processor/playback/CompiledSlotNotes.h"
#include "processor/playback/PlaybackNotes.h"
#include "processor/playback/SectionTimeline.h"

#include <cmath>

namespace
{
// Length in quarter notes of section i of a bank, as the timeline and the walk count it.
auto sectionLengthsOf (const CompiledSectionBank& bank)
{
    return [&bank] (int i)
    {
        const auto& snapshot = bank.sections[(size_t) i];
        return snapshot != nullptr ? snapshot->totalBeats : 0.0;
    };
}

bool isSameSnapshot (const std::weak_ptr<const CompiledSnapshot>& last,
                     const std::shared_ptr<const CompiledSnapshot>& current) noexcept
{
    // Identity of the shared object itself, which stays distinct from any snapshot made later
    // even if that one is allocated where this one was.
    return ! last.owner_before (current) && ! current.owner_before (last);
}
} // namespace

SectionPlayer::SectionPlayer (BankHandover& bankHandover, PreviewMailbox& previewMailbox) noexcept
    : banks (bankHandover),
      previews (previewMailbox)
{
}

void SectionPlayer::prepare (double newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    forgetSoundingState();
    lastPpq = -1.0;
}

void SectionPlayer::release() noexcept
{
    forgetSoundingState();
}

void SectionPlayer::forgetSoundingState() noexcept
{
    // The instrument downstream still holds these notes: the next block ends them first, or
    // they would hang after a buffer or rate change or a re-activation during playback.
    owedNoteOffs.merge (soundingNotes);
    owedNoteOffs.merge (soundingPreviewNotes);
    soundingNotes.clear();
    soundingPreviewNotes.clear();
    lastSlotIndex = -1;
    lastOutputMode = -1;
    lastSnapshot.reset();
    pendingSectionJump.store (-1);
    notesSounding.store (false);
}

void SectionPlayer::requestReset() noexcept
{
    CORVESSA_ASSERT_NOT_AUDIO_THREAD;
    playingSectionIndex.store (-1);
    pendingSectionJump.store (-1);
    playbackResetRequested.store (true);
}

TransportSnapshot SectionPlayer::getTransportSnapshot() const noexcept
{
    return { transportPlaying.load(), transportBpm.load(), transportPpq.load(), sectionPositionBars.load() };
}

void SectionPlayer::renderPreview (juce::MidiBuffer& midi)
{
    renderPreviewInto (previews, lastPreviewSequence, soundingPreviewNotes, midi);
}

void SectionPlayer::stopAllNotes (juce::MidiBuffer& midi)
{
    PlaybackNotes::emitNoteOffs (soundingNotes, midi);
    soundingNotes.clear();
    notesSounding.store (false);
    lastSlotIndex = -1;
    lastOutputMode = -1;
    lastSnapshot.reset();
    playingSectionIndex.store (-1);
    pendingSectionJump.store (-1);
    lastPpq = -1.0;
}

bool SectionPlayer::processBlock (juce::AudioBuffer<float>& audio, juce::MidiBuffer& midi,
                                  juce::AudioPlayHead* playHead, const BlockInputs& inputs)
{
    const ThreadModel::ScopedAudioThread audioThread;
    juce::ScopedNoDenormals noDenormals;

    // 1. The plug-in never makes sound.
    if (! audio.hasBeenCleared())
        audio.clear();

    const int numSamples = audio.getNumSamples();
    if (numSamples <= 0)
        return false; // a block without samples has no place for events and moves no time on

    // Notes that a preparation or release forgot end before anything else happens.
    if (! owedNoteOffs.isEmpty())
    {
        PlaybackNotes::emitNoteOffs (owedNoteOffs, midi);
        owedNoteOffs.clear();
    }

    // A state replacement asks for the chord at the playhead to be rendered anew.
    if (playbackResetRequested.exchange (false))
        lastSnapshot.reset();

    // 2. Previews sound whatever the transport does.
    renderPreview (midi);

    // 3, 4. Transport.
    juce::Optional<juce::AudioPlayHead::PositionInfo> position;
    if (playHead != nullptr)
        position = playHead->getPosition();

    if (! position.hasValue())
    {
        transportPlaying.store (false);
        stopAllNotes (midi);
        return false;
    }

    const bool playing = position->getIsPlaying();
    transportPlaying.store (playing);
    if (! playing)
    {
        stopAllNotes (midi);
        return false;
    }

    // 6. The bank stays alive to the end of the block (and beyond, until a newer one is used).
    // The last rendered snapshot belongs to the bank in use: it is forgotten before that bank
    // is given up, so its reference is never the last one to go on this thread.
    const auto* bank = banks.acquireForAudio ([this] { lastSnapshot.reset(); });
    if (bank == nullptr)
        return true;

    // 7, 8.
    const auto ppqValue = position->getPpqPosition();
    if (! ppqValue.hasValue())
        return true;

    const double ppq = *ppqValue;
    if (ppq < 0.0)
    {
        transportPlaying.store (false);
        stopAllNotes (midi);
        return true;
    }

    // 9.
    const double bpm = position->getBpm().orFallback (120.0);
    transportBpm.store (bpm);
    transportPpq.store (ppq);

    // 10. The working section is never played on its own.
    const int numSections = (int) bank->sections.size();
    if (numSections < 1)
    {
        stopAllNotes (midi);
        return true;
    }

    // 11. The section parameter's step, read by the owner without the state lock.
    const int hostStep = inputs.hostStep;

    // 12. A jump of the host position between blocks places the cursor anew; so does a
    // finite position after a pass start that is not finite (a host position that was not a
    // number), which could never be walked from.
    const double blockBeats = numSamples * bpm / (juce::jmax (sampleRate, 1.0) * 60.0);
    const bool relocated = (lastPpq >= 0.0 && std::abs (ppq - lastPpq) > juce::jmax (2.0 * blockBeats, 0.25))
                           || (std::isfinite (ppq) && ! std::isfinite (sectionStartPpq));

    // 13.
    const int previousSection = playingSectionIndex.load();
    const auto lengthOf = sectionLengthsOf (*bank);

    // 14. Auto-Advance follows the timeline when there is one.
    bool placedOnTimeline = false;
    if (hostStep >= numSections)
    {
        SectionTimeline::Place place;
        if (SectionTimeline::placeOnTimeline (numSections, ppq, lengthOf, place))
        {
            cursor.reset (place.section, numSections, true);
            sectionStartPpq = place.passStart;
            lastHostStep = hostStep;
            awaitedHostStep = -1;
            pendingSectionJump.store (-1);
            pendingPlaybackMode.store (-1);
            placedOnTimeline = true;
        }
    }

    if (! placedOnTimeline)
    {
        // 15. Placement and requests.
        if (previousSection < 0 || relocated)
        {
            // The Auto-Advance step without a timeline position places the selected section,
            // read from the owner's mirror: the audio thread never waits for the state lock.
            const int target = hostStep < numSections ? hostStep : inputs.selectedSection;
            cursor.reset (target, numSections, hostStep >= numSections);
            sectionStartPpq = ppq;
            lastHostStep = hostStep;
            awaitedHostStep = -1;
            pendingSectionJump.store (-1);
        }
        else
        {
            const int mode = pendingPlaybackMode.exchange (-1);
            const int jump = pendingSectionJump.exchange (-1);

            if (mode >= 0)
            {
                cursor.advance = mode != 0;
                lastHostStep = hostStep;
            }

            if (jump >= 0)
            {
                cursor.queuedIndex = juce::jmin (jump, numSections - 1);
                lastHostStep = hostStep;
                // A selection posts its jump and then moves the section parameter to the same
                // step; this block may fall between the two. That move, when it comes, is not
                // a host's request to start the section at once.
                awaitedHostStep = hostStep == cursor.queuedIndex ? -1 : cursor.queuedIndex;
            }
            else if (hostStep != lastHostStep)
            {
                if (hostStep == awaitedHostStep)
                {
                    // The selection's own parameter move: its jump is already queued.
                }
                else if (hostStep >= numSections)
                {
                    cursor.advance = true;
                }
                else
                {
                    cursor.index = juce::jlimit (0, numSections - 1, hostStep);
                    cursor.queuedIndex = -1;
                    cursor.advance = false;
                    sectionStartPpq = ppq;
                }
                lastHostStep = hostStep;
                awaitedHostStep = -1;
            }
        }

        // A newer bank may hold fewer sections than the cursor assumes.
        if (cursor.index >= numSections)
            cursor.index = numSections - 1;

        // 16. Walk over the section ends up to the position.
        SectionTimeline::walkSectionEnds (cursor, sectionStartPpq, ppq, numSections, lengthOf);
    }

    const int section = cursor.index >= numSections ? numSections - 1 : cursor.index;

    // 17.
    if (section != previousSection)
        playingSectionIndex.store (section);
    lastPpq = ppq;

    // 18.
    const auto& snapshotRef = section >= 0 ? bank->sections[(size_t) section] : bank->working;
    const auto* snapshot = snapshotRef.get();

    // 19. Nothing to play: the notes that sound end.
    if (snapshot == nullptr || ! (snapshot->totalBeats > 0.0) || snapshot->slots.empty())
    {
        sectionPositionBars.store (0.0);
        if (! soundingNotes.isEmpty())
        {
            PlaybackNotes::emitNoteOffs (soundingNotes, midi);
            soundingNotes.clear();
        }
        notesSounding.store (false);
        lastSlotIndex = -1;
        lastOutputMode = -1;
        lastSnapshot = snapshotRef;
        return true;
    }

    // 20. Position inside the section.
    double sectionPosition = std::fmod (ppq - sectionStartPpq, snapshot->totalBeats);
    if (sectionPosition < 0.0)
        sectionPosition += snapshot->totalBeats;
    sectionPositionBars.store (sectionPosition * 0.25);
    const double tick = sectionPosition * 128.0;
    const int mode = inputs.outputLayerMode;

    // 21. The chord slot under the playhead.
    const bool sameSnapshot = isSameSnapshot (lastSnapshot, snapshotRef);
    int slot;
    if (sameSnapshot)
    {
        slot = PlaybackNotes::findChordSlotAt (snapshot->slots, tick, lastSlotIndex, 0.0);
        if (mode == lastOutputMode && slot == lastSlotIndex)
            return true; // nothing changed
    }
    else
    {
        slot = PlaybackNotes::findChordSlotAt (snapshot->slots, tick, -1, 0.0);
    }

    // 22.
    PlaybackNotes::OutputNoteSet next;
    if (slot >= 0 && slot < (int) snapshot->slots.size())
        next = outputNoteSet (snapshot->slots[(size_t) slot], mode, *snapshot);

    // 23. A recompile that leaves the chord under the playhead as it was does not retrigger it.
    const bool unchangedAfterRecompile = ! sameSnapshot && slot == lastSlotIndex && soundingNotes == next.notes;

    // 24.
    if (! unchangedAfterRecompile)
    {
        PlaybackNotes::emitNoteDifference (soundingNotes, next, midi, numSamples);
        soundingNotes = next.notes;
    }

    // 25.
    notesSounding.store (! soundingNotes.isEmpty());
    lastSlotIndex = slot;
    lastOutputMode = mode;
    lastSnapshot = snapshotRef;
    return true;
}
