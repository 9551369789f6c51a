/*
 * Tests how a leader's song travels to a follower. makeSyncPayload turns a PersistentState into a
 * JSON object. snapshotOf pairs that object with the active section index after a text round trip.
 * mergeLeaderSnapshot builds the follower's next state from its own state and that snapshot.
 * chooseSyncApplyPath compares the old and new follower states to pick unchanged, light or full.
 * syncSectionsAgree compares section lists only on the fields the payload carries. The cases cover
 * key order, caps and clamps, fallbacks for missing or unreadable values, and whether a follower
 * compiles the same notes as its leader.
 */
#include "JsonTestSupport.h"

#include "processor/sync/SyncPayload.h"

#include "compile/SectionCompile.h"

#include <gtest/gtest.h>

using InstanceSync::SharedSnapshot;

namespace
{
// Only the name and progression are set; every other field keeps SectionData's default, so later
// checks can tell values that were carried from values left at their defaults.
SectionMode::SectionData makeSection (const juce::String& name, const juce::String& progression)
{
    SectionMode::SectionData section;
    section.name = name;
    section.progression = progression;
    return section;
}

// A leader's song of three sections with settings away from their defaults.
PersistentState makeLeaderState()
{
    PersistentState state;

    auto verse = makeSection ("Verse", "C G Am F");
    verse.bassVoicing = "Jazz";
    verse.bodyVoicing = "Pianist";
    verse.shimmerVoicing = "None";
    verse.arrangeBassLegato = true;
    verse.arrangeBodyAddFifth = false;
    verse.bassOctave = -2;
    verse.scale = "Major";
    verse.rootKey = "C";
    verse.suggestedBpm = "90-110 BPM";

    auto chorus = makeSection ("Chorus", "F:2 G:2");
    chorus.arrangeShimmerColorNotesEnabled = true;
    chorus.shimmerOctave = 2;
    chorus.scale = "Whole Tone";

    auto bridge = makeSection ("Bridge", "Dm7 G7");
    bridge.scale = "Dorian";
    bridge.rootKey = "D";

    // The chorus at index 1 is selected, and applySection copies its fields into the working
    // fields. The payload's top-level texts therefore read "F:2 G:2" and "Whole Tone", which the
    // first test expects.
    state.Sections = { verse, chorus, bridge };
    state.selectedSectionViewIndex = 1;
    state.applySection (chorus);
    // The payload writes mode 1 as "advanceSections"; a default state's 0 is written as
    // "loopSection".
    state.sectionPlaybackMode = 1;
    return state;
}

SharedSnapshot snapshotOf (const PersistentState& leader)
{
    SharedSnapshot snapshot;
    // The index travels beside the payload, not inside it, so a case can change it without
    // touching the JSON.
    snapshot.activeSectionIndex = leader.selectedSectionViewIndex;
    snapshot.payload = makeSyncPayload (leader);
    // Through the text a follower reads, so that nothing survives only as an in-memory value.
    snapshot.payload = juce::JSON::parse (juce::JSON::toString (snapshot.payload));
    return snapshot;
}

// The same id is passed to every merge, and the merged state must carry it back as syncInstanceId.
const juce::String followerId = "00112233445566778899aabbccddeeff";
} // namespace

