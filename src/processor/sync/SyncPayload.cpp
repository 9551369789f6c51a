/*
 * Translates between the persistent state and the JSON payload a leader shares. makeSyncPayload
 * writes the working texts, the playback mode, and each section in portable form plus its own key,
 * scale and tempo. mergeLeaderSnapshot lays such a payload over a follower's current state, and
 * chooseSyncApplyPath compares that result with the current state to decide how much applying it
 * must redo. Keys missing from the payload keep the follower's values, so a partial payload
 * changes only what it names.
 */
#include "processor/sync/SyncPayload.h"

#include "processor/state/PortableProject.h"
#include "processor/state/SectionPlaybackMode.h"

namespace
{
    const juce::Identifier progressionKey ("progression");
    const juce::Identifier rootKeyKey ("rootKey");
    const juce::Identifier scaleKey ("scale");
    const juce::Identifier suggestedBpmKey ("suggestedBpm");
    const juce::Identifier sectionPlaybackModeKey ("sectionPlaybackMode");
    const juce::Identifier sectionsKey ("sections");
    const juce::Identifier nameKey ("name");

    // Sets a text field from a key of the object when the key is there.
    void readText (const juce::DynamicObject& object, const juce::Identifier& key, juce::String& field)
    {
        if (object.hasProperty (key))
            field = object.getProperty (key).toString();
    }

    // Compares only the four working texts the payload carries.
    bool workingTextsEqual (const PersistentState& a, const PersistentState& b)
    {
        return a.progression == b.progression
            && a.currentRootKey == b.currentRootKey
            && a.currentScaleName == b.currentScaleName
            && a.currentSuggestedBpm == b.currentSuggestedBpm;
    }

    // Compares a fixed list of section fields; a field left out here never makes two sections
    // disagree, so a change confined to it is not seen by chooseSyncApplyPath.
    bool sectionsAgreeOnSharedFields (const SectionMode::SectionData& a, const SectionMode::SectionData& b)
    {
        return a.name == b.name
            && a.progression == b.progression
            && a.rootKey == b.rootKey
            && a.scale == b.scale
            && a.suggestedBpm == b.suggestedBpm
            && a.bassVoicing == b.bassVoicing
            && a.bodyVoicing == b.bodyVoicing
            && a.shimmerVoicing == b.shimmerVoicing
            && a.arrangeBassLegato == b.arrangeBassLegato
            && a.arrangeBodyLegato == b.arrangeBodyLegato
            && a.arrangeShimmerLegato == b.arrangeShimmerLegato
            && a.arrangeBassAddOctave == b.arrangeBassAddOctave
            && a.arrangeBassAddFifth == b.arrangeBassAddFifth
            && a.arrangeBodyAddRoot == b.arrangeBodyAddRoot
            && a.arrangeBodyAddFifth == b.arrangeBodyAddFifth
            && a.arrangeBodyWithShimmer == b.arrangeBodyWithShimmer
            && a.arrangeShimmerTopNoteEnabled == b.arrangeShimmerTopNoteEnabled
            && a.arrangeShimmerColorNotesEnabled == b.arrangeShimmerColorNotesEnabled
            && a.bassOctave == b.bassOctave
            && a.bodyOctave == b.bodyOctave
            && a.shimmerOctave == b.shimmerOctave
            && a.baseOctave == b.baseOctave;
    }
} // namespace

juce::var makeSyncPayload (const PersistentState& state)
{
    // The var holds the new object by reference count, so it outlives this function.
    auto* object = new juce::DynamicObject();
    juce::var payload (object);

    object->setProperty (progressionKey, state.progression);
    object->setProperty (rootKeyKey, state.currentRootKey);
    object->setProperty (scaleKey, state.currentScaleName);
    object->setProperty (suggestedBpmKey, state.currentSuggestedBpm);
    // Only mode 1 is written as advance; every other value is sent as loop.
    object->setProperty (sectionPlaybackModeKey, state.sectionPlaybackMode == 1 ? PortableProject::advanceSectionsMode
                                                                                : PortableProject::loopSectionMode);

    juce::Array<juce::var> sections;
    sections.ensureStorageAllocated ((int) state.Sections.size());

    for (const auto& section : state.Sections)
    {
        // The portable entry is extended with the section's own key, scale and tempo, which
        // mergeLeaderSnapshot reads back with readText.
        auto entry = sectionToPortableJson (section);

        // An entry that is not an object is added as it came.
        if (auto* sectionObject = entry.getDynamicObject())
        {
            // setProperty keeps a key in its place and appends a new one.
            sectionObject->setProperty (rootKeyKey, section.rootKey);
            sectionObject->setProperty (scaleKey, section.scale);
            sectionObject->setProperty (suggestedBpmKey, section.suggestedBpm);
        }

        sections.add (entry);
    }

    object->setProperty (sectionsKey, sections);
    return payload;
}

