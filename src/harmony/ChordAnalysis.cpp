/*
 * Splits a compiled chord's symbol into its quality and slash bass, then sorts the quality's
 * intervals into body tones and colour tones. Colour tones also feed a shimmer list, which gets an
 * automatic ninth and thirteenth unless the quality rules them out. analyseChord does the work and
 * needs an event the compile marked resolved, with a root. getChordColorIntervals and
 * getChordColorNotes only read its colour tones. getFifthInterval answers the same fifth question
 * from the voiced notes instead of the quality table.
 */
#include "harmony/ProgressionCompiler.h"

#include "harmony/ChordPattern.h"
#include "harmony/ChordVocabulary.h"
#include "harmony/VoicingSearch.h"

#include <algorithm>
#include <stdexcept>

namespace
{
// std::unique only drops adjacent repeats, so the sort must come first; {7, 2, 7} becomes {2, 7}.
void sortUnique (std::vector<int>& values)
{
    std::sort (values.begin(), values.end());
    values.erase (std::unique (values.begin(), values.end()), values.end());
}

// A colour tone written inside the octave moves above it (the added 9 of "add2" is the ninth,
// the #11 written as 6 is 18); thirds and sevenths stay where they are.
int compoundColorTone (int interval)
{
    // An interval of twelve or more is already written above the octave and is kept as it is.
    if (interval >= 12)
        return interval;

    // Sixths, fourths and seconds become their compound forms, for example 6 becomes 18. Pitch
    // classes 3, 4, 10 and 11 fall through unchanged.
    switch (positivePitchClass (interval))
    {
        case 1: return 13;
        case 2: return 14;
        case 5: return 17;
        case 6: return 18;
        case 8: return 20;
        case 9: return 21;
        default: return interval;
    }
}
} // namespace

// A quality found whole in the table wins over a slash split, so a table quality that itself
// contains '/' is kept intact. Only otherwise is the text after the last '/' taken as a bass, and
// only if it starts with a note letter: "m7/G" gives quality "m7" and bass "G".
ProgressionCompiler::QualityAndBass ProgressionCompiler::parseChordSymbol (const ChordEvent& event)
{
    const auto match = matchChordPattern (event.symbol);
    // A symbol the pattern cannot read gives an empty quality and an empty bass.
    if (! match.has_value())
        return {};

    const auto quality = match->rest.trim();
    const auto& qualities = chordQualityIntervals();

    if (qualities.find (quality) != qualities.end())
        return { quality, {} };

    const auto slash = quality.lastIndexOfChar ('/');
    if (slash >= 0)
    {
        const auto after = quality.substring (slash + 1);
        // A zero character stands in for an empty bass text, so the letter test below fails.
        const auto first = after.isNotEmpty() ? after[0] : juce::juce_wchar (0);

        if ((first >= 'A' && first <= 'G') || (first >= 'a' && first <= 'g'))
            return { quality.substring (0, slash), after };
    }

    return { quality, {} };
}

