/*
 * Turns progression text into a timeline of ChordEvents. Each space-separated token becomes a
 * rest, an unreadable chord or a voiced chord, placed in ticks right after the one before. Chord
 * tones come from the quality table at the base octave. voiceChordTones then shapes them by
 * voicing style, given the previous chord's voicing so that styles can lead the voices; a rest or
 * unreadable chord clears that memory. Unreadable symbols collect in unrecognisedChords, which is
 * cleared at each compile, and applyBassMotion runs over the finished list.
 */
#include "harmony/ProgressionCompiler.h"

#include "harmony/ChordPattern.h"
#include "harmony/ChordVocabulary.h"
#include "harmony/ProgressionText.h"
#include "harmony/VoicingSearch.h"
#include "harmony/VoicingStyle.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <numeric>
#include <stdexcept>

namespace
{
// At these rates a bar holds four quarter notes.
constexpr double ticksPerBar = 512.0;
constexpr double ticksPerQuarterNote = 128.0;

// The option tags in the order they are looked for; only the first kind found is taken out.
struct OptionTag
{
    const char* text;
    HarmonicOption option;
};

// Order matters: "{V/V}" is looked for before "{TT}" and "{CM}".
constexpr OptionTag harmonicOptionTags[] = {
    { "{V/V}", HarmonicOption::fifthOfFifth },
    { "{TT}", HarmonicOption::tritoneSubstitute },
    { "{CM}", HarmonicOption::chromaticMediant },
};

// Every occurrence of the first kind found is removed; tags of other kinds stay in the chord part.
HarmonicOption takeHarmonicOption (juce::String& chordPart)
{
    for (const auto& tag : harmonicOptionTags)
    {
        if (chordPart.contains (tag.text))
        {
            chordPart = chordPart.replace (tag.text, "");
            return tag.option;
        }
    }

    return HarmonicOption::none;
}

double meanOf (const std::vector<int>& notes)
{
    double sum = 0.0;
    for (auto n : notes)
        sum += n;
    return sum / (double) notes.size();
}

std::vector<int> sortedCopy (std::vector<int> notes)
{
    std::sort (notes.begin(), notes.end());
    return notes;
}
} // namespace

//==============================================================================
double ProgressionCompiler::durationToTicks (const juce::String& durationText)
{
    // Worked cases: "" gives 512, "2" gives 1024 and "0.5" gives 256. "T96" gives 96. "0", "-1"
    // and unreadable text such as "x" fall through to one bar.
    const auto text = durationText.trim();

    if (text.isEmpty())
        return ticksPerBar;

    // A number that is not finite (inf, nan, 1e999) counts as no number at all. A finite bar
    // count is capped (before the multiplication, so that it cannot overflow) at the longest
    // chord; see maxChordLengthTicks for why.
    const auto bars = text.getDoubleValue();
    if (std::isfinite (bars) && bars > 0.0)
        return bars < maxChordLengthTicks / ticksPerBar ? bars * ticksPerBar : maxChordLengthTicks;

    // A leading "T" does not read as a positive bar count, so it reaches this branch.
    if (text.startsWithIgnoreCase ("T"))
    {
        const auto ticks = text.substring (1).getDoubleValue();
        // "T", "Tx", "Tnan" and "Tinf" read as no ticks; a negative count is clamped to none,
        // because a negative length would run time backwards for every later chord.
        if (! std::isfinite (ticks) || ! (ticks > 0.0))
            return 0.0;
        return std::min (ticks, maxChordLengthTicks);
    }

    return ticksPerBar;
}

// Two one-bar chords give 1024 / 128 = 8 beats.
double ProgressionCompiler::getTotalLengthInBeats (const std::vector<ChordEvent>& events)
{
    double sum = 0.0;
    for (const auto& e : events)
        sum += e.lengthTicks;
    return sum / ticksPerQuarterNote;
}