TEST (SyncPayload, KeysInOrderAndSectionTextsAsWritten)
{
    const auto payload = makeSyncPayload (makeLeaderState());

    // There are six top-level keys in this fixed order, and the working texts come from the chorus
    // the leader selected.
    EXPECT_EQ (keysOf (payload), (juce::StringArray { "progression", "rootKey", "scale", "suggestedBpm",
                                                     "sectionPlaybackMode", "sections" }));
    EXPECT_EQ (payload["progression"].toString(), "F:2 G:2");
    EXPECT_EQ (payload["scale"].toString(), "Whole Tone");
    EXPECT_EQ (payload["sectionPlaybackMode"].toString(), "advanceSections");

    // getArray gives null for anything that is not an array, so the size is asserted only after
    // the null check.
    const auto* sections = payload["sections"].getArray();
    ASSERT_NE (sections, nullptr);
    ASSERT_EQ (sections->size(), 3);

    // The portable "scale" ("C Major") is replaced by the scale alone in its place; root key and
    // tempo hint follow the portable keys, the tempo hint unchanged.
    const auto& verse = sections->getReference (0);
    const auto verseKeys = keysOf (verse);
    EXPECT_EQ (verse["scale"].toString(), "Major");
    EXPECT_EQ (verse["rootKey"].toString(), "C");
    EXPECT_EQ (verse["suggestedBpm"].toString(), "90-110 BPM");
    // "scale" sits before "arrangement", where the portable key stood, while "rootKey" and
    // "suggestedBpm" are the last two keys.
    EXPECT_LT (verseKeys.indexOf ("scale"), verseKeys.indexOf ("arrangement"));
    EXPECT_EQ (verseKeys[verseKeys.size() - 2], "rootKey");
    EXPECT_EQ (verseKeys[verseKeys.size() - 1], "suggestedBpm");

    // A section without a scale has no portable "scale": it is added after "rootKey".
    auto plain = makeLeaderState();
    // With no scale, the bridge has no portable key to replace. Its keys therefore end rootKey,
    // scale, suggestedBpm, which puts "scale" at size - 2.
    plain.Sections[2].scale = {};
    const auto bridgeKeys = keysOf (makeSyncPayload (plain)["sections"][2]);
    EXPECT_EQ (bridgeKeys.indexOf ("scale"), bridgeKeys.size() - 2);

    // A default state still writes both keys: "loopSection", and an empty array rather than a
    // missing one.
    PersistentState looping;
    EXPECT_EQ (makeSyncPayload (looping)["sectionPlaybackMode"].toString(), "loopSection");
    EXPECT_EQ (makeSyncPayload (looping)["sections"].getArray()->size(), 0);
}

TEST (SyncPayload, FollowerTakesOverTheLeadersSongThroughTheText)
{
    const auto leader = makeLeaderState();
    PersistentState follower;
    // The follower's single section differs from every leader section, so any of its values left
    // after the merge shows what the merge keeps.
    follower.Sections = { makeSection ("Mine", "E B") };
    follower.Sections[0].bassMotion = "Moving";
    follower.Sections[0].baseOctave = 5;

    const auto next = mergeLeaderSnapshot (follower, snapshotOf (leader), followerId);
    ASSERT_TRUE (next.has_value());

    // Only carried fields are compared here, so this holds even though merged section 0 kept the
    // follower's bassMotion.
    EXPECT_TRUE (syncSectionsAgree (next->Sections, leader.Sections));
    EXPECT_EQ (next->selectedSectionViewIndex, 1);
    EXPECT_EQ (next->progression, "F:2 G:2");
    EXPECT_EQ (next->currentScaleName, "Whole Tone");
    EXPECT_TRUE (next->arrangeShimmerColorNotesEnabled);
    EXPECT_EQ (next->sectionPlaybackMode, 1);
    EXPECT_EQ (next->syncMode, (int) InstanceSync::Mode::Follower);
    EXPECT_EQ (next->syncInstanceId, followerId);

    // Fields the payload does not carry stay with the follower's section at that position; the
    // base octave is not one of them, since the payload's octaves already hold the leader's.
    EXPECT_EQ (next->Sections[0].bassMotion, "Moving");
    // The result is 3, the base octave every section read from the payload gets, and not the
    // follower's 5.
    EXPECT_EQ (next->Sections[0].baseOctave, 3);

    // The same snapshot again changes nothing.
    const auto again = mergeLeaderSnapshot (*next, snapshotOf (leader), followerId);
    ASSERT_TRUE (again.has_value());
    EXPECT_EQ (chooseSyncApplyPath (*next, *again), SyncApplyPath::unchanged);
}