// With bodyWithShimmer set, every colour tone and automatic shimmer tone is also copied into the
// body list. Any early return yields a default ChordAnalysis, which callers treat as not valid.
ChordAnalysis ProgressionCompiler::analyseChord (const ChordEvent& event, int octave, bool bodyWithShimmer)
{
    if (! event.resolved || event.root.isEmpty())
        return {};

    const auto parsed = parseChordSymbol (event);
    const auto quality = parsed.quality.trim();
    const auto& qualities = chordQualityIntervals();

    auto row = qualities.find (quality);
    if (row == qualities.end())
    {
        // An unknown quality that is not empty makes the analysis invalid; it does not fall back
        // to a major triad.
        if (quality.isNotEmpty())
            return {};
        row = qualities.find ("maj"); // a bare root is a major triad
        if (row == qualities.end())
            return {};
    }

    ChordAnalysis analysis;
    analysis.intervals = row->second;

    try
    {
        analysis.rootMidi = noteNameToMidi (event.root, clampOctave (octave));
        // The pitch class is read at octave 0, so the clamped octave used for rootMidi does not
        // affect it.
        analysis.rootPitchClass = noteNameToMidi (event.root, 0) % 12;
    }
    catch (const std::exception&)
    {
        return {}; // only a hand-made event can be resolved with a root that is no note name
    }

    // A slash chord always keeps the perfect fifth; otherwise a chord without one takes its
    // lowered or raised fifth.
    analysis.fifthInterval = 7;
    // Only a chord with no bass, neither on the event nor in the symbol, looks for an altered
    // fifth. For example, a quality with intervals {0, 3, 6} has no 7, so its fifth becomes 6; {0,
    // 4, 8} gives 8.
    if (event.bass.isEmpty() && parsed.bass.isEmpty())
    {
        const auto& iv = analysis.intervals;
        const bool hasPerfectFifth = std::any_of (iv.begin(), iv.end(), [] (int i) { return positivePitchClass (i) == 7; });

        if (! hasPerfectFifth)
        {
            for (auto i : iv)
            {
                const auto p = positivePitchClass (i);
                if (p == 6 || p == 8)
                {
                    analysis.fifthInterval = p;
                    break;
                }
            }
        }
    }

    const auto lower = quality.toLowerCase();
    // A quality counts as a sixth chord when it contains "6" but not "13", so "m6" and "6/9" count
    // and "13" does not.
    const bool sixthChord = lower.contains ("6") && ! lower.contains ("13");
    const bool noAutomaticNinth = lower.contains ("add") || lower.contains ("6/9") || lower.contains ("sus2");
    const bool suspendedFourth = lower.contains ("sus4");
    const bool loweredFifth = lower.contains ("dim") || lower.contains ("b5");
    const bool raisedFifth = lower.contains ("aug") || lower.contains ("#5") || lower.contains ("+");

    // Each interval goes either to the body or to the colour lists. A minor third (3) stays in the
    // body, and only a compound 15 is colour. A fourth (5) is colour only as a compound eleventh
    // and not in sus4. A 6 is the fifth itself in dim or b5 chords, and an 8 in augmented chords.
    // A major sixth stays in the body of sixth chords. Sevenths are always colour.
    for (auto i : analysis.intervals)
    {
        bool color = false;

        switch (positivePitchClass (i))
        {
            case 1:
            case 2:
            case 3:  color = i >= 12; break;
            case 5:  color = i >= 12 && ! suspendedFourth; break;
            case 6:  color = ! loweredFifth; break;
            case 8:  color = i >= 12 || ! raisedFifth; break;
            case 9:  color = ! sixthChord; break;
            case 10:
            case 11: color = true; break;
            default: color = false; break; // root, major third, perfect fifth
        }

        if (! color)
        {
            analysis.bodyTones.push_back (i);
            continue;
        }

        // Colour and shimmer both get the compound form, so an "add2" 2 is stored as 14.
        const auto tone = compoundColorTone (i);
        analysis.colorTones.push_back (tone);
        analysis.shimmerTones.push_back (tone);
        if (bodyWithShimmer)
            analysis.bodyTones.push_back (tone);
    }

    auto& body = analysis.bodyTones;
    // Only the body list is filtered for negative intervals; the colour and shimmer lists are not.
    body.erase (std::remove_if (body.begin(), body.end(), [] (int t) { return t < 0; }), body.end());

    auto addShimmer = [&] (int tone)
    {
        analysis.shimmerTones.push_back (tone);
        if (bodyWithShimmer)
            analysis.bodyTones.push_back (tone);
    };

    // The ninth (14) and thirteenth (21) go to shimmer even when the quality already holds them;
    // sortUnique removes the repeat.
    if (! noAutomaticNinth)
        addShimmer (14);
    if (! sixthChord)
        addShimmer (21);

    sortUnique (analysis.bodyTones);
    sortUnique (analysis.colorTones);
    sortUnique (analysis.shimmerTones);
    // valid is set only here, after every list has been built and sorted.
    analysis.valid = true;
    return analysis;
}

std::vector<int> ProgressionCompiler::getChordColorIntervals (const ChordEvent& event, int octave)
{
    if (! event.resolved || event.root.isEmpty())
        return {};

    // The flag is false because only colour tones are read here, and those do not depend on it.
    const auto analysis = analyseChord (event, octave, false);
    return analysis.valid ? analysis.colorTones : std::vector<int>();
}

std::vector<int> ProgressionCompiler::getChordColorNotes (const ChordEvent& event, int octave)
{
    if (! event.resolved || event.root.isEmpty())
        return {};

    const auto analysis = analyseChord (event, octave, false);
    if (! analysis.valid)
        return {};

    std::vector<int> notes;
    for (auto interval : analysis.colorTones)
    {
        // The sum is taken in long long, so a large root plus an interval cannot overflow. Notes
        // outside MIDI 0..127 are dropped; root 60 with interval 14 gives 74.
        const auto note = (long long) analysis.rootMidi + interval;
        if (note >= 0 && note <= 127)
            notes.push_back ((int) note);
    }

    sortUnique (notes);
    return notes;
}

// Reads the voiced notes rather than the quality. A perfect fifth anywhere in the voicing wins.
// Otherwise the first 6 or 8 in voicing order is used, and 7 if there is none. A slash bass on the
// event always gives 7, as analyseChord does.
int ProgressionCompiler::getFifthInterval (const ChordEvent& event, int rootPitchClass)
{
    if (event.bass.isNotEmpty())
        return 7;

    auto relative = [rootPitchClass] (int note) { return positivePitchClass ((long long) note - rootPitchClass); };

    for (auto n : event.voicing)
        if (relative (n) == 7)
            return 7;

    for (auto n : event.voicing)
    {
        const auto r = relative (n);
        if (r == 6 || r == 8)
            return r;
    }

    return 7;
}