//==============================================================================
std::vector<ChordEvent> ProgressionCompiler::compileProgression (const juce::String& progression,
                                                                 int baseOctave,
                                                                 int voicingStyle,
                                                                 const juce::String& defaultDuration,
                                                                 int bassMotion)
{
    unrecognisedChords.clear();
    std::vector<ChordEvent> result;

    const auto text = withWellFormedUtf8 (progression).trim();
    if (text.isEmpty())
        return result;

    baseOctave = clampOctave (baseOctave);
    const auto& qualities = chordQualityIntervals();

    double start = 0.0;
    std::optional<std::vector<int>> previousVoicing;

    // Tokens are separated by the space character only; tabs and line breaks stay inside a
    // token (and make it unreadable), and runs of spaces give empty tokens that take no time.
    // The text is walked once: finding each token by its index would start from the
    // beginning every time, and a long text of spaces would then hold the generation thread
    // for seconds.
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        // When stopped, the events compiled so far are kept and still pass through
        // applyBassMotion.
        if (shouldStop && shouldStop())
            break;

        const auto tokenStart = p;

        while (! p.isEmpty() && *p != ' ')
            ++p;

        const juce::String token (tokenStart, p);

        if (! p.isEmpty())
            ++p;

        if (token.isEmpty())
            continue;

        // For "Cm7:2:x" the chord part is "Cm7" and the duration "2"; text after a second colon is
        // ignored. A token with no colon uses defaultDuration.
        auto chordPart = token.upToFirstOccurrenceOf (":", false, false);
        const auto durationText = token.containsChar (':')
                                      ? token.fromFirstOccurrenceOf (":", false, false).upToFirstOccurrenceOf (":", false, false)
                                      : defaultDuration;

        // The tag is taken out first so that it does not reach the chord pattern.
        const auto option = takeHarmonicOption (chordPart);
        const auto length = durationToTicks (durationText);

        ChordEvent event;
        event.symbol = chordPart;
        event.startTicks = start;
        event.lengthTicks = length;

        // The test is done on upper case, so "r" is a rest too. Clearing previousVoicing stops the
        // next chord from being led from the chord before the rest.
        if (chordPart.toUpperCase() == "R")
        {
            event.symbol = "R"; // a tag on a rest is dropped
            result.push_back (std::move (event));
            previousVoicing.reset();
            start += length;
            continue;
        }

        event.option = option;

        const auto match = matchChordPattern (chordPart);
        if (! match.has_value())
        {
            // An unreadable chord still takes its length of time.
            unrecognisedChords.add (chordPart);
            result.push_back (std::move (event));
            previousVoicing.reset();
            start += length;
            continue;
        }

        auto quality = match->rest.trim();
        juce::String slashBass;

        // The split is tried only when the whole quality is not in the table: "maj7/B" gives
        // quality "maj7" and bass "B".
        if (qualities.find (quality) == qualities.end() && quality.containsChar ('/'))
        {
            const auto slash = quality.lastIndexOfChar ('/');
            const auto after = quality.substring (slash + 1);

            if (after.isNotEmpty() && isNoteLetter (after[0]))
            {
                slashBass = after;
                quality = quality.substring (0, slash);
            }
        }

        event.root = match->root;
        event.bass = slashBass;

        bool read = false;

        try
        {
            // noteNameToMidi can throw; the catch below leaves the event unresolved.
            const int rootMidi = noteNameToMidi (event.root, baseOctave);

            auto row = qualities.find (quality);
            // An empty quality is read as the major triad.
            if (row == qualities.end() && quality.isEmpty())
                row = qualities.find ("maj");

            if (row != qualities.end())
            {
                std::vector<int> tones;
                tones.reserve (row->second.size());
                for (auto interval : row->second)
                    tones.push_back (rootMidi + interval);
                std::sort (tones.begin(), tones.end());

                auto voiced = voiceChordTones (tones, rootMidi, voicingStyle, baseOctave, previousVoicing);

                event.notes = voiced;
                event.voicing = voiced;
                event.resolved = true;
                previousVoicing = std::move (voiced);
                read = true;
            }
        }
        catch (const std::exception&)
        {
            event.notes.clear();
            event.voicing.clear();
            event.resolved = false;
        }

        // Reached when the quality is not in the table or reading the root threw. The event keeps
        // its root and bass but has no notes.
        if (! read)
        {
            unrecognisedChords.add (chordPart);
            previousVoicing.reset();
        }

        result.push_back (std::move (event));
        start += length;
    }

    applyBassMotion (result, baseOctave, bassMotion);
    return result;
}

//==============================================================================
std::vector<int> ProgressionCompiler::voiceChordTones (const std::vector<int>& chordTones,
                                                       int rootMidi,
                                                       int voicingStyle,
                                                       int baseOctave,
                                                       const std::optional<std::vector<int>>& previousVoicing)
{
    const auto tones = sortedCopy (chordTones);
    const auto n = tones.size();

    // A chord of one tone or none skips the search. An empty search result uses the style's
    // fallback.
    auto searched = [&] (auto search, auto fallback) -> std::vector<int>
    {
        if (n <= 1)
            return tones;

        auto found = search (tones, positivePitchClass (rootMidi), previousVoicing);
        return found.empty() ? fallback() : found;
    };

    switch (static_cast<VoicingStyle> (voicingStyle))
    {
        case VoicingStyle::firstInversion:
        {
            if (n <= 1)
                return tones;

            // The lowest tone moves up an octave: {60, 64, 67} becomes {64, 67, 72}.
            auto v = tones;
            const auto lowest = v.front();
            v.erase (v.begin());
            v.push_back (lowest + 12);
            std::sort (v.begin(), v.end());
            return v;
        }

        case VoicingStyle::smooth:
            // Without a previous voicing to lead from, the tones stay in the base register.
            if (! previousVoicing.has_value() || previousVoicing->empty() || n <= 1)
                return keepRegister (tones, baseOctave);
            return smoothVoicing (tones, *previousVoicing);

        case VoicingStyle::guitarist:
            return searched (voiceGuitarist, [&] { return guitarFallback (tones); });

        case VoicingStyle::pianist:
            return searched (voicePianist, [&] { return pianistFallback (tones, baseOctave); });

        case VoicingStyle::bassist:
            return searched (voiceBassist, [&] { return bassFallback (tones); });

        case VoicingStyle::jazz:
            return searched (voiceJazz, [&] { return jazzFallback (tones, rootMidi, baseOctave); });

        // Any style number that names no case is treated like none.
        case VoicingStyle::none:
        default:
            return keepRegister (tones, baseOctave);
    }
}