TEST (SyncPayload, MergeRules)
{
    const auto leader = makeLeaderState();
    PersistentState follower;
    // The follower differs from the leader in section count, selection and working text, so each
    // check can tell which side a value came from.
    follower.Sections = { makeSection ("Own", "E B"), makeSection ("Other", "A D") };
    follower.selectedSectionViewIndex = 1;
    follower.sectionPlaybackMode = 1;
    follower.progression = "own text";

    struct Case
    {
        const char* what;
        std::function<void (juce::DynamicObject&, SharedSnapshot&)> change;
        std::function<void (const PersistentState&)> check;
    };

    // Builds count minimal section objects named S0, S1 and so on, with a plain string in place of
    // the object at nonObjectAt. An index of -1 puts no string in.
    auto sectionsWith = [&] (int count, int nonObjectAt)
    {
        juce::Array<juce::var> list;
        for (int i = 0; i < count; ++i)
        {
            if (i == nonObjectAt)
            {
                list.add ("not a section");
                continue;
            }
            auto* o = new juce::DynamicObject();
            o->setProperty ("name", "S" + juce::String (i));
            o->setProperty ("progression", "C");
            list.add (juce::var (o));
        }
        return juce::var (list);
    };

    // With 40 entries only 32 sections are kept. A non-object at 3 leaves 31 with S4 moved to
    // index 3, so the list is cut to 32 before unreadable entries are dropped. Active index -1
    // clamps to 0 and 99 clamps to the last of 3, and the working fields then follow the clamped
    // section (the verse's progression, the bridge's root D). A missing playback mode means 0,
    // while an unknown word keeps the follower's 1.
    const std::vector<Case> cases = {
        { "40 sections give 32", [&] (auto& p, auto&) { p.setProperty ("sections", sectionsWith (40, -1)); },
          [] (const PersistentState& s) { EXPECT_EQ (s.Sections.size(), 32u); EXPECT_EQ (s.Sections[31].name, "S31"); } },
        { "a non-object among the first 32 leaves one fewer", [&] (auto& p, auto&) { p.setProperty ("sections", sectionsWith (40, 3)); },
          [] (const PersistentState& s) { EXPECT_EQ (s.Sections.size(), 31u); EXPECT_EQ (s.Sections[3].name, "S4"); } },
        { "active index -1 selects the first", [] (auto&, auto& snap) { snap.activeSectionIndex = -1; },
          [] (const PersistentState& s) { EXPECT_EQ (s.selectedSectionViewIndex, 0); EXPECT_EQ (s.progression, "C G Am F"); } },
        { "active index 99 with 3 sections selects the last", [] (auto&, auto& snap) { snap.activeSectionIndex = 99; },
          [] (const PersistentState& s) { EXPECT_EQ (s.selectedSectionViewIndex, 2); EXPECT_EQ (s.currentRootKey, "D"); } },
        { "missing playback mode means loop", [] (auto& p, auto&) { p.removeProperty ("sectionPlaybackMode"); },
          [] (const PersistentState& s) { EXPECT_EQ (s.sectionPlaybackMode, 0); } },
        { "unknown playback mode keeps the follower's", [] (auto& p, auto&) { p.setProperty ("sectionPlaybackMode", "shuffle"); },
          [] (const PersistentState& s) { EXPECT_EQ (s.sectionPlaybackMode, 1); } },
        { "no sections array: only the texts and the mode change",
          [] (auto& p, auto&) { p.setProperty ("sections", "none"); p.setProperty ("sectionPlaybackMode", "loopSection"); },
          [] (const PersistentState& s)
          {
              // A "sections" value that is not an array leaves the follower's two sections and its
              // selection alone. The working text and the mode still come from the payload.
              EXPECT_EQ (s.Sections.size(), 2u);
              EXPECT_EQ (s.Sections[0].name, "Own");
              EXPECT_EQ (s.selectedSectionViewIndex, 1);
              EXPECT_EQ (s.progression, "F:2 G:2");
              EXPECT_EQ (s.sectionPlaybackMode, 0);
          } },
        { "all sections unreadable keeps the follower's song",
          [] (auto& p, auto&) { p.setProperty ("sections", juce::Array<juce::var> { "x", 1 }); },
          [] (const PersistentState& s) { EXPECT_EQ (s.Sections.size(), 2u); EXPECT_EQ (s.Sections[1].name, "Other"); } },
        { "a section the reader refuses keeps its start but takes the texts",
          [] (auto& p, auto&)
          {
              auto* bad = new juce::DynamicObject();
              bad->setProperty ("name", "Odd");
              bad->setProperty ("progression", "Bb F");
              // The reader refuses this body voicing, so the section keeps its name and
              // progression but falls back to the default voicing.
              bad->setProperty ("body_voicing", "Baroque");
              p.setProperty ("sections", juce::Array<juce::var> { juce::var (bad) });
          },
          [] (const PersistentState& s)
          {
              ASSERT_EQ (s.Sections.size(), 1u);
              EXPECT_EQ (s.Sections[0].name, "Odd");
              EXPECT_EQ (s.Sections[0].progression, "Bb F");
              // "Smooth" is the body voicing left when the refused section is read.
              EXPECT_EQ (s.Sections[0].bodyVoicing, "Smooth");
          } },
        { "missing working texts keep the follower's",
          [] (auto& p, auto&) { p.removeProperty ("progression"); p.removeProperty ("sections"); },
          [] (const PersistentState& s) { EXPECT_EQ (s.progression, "own text"); } },
    };

    // Each case gets a fresh snapshot and merges into the same follower, so edits from one case
    // never reach the next.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto snapshot = snapshotOf (leader);
        // The var shares its DynamicObject, so editing the object in place changes
        // snapshot.payload itself.
        c.change (*snapshot.payload.getDynamicObject(), snapshot);
        const auto next = mergeLeaderSnapshot (follower, snapshot, followerId);
        ASSERT_TRUE (next.has_value());
        c.check (*next);
    }

    // A void, a string and an array are each refused as a whole: the merge gives no value rather
    // than a partial state.
    for (const auto& notAnObject : { juce::var(), juce::var ("text"), juce::var (juce::Array<juce::var> {}) })
    {
        SharedSnapshot snapshot;
        snapshot.payload = notAnObject;
        EXPECT_FALSE (mergeLeaderSnapshot (follower, snapshot, followerId).has_value());
    }
}

