/*
 * Converts the persistent state record and its sections to and from juce::ValueTree. Writing
 * stores each field under a fixed key, puts the sections as children of a "SectionChain" node
 * inside a "Sections" node, and wraps a copy of the pre-follower tree in a "PreFollowerState"
 * node. Reading starts from a default-constructed record and overlays only the keys the tree has,
 * so a missing key keeps its default. Older key names are mapped onto the current fields only
 * where the current keys are absent, and octaves, modes and indices are clamped. An invalid tree
 * reads as a default record.
 */
#include "processor/state/StateTree.h"

#include "processor/state/SectionPlaybackMode.h"
#include "processor/state/SyncMode.h"

namespace
{
// Only this many children of the section chain are read back; any further ones are dropped on
// load.
constexpr int maxStoredSections = 32;

// Reads properties of one tree with the value already in the record as the default. Values
// that came back from XML are texts; the var's own conversions turn them into numbers and flags.
struct PropertyReader
{
    // Held by reference, so a reader must not outlive the tree it was made for.
    const juce::ValueTree& tree;

    // The field's current value is the default passed to getProperty, so a missing key leaves the
    // field unchanged.
    void text (const char* key, juce::String& field) const  { field = tree.getProperty (key, field).toString(); }
    void number (const char* key, int& field) const         { field = (int) tree.getProperty (key, field); }
    void flag (const char* key, bool& field) const          { field = (bool) tree.getProperty (key, field); }
    bool has (const char* key) const                        { return tree.hasProperty (key); }
    // Unlike flag, this returns the value instead of writing it, with the fallback used when the
    // key is missing.
    bool flagOr (const char* key, bool fallback) const      { return (bool) tree.getProperty (key, fallback); }
};

// Flags that were once stored under other names, for both the record and a section. Each rule
// applies only when the current keys it stands for are missing.
void applyOlderFlagKeys (const PropertyReader& in, bool& bassAddFifth, bool& bodyAddRoot, bool& bodyAddFifth,
                         bool& shimmerTopNote, bool& shimmerColorNotes)
{
    // The older key was a negative: arrangeBassNoFifth true gives arrangeBassAddFifth false, and
    // false gives true.
    if (! in.has ("arrangeBassAddFifth") && in.has ("arrangeBassNoFifth"))
        bassAddFifth = ! in.flagOr ("arrangeBassNoFifth", false);

    const bool hasRoot = in.has ("arrangeBodyAddRoot");
    const bool hasFifth = in.has ("arrangeBodyAddFifth");

    // One older flag stood for both root and fifth; it fills only whichever new key is missing, so
    // a tree with arrangeBodyAddRoot but no arrangeBodyAddFifth keeps its stored root and takes
    // the fifth from the older flag.
    if ((! hasRoot || ! hasFifth) && in.has ("arrangeBodyNoRootFifth"))
    {
        const bool add = ! in.flagOr ("arrangeBodyNoRootFifth", false);

        if (! hasRoot)
            bodyAddRoot = add;

        if (! hasFifth)
            bodyAddFifth = add;
    }

    // Applies only when neither new shimmer key exists. Colour on and extensions-only off gives
    // the top note alone; colour on and extensions-only on gives the colour notes alone; colour
    // off gives neither. A missing extensions-only key counts as off.
    if (! in.has ("arrangeShimmerTopNoteEnabled") && ! in.has ("arrangeShimmerColorNotesEnabled")
        && in.has ("arrangeShimmerColorEnabled"))
    {
        const bool colour = in.flagOr ("arrangeShimmerColorEnabled", false);
        const bool extensionsOnly = in.flagOr ("arrangeShimmerColorExtensionsOnly", false);
        shimmerTopNote = colour && ! extensionsOnly;
        shimmerColorNotes = colour && extensionsOnly;
    }
}

// The arrangement switches and layer octaves, which the record and a section store under the
// same keys and field names.
template <typename Record>
void writeArrangementSwitches (juce::ValueTree& tree, const Record& r)
{
    // Record may be any type with these field names; both SectionMode::SectionData and
    // PersistentState are passed here.
    tree.setProperty ("arrangeBassAddOctave", r.arrangeBassAddOctave, nullptr);
    tree.setProperty ("arrangeBassAddFifth", r.arrangeBassAddFifth, nullptr);
    tree.setProperty ("arrangeBodyAddRoot", r.arrangeBodyAddRoot, nullptr);
    tree.setProperty ("arrangeBodyAddFifth", r.arrangeBodyAddFifth, nullptr);
    tree.setProperty ("arrangeBodyWithShimmer", r.arrangeBodyWithShimmer, nullptr);
    tree.setProperty ("arrangeShimmerTopNoteEnabled", r.arrangeShimmerTopNoteEnabled, nullptr);
    tree.setProperty ("arrangeShimmerColorNotesEnabled", r.arrangeShimmerColorNotesEnabled, nullptr);
    tree.setProperty ("bassOctave", r.bassOctave, nullptr);
    tree.setProperty ("bodyOctave", r.bodyOctave, nullptr);
    tree.setProperty ("shimmerOctave", r.shimmerOctave, nullptr);
}

// Reads them back, older flag keys included, with the octaves clamped to their range.
template <typename Record>
void readArrangementSwitches (const PropertyReader& in, Record& r)
{
    // The current keys are read first, so applyOlderFlagKeys afterwards only overwrites fields
    // whose current key is missing.
    in.flag ("arrangeBassAddOctave", r.arrangeBassAddOctave);
    in.flag ("arrangeBassAddFifth", r.arrangeBassAddFifth);
    in.flag ("arrangeBodyAddRoot", r.arrangeBodyAddRoot);
    in.flag ("arrangeBodyAddFifth", r.arrangeBodyAddFifth);
    in.flag ("arrangeBodyWithShimmer", r.arrangeBodyWithShimmer);
    in.flag ("arrangeShimmerTopNoteEnabled", r.arrangeShimmerTopNoteEnabled);
    in.flag ("arrangeShimmerColorNotesEnabled", r.arrangeShimmerColorNotesEnabled);
    applyOlderFlagKeys (in, r.arrangeBassAddFifth, r.arrangeBodyAddRoot, r.arrangeBodyAddFifth,
                        r.arrangeShimmerTopNoteEnabled, r.arrangeShimmerColorNotesEnabled);

    in.number ("bassOctave", r.bassOctave);
    in.number ("bodyOctave", r.bodyOctave);
    in.number ("shimmerOctave", r.shimmerOctave);
    // A stored octave outside the allowed range is pulled into it here rather than rejected.
    r.bassOctave = clampLayerOctaveOffset (r.bassOctave);
    r.bodyOctave = clampLayerOctaveOffset (r.bodyOctave);
    r.shimmerOctave = clampLayerOctaveOffset (r.shimmerOctave);
}
} // namespace