std::vector<int> ProgressionCompiler::foldIntoRange (const std::vector<int>& notes, int low, int high, size_t maxNotes)
{
    std::vector<int> folded;
    folded.reserve (notes.size());

    for (auto note : notes)
    {
        // Whole octaves at once: up while below the range, then down while above it.
        long long n = note;
        // Example with range 40..76: 28 rises by (12 + 11) / 12 = 1 octave to 40. 90 falls by (14
        // + 11) / 12 = 2 octaves to 66.
        if (n < low)
            n += 12 * ((low - n + 11) / 12);
        if (n > high)
            n -= 12 * ((n - high + 11) / 12);
        folded.push_back ((int) n);
    }

    std::sort (folded.begin(), folded.end());
    folded.erase (std::unique (folded.begin(), folded.end()), folded.end());

    // The middle note is removed until the limit is met, so the lowest and highest notes survive.
    // Seven notes with a limit of six lose index 3.
    while (folded.size() > maxNotes)
        folded.erase (folded.begin() + (std::ptrdiff_t) (folded.size() / 2));

    return folded;
}

std::vector<int> ProgressionCompiler::guitarFallback (const std::vector<int>& chordTones)
{
    // Guitar: six notes at most, within MIDI 40..76. The bass fallback below allows three, within
    // 28..60.
    return foldIntoRange (chordTones, 40, 76, 6);
}

std::vector<int> ProgressionCompiler::bassFallback (const std::vector<int>& chordTones)
{
    return foldIntoRange (chordTones, 28, 60, 3);
}

std::vector<int> ProgressionCompiler::pianistFallback (const std::vector<int>& chordTones, int baseOctave)
{
    auto v = sortedCopy (chordTones);
    // The second-highest tone drops an octave: {60, 64, 67, 71} becomes {60, 64, 55, 71}, passed
    // on unsorted.
    if (v.size() >= 2)
        v[v.size() - 2] -= 12;
    return keepRegister (v, baseOctave);
}

std::vector<int> ProgressionCompiler::jazzFallback (const std::vector<int>& chordTones, int rootMidi, int baseOctave)
{
    auto v = sortedCopy (chordTones);
    const int ninth = rootMidi + 14;
    const auto ninthClass = positivePitchClass (ninth);

    // The ninth is added only when no tone shares its pitch class; root 48 adds 62.
    if (std::none_of (v.begin(), v.end(), [&] (int t) { return positivePitchClass (t) == ninthClass; }))
        v.push_back (ninth);

    return keepRegister (v, baseOctave);
}

std::vector<int> ProgressionCompiler::smoothVoicing (const std::vector<int>& chordTones,
                                                     const std::vector<int>& previousVoicing)
{
    // With nothing to lead from, the tones are simply sorted.
    if (previousVoicing.empty() || chordTones.empty())
        return sortedCopy (chordTones);

    const auto previous = sortedCopy (previousVoicing);
    const auto previousMean = meanOf (previous);

    auto best = chordTones;
    int bestCost = INT_MAX;

    for (const auto& candidate : inversionCandidates (chordTones))
    {
        // Each candidate is first moved by the whole octaves that bring its mean nearest the
        // previous mean, then one octave lower and one higher are tried. The shift with the lowest
        // voiceLeadingCost wins, and on a tie the first one found is kept. With a previous mean of
        // 64 and a candidate mean of 52, shifts of 0, 1 and 2 octaves are tried.
        const auto octaves = std::round ((previousMean - meanOf (candidate)) / 12.0);
        // The octave count is clamped before the int conversion.
        const auto base = (int) juce::jlimit (-1.0e6, 1.0e6, octaves);

        for (int k = base - 1; k <= base + 1; ++k)
        {
            auto shifted = candidate;
            for (auto& note : shifted)
                note += 12 * k;
            std::sort (shifted.begin(), shifted.end());

            const auto cost = voiceLeadingCost (previous, shifted);
            if (cost < bestCost)
            {
                bestCost = cost;
                best = std::move (shifted);
            }
        }
    }

    std::sort (best.begin(), best.end());
    return best;
}