TEST (SyncPayload, ApplyPathFollowsWhatChanged)
{
    auto leader = makeLeaderState();
    PersistentState follower;
    const auto first = mergeLeaderSnapshot (follower, snapshotOf (leader), followerId);
    ASSERT_TRUE (first.has_value());
    // The first merge from a default follower brings in a whole song, hence the full path; every
    // case below starts from that merged state.
    EXPECT_EQ (chooseSyncApplyPath (follower, *first), SyncApplyPath::full);

    struct Case { const char* what; std::function<void (PersistentState&)> change; SyncApplyPath expected; };
    const std::vector<Case> cases = {
        { "nothing", [] (PersistentState&) {}, SyncApplyPath::unchanged },
        { "only the selected section", [] (PersistentState& s) { s.selectedSectionViewIndex = 2; s.applySection (s.Sections[2]); }, SyncApplyPath::light },
        { "only the playback mode", [] (PersistentState& s) { s.sectionPlaybackMode = 0; }, SyncApplyPath::light },
        { "one section's Bass voicing", [] (PersistentState& s) { s.Sections[0].bassVoicing = "Bassist"; }, SyncApplyPath::full },
        { "a section renamed", [] (PersistentState& s) { s.Sections[2].name = "Outro"; }, SyncApplyPath::full },
        { "a section added", [] (PersistentState& s) { s.Sections.push_back (makeSection ("Tag", "C")); }, SyncApplyPath::full },
        // The selected section's texts win over the leader's working texts.
        { "the working progression apart from its section", [] (PersistentState& s) { s.progression = "C"; }, SyncApplyPath::unchanged },
        { "the working progression of a song without sections",
          [] (PersistentState& s) { s.Sections.clear(); s.progression = "C"; }, SyncApplyPath::full },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Each case changes its own copy of the leader and is compared against the same first
        // merge.
        auto changed = leader;
        c.change (changed);
        const auto next = mergeLeaderSnapshot (*first, snapshotOf (changed), followerId);
        ASSERT_TRUE (next.has_value());
        EXPECT_EQ (chooseSyncApplyPath (*first, *next), c.expected);

        if (c.expected == SyncApplyPath::light)
        {
            // A light path is only allowed while the section list itself is unchanged.
            EXPECT_TRUE (syncSectionsAgree (next->Sections, first->Sections));
        }
    }

    // A light move puts the selected section's fields into the working fields.
    auto moved = leader;
    moved.selectedSectionViewIndex = 0;
    moved.applySection (moved.Sections[0]);
    const auto next = mergeLeaderSnapshot (*first, snapshotOf (moved), followerId);
    ASSERT_TRUE (next.has_value());
    EXPECT_EQ (next->selectedSectionViewIndex, 0);
    EXPECT_EQ (next->bodyVoicing, 4);   // "Pianist"
    EXPECT_EQ (next->currentRootKey, "C");
}