std::optional<PersistentState> mergeLeaderSnapshot (const PersistentState& current,
                                                    const InstanceSync::SharedSnapshot& snapshot,
                                                    const juce::String& syncInstanceId)
{
    // A payload that is not an object gives nullopt; every other payload gives a state, even when
    // no field changed.
    const auto* payload = snapshot.payload.getDynamicObject();

    if (payload == nullptr)
        return std::nullopt;

    auto next = current;
    // Fills the places beyond the follower's own section list.
    const auto working = makeWorkingSection (current);

    readText (*payload, progressionKey, next.progression);
    readText (*payload, rootKeyKey, next.currentRootKey);
    readText (*payload, scaleKey, next.currentScaleName);
    readText (*payload, suggestedBpmKey, next.currentSuggestedBpm);

    // A missing mode means loop; an unknown one keeps the follower's.
    parseSectionPlaybackMode (payload->getProperty (sectionPlaybackModeKey), next.sectionPlaybackMode);

    if (const auto* entries = payload->getProperty (sectionsKey).getArray())
    {
        SectionList sections;
        // Entries beyond maxSections are ignored.
        const auto limit = juce::jmin (entries->size(), SectionMode::maxSections);

        for (int i = 0; i < limit; ++i)
        {
            const auto& entry = entries->getReference (i);
            const auto* entryObject = entry.getDynamicObject();

            // A skipped entry moves every later section down one place, while each still starts
            // from the follower's section at its payload index.
            if (entryObject == nullptr)
                continue;

            // Starting from the follower's section lets fields the payload lacks keep the
            // follower's values.
            auto section = (size_t) i < next.Sections.size() ? next.Sections[(size_t) i] : working;

            // A section the lenient reader refuses stays as it started.
            auto read = section;
            juce::String error;

            if (parsePortableSection (entry, read, error))
            {
                // The payload's octaves hold the leader's base octave already (the portable form
                // folds it into the layer offsets), so the section is read as every portable
                // section is: on the default base octave. Keeping the follower's own base octave
                // would move it by the difference.
                section = read;
                section.baseOctave = SectionMode::SectionData().baseOctave;
            }

            // These texts apply whether or not parsePortableSection accepted the entry.
            readText (*entryObject, nameKey, section.name);
            readText (*entryObject, progressionKey, section.progression);
            readText (*entryObject, rootKeyKey, section.rootKey);
            readText (*entryObject, scaleKey, section.scale);
            readText (*entryObject, suggestedBpmKey, section.suggestedBpm);

            sections.push_back (std::move (section));
        }

        // With no object entries, or no sections array at all, the follower keeps its sections and
        // selection.
        if (! sections.empty())
        {
            next.Sections = std::move (sections);
            // Example: with 4 sections, an activeSectionIndex of -1 selects 0 and one of 9 selects
            // 3.
            next.selectedSectionViewIndex = juce::jlimit (0, (int) next.Sections.size() - 1, snapshot.activeSectionIndex);
            next.applySection (next.Sections[(size_t) next.selectedSectionViewIndex]);
        }
    }

    // The merged state always claims the follower role and this id, so compared with a state
    // storing another role it is never unchanged.
    next.syncMode = (int) InstanceSync::Mode::Follower;
    next.syncInstanceId = syncInstanceId;
    return next;
}

// Sections are compared pairwise by index, so the same sections in another order disagree.
bool syncSectionsAgree (const SectionList& a, const SectionList& b)
{
    if (a.size() != b.size())
        return false;

    for (size_t i = 0; i < a.size(); ++i)
        if (! sectionsAgreeOnSharedFields (a[i], b[i]))
            return false;

    return true;
}

// Example: only the selection moved from 0 to 2 and the working texts equal section 2's, so the
// sections agree and the texts match, which gives light; had the leader also edited a section's
// progression, the sections would disagree and the result would be full.
SyncApplyPath chooseSyncApplyPath (const PersistentState& current, const PersistentState& next)
{
    const bool sectionsAgree = syncSectionsAgree (current.Sections, next.Sections);

    if (sectionsAgree
        && workingTextsEqual (current, next)
        && current.selectedSectionViewIndex == next.selectedSectionViewIndex
        && current.sectionPlaybackMode == next.sectionPlaybackMode
        && current.syncMode == next.syncMode
        && current.syncInstanceId == next.syncInstanceId)
        return SyncApplyPath::unchanged;

    const auto selected = next.selectedSectionViewIndex;

    // Light also needs the working texts to equal the selected section's, so working texts edited
    // away from their section take the full path.
    if (sectionsAgree && selected >= 0 && selected < (int) next.Sections.size())
    {
        const auto& section = next.Sections[(size_t) selected];

        if (next.progression == section.progression
            && next.currentRootKey == section.rootKey
            && next.currentScaleName == section.scale
            && next.currentSuggestedBpm == section.suggestedBpm)
            return SyncApplyPath::light;
    }

    return SyncApplyPath::full;
}