//==============================================================================
juce::ValueTree sectionToTree (const SectionMode::SectionData& s)
{
    juce::ValueTree tree ("Section");
    tree.setProperty ("name", s.name, nullptr);
    tree.setProperty ("progression", s.progression, nullptr);
    // The single "voicing" key gets the body voicing, which is what readSectionTree puts back into
    // s.voicing.
    tree.setProperty ("voicing", s.bodyVoicing, nullptr);
    tree.setProperty ("bassVoicing", s.bassVoicing, nullptr);
    tree.setProperty ("bodyVoicing", s.bodyVoicing, nullptr);
    tree.setProperty ("shimmerVoicing", s.shimmerVoicing, nullptr);
    tree.setProperty ("bassMotion", s.bassMotion, nullptr);
    tree.setProperty ("baseOctave", s.baseOctave, nullptr);
    tree.setProperty ("arrangeBassLegato", s.arrangeBassLegato, nullptr);
    tree.setProperty ("arrangeBodyLegato", s.arrangeBodyLegato, nullptr);
    tree.setProperty ("arrangeShimmerLegato", s.arrangeShimmerLegato, nullptr);
    writeArrangementSwitches (tree, s);
    tree.setProperty ("scale", s.scale, nullptr);
    tree.setProperty ("rootKey", s.rootKey, nullptr);
    tree.setProperty ("suggestedBpm", s.suggestedBpm, nullptr);
    return tree;
}