TEST (SyncPayload, SectionTestIgnoresWhatThePayloadDoesNotCarry)
{
    // Each case changes only section 0 of a copy and compares it with the untouched list.
    const auto base = makeLeaderState().Sections;

    struct Case { const char* what; std::function<void (SectionMode::SectionData&)> change; bool agree; };
    const std::vector<Case> cases = {
        { "bass motion", [] (auto& s) { s.bassMotion = "Strict"; }, true },
        { "older voicing name", [] (auto& s) { s.voicing = "Jazz"; }, true },
        { "name", [] (auto& s) { s.name = "verse"; }, false },
        { "progression", [] (auto& s) { s.progression = "C"; }, false },
        { "root key", [] (auto& s) { s.rootKey = "D"; }, false },
        { "scale", [] (auto& s) { s.scale = "Minor"; }, false },
        { "tempo hint", [] (auto& s) { s.suggestedBpm = "91 BPM"; }, false },
        { "shimmer voicing", [] (auto& s) { s.shimmerVoicing = "Jazz"; }, false },
        { "bass legato", [] (auto& s) { s.arrangeBassLegato = ! s.arrangeBassLegato; }, false },
        { "shimmer top note", [] (auto& s) { s.arrangeShimmerTopNoteEnabled = ! s.arrangeShimmerTopNoteEnabled; }, false },
        { "body octave", [] (auto& s) { s.bodyOctave = 3; }, false },
        // Every section read from the payload has base octave 3, so another one differs.
        { "base octave", [] (auto& s) { s.baseOctave = 6; }, false },
    };

    for (const auto& c : cases)
    {
        auto changed = base;
        c.change (changed[0]);
        EXPECT_EQ (syncSectionsAgree (base, changed), c.agree) << c.what;
    }

    // A list one section shorter never agrees, whatever its remaining sections hold.
    EXPECT_FALSE (syncSectionsAgree (base, SectionList (base.begin(), base.end() - 1)));
}

