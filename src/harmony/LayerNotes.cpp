/*
 * Picks the notes one layer plays for a compiled chord. The bass layer plays one root or
 * slash-bass note, optionally with its fifth. The body layer plays the voiced notes whose pitch
 * classes are body tones. The shimmer layer plays either the top voiced note or its colour notes.
 * The tone lists come from analyseChord, and getFifthInterval is used when the analysis is not
 * valid. Every result is sorted, without repeats, and limited to MIDI 0..127.
 */
#include "harmony/ProgressionCompiler.h"

#include "harmony/ChordVocabulary.h"
#include "harmony/VoicingSearch.h"

#include <algorithm>
#include <stdexcept>

namespace
{
// True when any offset, added to the root's pitch class, lands on the given pitch class. The sum
// is taken in long long.
bool hasPitchClassOffset (const std::vector<int>& offsets, int rootPitchClass, int pitchClass)
{
    return std::any_of (offsets.begin(), offsets.end(),
                        [&] (int t) { return positivePitchClass ((long long) rootPitchClass + t) == pitchClass; });
}
} // namespace

std::vector<int> ProgressionCompiler::renderLayerNotes (const ChordEvent& event, int layer, int octave,
                                                        bool bassAddFifth, bool bodyAddRoot, bool bodyAddFifth,
                                                        bool shimmerColorNotes, bool bodyWithShimmer)
{
    // An unresolved event, or a layer number outside bassLayer..shimmerLayer, gives no notes.
    if (! event.resolved || layer < bassLayer || layer > shimmerLayer)
        return {};

    octave = clampOctave (octave);

    int rootClass = 0;
    try
    {
        // A root that cannot be read as a note name silences every layer.
        rootClass = noteNameToMidi (event.root, 0) % 12;
    }
    catch (const std::exception&)
    {
        return {};
    }

    const auto analysis = analyseChord (event, octave, bodyWithShimmer);
    std::vector<long long> notes;

    if (layer == bassLayer)
    {
        // The root at the layer's octave, unless a slash bass names another note. A slash bass
        // that is no note name (C/E7) plays the root, matching the compile, which keeps such a
        // chord voiced but gives it no bass note.
        std::optional<long long> b;

        if (event.bass.isNotEmpty())
        {
            try
            {
                b = noteNameToMidi (event.bass, octave);
            }
            catch (const std::exception&)
            {
                b.reset();
            }
        }

        if (! b.has_value())
            b = analysis.valid ? analysis.rootMidi : noteNameToMidi (event.root, octave);

        if (*b >= 0 && *b <= 127)
        {
            notes.push_back (*b);

            if (bassAddFifth)
            {
                // The fifth is measured from the bass note, not from the root. A slash chord has
                // fifthInterval 7, so C/E adds B above E. A fifth above 127 is filtered out at the
                // end.
                const auto fifth = analysis.valid ? analysis.fifthInterval : getFifthInterval (event, rootClass);
                notes.push_back (*b + fifth);
            }
        }
    }
    else if (analysis.valid && ! event.voicing.empty())
    {
        const auto rootPc = analysis.rootPitchClass;

        if (layer == bodyLayer)
        {
            // For example, root pitch class 0 with a lowered fifth gives fifth pitch class 6.
            const auto fifthPc = positivePitchClass ((long long) rootPc + analysis.fifthInterval);

            for (auto n : event.voicing)
            {
                const auto pc = positivePitchClass (n);

                // The root and fifth filters run before the body-tone test, so they remove those
                // notes even when the body list holds them.
                if (! bodyAddRoot && pc == rootPc)
                    continue;
                if (! bodyAddFifth && pc == fifthPc)
                    continue;
                if (hasPitchClassOffset (analysis.bodyTones, rootPc, pc))
                    notes.push_back (n);
            }
        }
        else if (! shimmerColorNotes)
        {
            // Without colour notes, the shimmer layer plays only the highest voiced note.
            notes.push_back (*std::max_element (event.voicing.begin(), event.voicing.end()));
        }
        else
        {
            for (auto n : event.voicing)
                if (hasPitchClassOffset (analysis.shimmerTones, rootPc, positivePitchClass (n)))
                    notes.push_back (n);

            // When no voiced note is a shimmer tone, the major second above rootMidi is played
            // instead.
            if (notes.empty())
                notes.push_back ((long long) analysis.rootMidi + 2);
        }
    }

    // The final range check also catches a bass fifth pushed above 127.
    std::vector<int> result;
    for (auto n : notes)
        if (n >= 0 && n <= 127)
            result.push_back ((int) n);

    std::sort (result.begin(), result.end());
    result.erase (std::unique (result.begin(), result.end()), result.end());
    return result;
}