SectionMode::SectionData readSectionTree (const juce::ValueTree& tree)
{
    SectionMode::SectionData s;

    // An invalid tree gives a default section.
    if (! tree.isValid())
        return s;

    const PropertyReader in { tree };
    in.text ("name", s.name);
    in.text ("progression", s.progression);
    in.text ("voicing", s.voicing);
    // All three layers are seeded from "voicing", so a tree with only that key gives each layer
    // the same voicing; the per-layer keys below override it where present.
    s.bassVoicing = s.bodyVoicing = s.shimmerVoicing = s.voicing;
    in.text ("bassVoicing", s.bassVoicing);
    in.text ("bodyVoicing", s.bodyVoicing);
    in.text ("shimmerVoicing", s.shimmerVoicing);
    // After the per-layer keys, voicing always mirrors the body voicing.
    s.voicing = s.bodyVoicing;
    in.text ("bassMotion", s.bassMotion);
    in.number ("baseOctave", s.baseOctave);
    // The stored octave is clamped to the section range even when it came from the tree unchanged.
    s.baseOctave = clampSectionBaseOctave (s.baseOctave);
    in.flag ("arrangeBassLegato", s.arrangeBassLegato);
    in.flag ("arrangeBodyLegato", s.arrangeBodyLegato);
    in.flag ("arrangeShimmerLegato", s.arrangeShimmerLegato);
    // The older "subOctave" key seeds the bass octave flag; readArrangementSwitches then overrides
    // it when "arrangeBassAddOctave" exists.
    s.arrangeBassAddOctave = in.flagOr ("subOctave", s.arrangeBassAddOctave);
    readArrangementSwitches (in, s);
    in.text ("scale", s.scale);
    in.text ("rootKey", s.rootKey);
    in.text ("suggestedBpm", s.suggestedBpm);
    return s;
}

//==============================================================================
juce::ValueTree writePersistentStateTree (const PersistentState& r)
{
    juce::ValueTree tree ("PersistentState");
    tree.setProperty ("progression", r.progression, nullptr);
    // "inversionType" carries the body voicing, which readPersistentStateTree reads back as the
    // seed for all three layers.
    tree.setProperty ("inversionType", r.bodyVoicing, nullptr);
    tree.setProperty ("bassVoicing", r.bassVoicing, nullptr);
    tree.setProperty ("bodyVoicing", r.bodyVoicing, nullptr);
    tree.setProperty ("shimmerVoicing", r.shimmerVoicing, nullptr);
    tree.setProperty ("bassMotion", r.bassMotion, nullptr);
    tree.setProperty ("baseOctave", r.baseOctave, nullptr);
    tree.setProperty ("defaultDuration", r.defaultDuration, nullptr);
    tree.setProperty ("locked", r.locked, nullptr);
    writeArrangementSwitches (tree, r);
    tree.setProperty ("outputLayerMode", r.outputLayerMode, nullptr);
    tree.setProperty ("selectedArrangementVoiceTab", r.selectedArrangementVoiceTab, nullptr);
    tree.setProperty ("bassLegato", r.bassLegato, nullptr);
    tree.setProperty ("bodyLegato", r.bodyLegato, nullptr);
    tree.setProperty ("shimmerLegato", r.shimmerLegato, nullptr);
    tree.setProperty ("moodVisible", r.moodVisible, nullptr);
    tree.setProperty ("moodId", r.moodId, nullptr);
    tree.setProperty ("moodKeyId", r.moodKeyId, nullptr);
    tree.setProperty ("moodFifthOfFifth", r.moodFifthOfFifth, nullptr);
    tree.setProperty ("moodTritone", r.moodTritone, nullptr);
    tree.setProperty ("moodChromaticMediant", r.moodChromaticMediant, nullptr);
    tree.setProperty ("moodSlashChords", r.moodSlashChords, nullptr);
    tree.setProperty ("moodBars", r.moodBars, nullptr);
    tree.setProperty ("currentScaleName", r.currentScaleName, nullptr);
    tree.setProperty ("currentRootKey", r.currentRootKey, nullptr);
    tree.setProperty ("currentSuggestedBpm", r.currentSuggestedBpm, nullptr);
    tree.setProperty ("selectedSectionViewIndex", r.selectedSectionViewIndex, nullptr);
    // The mode is stored as text: 1 gives "advanceSections", any other value gives "loopSection".
    tree.setProperty ("sectionPlaybackMode", juce::String (r.sectionPlaybackMode == 1 ? "advanceSections" : "loopSection"), nullptr);
    tree.setProperty ("syncMode", r.syncMode, nullptr);
    tree.setProperty ("syncInstanceId", r.syncInstanceId, nullptr);

    // Sections are nested as Sections, then SectionChain, then one Section child each; the reader
    // takes the first child of Sections as the chain.
    juce::ValueTree sections ("Sections");
    juce::ValueTree chain ("SectionChain");

    for (const auto& section : r.Sections)
        chain.appendChild (sectionToTree (section), nullptr);

    sections.appendChild (chain, nullptr);
    tree.appendChild (sections, nullptr);

    // Written only when the saved tree is valid, as a deep copy that is the single child of the
    // "PreFollowerState" node.
    if (r.PreFollowerState.isValid())
    {
        juce::ValueTree saved ("PreFollowerState");
        saved.appendChild (r.PreFollowerState.createCopy(), nullptr);
        tree.appendChild (saved, nullptr);
    }

    return tree;
}