TEST (SyncPayload, FollowerPlaysTheLeadersOctaves)
{
    // Base octaves and layer offsets whose sum the payload can carry (within -4..4 of octave 3).
    const struct { int base, bass, body, shimmer; } octaves[] = {
        { 4, 0, 0, 1 }, { 4, -1, 0, 0 }, { 5, -2, -1, -1 }, { 2, 1, 0, 2 }, { 1, 0, 1, 3 }, { 3, 0, 0, 1 },
    };

    PersistentState leader;
    // Both sides compile with this same duration, so slot counts and timing cannot differ.
    leader.defaultDuration = "1";

    for (const auto& o : octaves)
    {
        auto section = makeSection ("Base " + juce::String (o.base), "C:2 G Am7 Fmaj7");
        section.baseOctave = o.base;
        section.bassOctave = o.bass;
        section.bodyOctave = o.body;
        section.shimmerOctave = o.shimmer;
        section.arrangeShimmerColorNotesEnabled = true;
        leader.Sections.push_back (section);
    }

    leader.selectedSectionViewIndex = 0;
    leader.applySection (leader.Sections[0]);

    // Compiles each leader section and the follower's section at the same index, then compares
    // bass, body and shimmer notes slot by slot. The non-empty assert stops an empty compile from
    // passing by matching nothing.
    const auto expectSameNotes = [&] (const PersistentState& follower)
    {
        ASSERT_EQ (follower.Sections.size(), leader.Sections.size());

        for (size_t i = 0; i < leader.Sections.size(); ++i)
        {
            SCOPED_TRACE (leader.Sections[i].name.toStdString());
            const auto played = compileSection (leader.Sections[i], leader.defaultDuration, 1, nullptr).snapshot;
            const auto followed = compileSection (follower.Sections[i], leader.defaultDuration, 1, nullptr).snapshot;
            ASSERT_TRUE (played != nullptr && followed != nullptr);
            ASSERT_EQ (played->slots.size(), followed->slots.size());
            ASSERT_FALSE (played->slots.empty());

            for (size_t k = 0; k < played->slots.size(); ++k)
            {
                EXPECT_EQ (played->slots[k].bassNotes, followed->slots[k].bassNotes) << "chord " << k;
                EXPECT_EQ (played->slots[k].bodyNotes, followed->slots[k].bodyNotes) << "chord " << k;
                EXPECT_EQ (played->slots[k].shimmerNotes, followed->slots[k].shimmerNotes) << "chord " << k;
            }
        }
    };

    // A new follower, and one whose own song had sections in other registers at those places.
    PersistentState fresh;
    fresh.defaultDuration = "1";
    auto ownRegisters = fresh;
    // Seven sections with other base octaves, one more than the leader's six, so any register that
    // matches can only have come from the leader.
    for (int base : { 6, 2, 4, 0, 5, 1, 7 })
    {
        auto own = makeSection ("Own", "E B");
        own.baseOctave = base;
        ownRegisters.Sections.push_back (own);
    }

    for (const auto* follower : { &fresh, &ownRegisters })
    {
        const auto next = mergeLeaderSnapshot (*follower, snapshotOf (leader), followerId);
        ASSERT_TRUE (next.has_value());
        expectSameNotes (*next);
        // The working base octave is 3 because the selected section read from the payload has base
        // octave 3.
        EXPECT_EQ (next->baseOctave, 3) << "the working fields come from the selected section";
    }

    // A follower whose song is the leader's in all the payload carries but another register
    // (its own song, or one it followed before) takes the leader's register too.
    auto shifted = *mergeLeaderSnapshot (fresh, snapshotOf (leader), followerId);
    // This follower has the leader's song in every carried field but every base octave is one
    // higher. Its sections therefore differ from the payload's 3, the path is full, and the
    // leader's register returns.
    for (auto& section : shifted.Sections)
        section.baseOctave += 1;
    shifted.baseOctave += 1;

    const auto next = mergeLeaderSnapshot (shifted, snapshotOf (leader), followerId);
    ASSERT_TRUE (next.has_value());
    EXPECT_EQ (chooseSyncApplyPath (shifted, *next), SyncApplyPath::full);
    expectSameNotes (*next);
}