PersistentState readPersistentStateTree (const juce::ValueTree& tree)
{
    PersistentState r;

    if (! tree.isValid())
        return r;

    const PropertyReader in { tree };
    in.text ("progression", r.progression);
    // inversionType is read first as the seed for the three layer voicings, then set to the body
    // voicing once the layer keys are read.
    in.number ("inversionType", r.inversionType);
    r.bassVoicing = r.bodyVoicing = r.shimmerVoicing = r.inversionType;
    in.number ("bassVoicing", r.bassVoicing);
    in.number ("bodyVoicing", r.bodyVoicing);
    in.number ("shimmerVoicing", r.shimmerVoicing);
    r.inversionType = r.bodyVoicing;
    in.number ("bassMotion", r.bassMotion);
    in.number ("baseOctave", r.baseOctave);
    in.text ("defaultDuration", r.defaultDuration);
    in.flag ("locked", r.locked);

    // The older "subOctaveBass" key seeds the bass octave flag; a current "arrangeBassAddOctave"
    // key read next takes precedence.
    r.arrangeBassAddOctave = in.flagOr ("subOctaveBass", r.arrangeBassAddOctave);
    readArrangementSwitches (in, r);
    in.number ("outputLayerMode", r.outputLayerMode);
    r.outputLayerMode = clampOutputLayerMode (r.outputLayerMode);
    in.number ("selectedArrangementVoiceTab", r.selectedArrangementVoiceTab);
    r.selectedArrangementVoiceTab = clampArrangementVoiceTab (r.selectedArrangementVoiceTab);
    in.flag ("bassLegato", r.bassLegato);
    in.flag ("bodyLegato", r.bodyLegato);
    in.flag ("shimmerLegato", r.shimmerLegato);
    in.flag ("moodVisible", r.moodVisible);
    in.number ("moodId", r.moodId);
    in.number ("moodKeyId", r.moodKeyId);
    in.flag ("moodFifthOfFifth", r.moodFifthOfFifth);
    in.flag ("moodTritone", r.moodTritone);
    in.flag ("moodChromaticMediant", r.moodChromaticMediant);
    in.flag ("moodSlashChords", r.moodSlashChords);
    in.number ("moodBars", r.moodBars);
    in.text ("currentScaleName", r.currentScaleName);
    in.text ("currentRootKey", r.currentRootKey);
    in.text ("currentSuggestedBpm", r.currentSuggestedBpm);
    in.number ("selectedSectionViewIndex", r.selectedSectionViewIndex);
    // The stored text is handed to parseSectionPlaybackMode together with the record's field to
    // fill.
    parseSectionPlaybackMode (tree.getProperty ("sectionPlaybackMode"), r.sectionPlaybackMode);
    // toMode maps any number other than 1 or 2 to Off, so a stored unknown role reads as 0.
    r.syncMode = (int) InstanceSync::toMode ((int) tree.getProperty ("syncMode", r.syncMode));
    in.text ("syncInstanceId", r.syncInstanceId);

    const auto sections = tree.getChildWithName ("Sections");

    // The chain is the first child of Sections whatever its name; an empty Sections node leaves
    // the record's section list as constructed.
    if (sections.isValid() && sections.getNumChildren() > 0)
    {
        const auto chain = sections.getChild (0);

        for (int i = 0; i < chain.getNumChildren() && i < maxStoredSections; ++i)
            r.Sections.push_back (readSectionTree (chain.getChild (i)));
    }

    const auto saved = tree.getChildWithName ("PreFollowerState");

    // A deep copy, so the record does not share nodes with the tree that was loaded.
    if (saved.isValid() && saved.getNumChildren() > 0)
        r.PreFollowerState = saved.getChild (0).createCopy();

    // Clamped last because its valid range depends on how many sections were read.
    r.selectedSectionViewIndex = clampSelectedSectionViewIndex (r.selectedSectionViewIndex, (int) r.Sections.size());
    return r;
}
