/*
 * Chooses octave placements for lists of MIDI notes. searchVoicings folds a chord into an optional
 * window (a negative low means no window). It then tries octave shifts of each note that keep the
 * notes ordered, in the window and at least 2 semitones apart, and ranks them with candidateCost
 * against the folded chord. searchVoicingSequence runs dynamic programming over a chord sequence:
 * each candidate's cost plus the cheapest transition from the previous chord's candidates. It then
 * traces back the cheapest path. A transition weighs the movement of the outer voices, the best
 * alignment of voices under stepCost, and rewards for held notes and shared pitch classes.
 */
#include "compile/ArrangementVoicing.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace
{
// Each chord keeps at most 64 candidates, so one step of the sequence pass compares at most 64 ×
// 64 pairs.
constexpr int maxCandidates = 64;
constexpr int lowestNote = 0;
constexpr int highestNote = 127;

bool containsPitchClass (const NoteList& notes, int pitchClass)
{
    return std::any_of (notes.begin(), notes.end(), [pitchClass] (int n) { return pitchClassOf (n) == pitchClass; });
}

// Step cost of one voice moving by d semitones: cheap up to a fourth, then steeper.
int stepCost (int d)
{
    // The pieces join without jumps: 3 costs 3, 5 costs 5, 7 costs 15, 9 costs 25 and 12 costs 64.
    const auto x = std::abs (d);
    if (x <= 5)
        return x;
    if (x <= 9)
        return 5 * x - 20;
    return 13 * x - 92;
}

// voicingDistance on lists that are already normalised.
double distanceOfNormalised (const NoteList& a, const NoteList& b, bool topVoiceTerm)
{
    if (a.empty() || b.empty())
        return 0.0;

    const auto& longer = a.size() >= b.size() ? a : b;
    const auto& shorter = a.size() >= b.size() ? b : a;
    const auto extra = (int) (longer.size() - shorter.size());

    auto bestAlignment = std::numeric_limits<int>::max();
    // The shorter list is slid along the longer one, and every unmatched note costs 18. A 3-note
    // chord against a 4-note chord tries offsets 0 and 1 and keeps the cheaper.
    for (int offset = 0; offset <= extra; ++offset)
    {
        auto cost = 18 * extra;
        for (size_t j = 0; j < shorter.size(); ++j)
            cost += stepCost (shorter[j] - longer[(size_t) offset + j]);
        bestAlignment = std::min (bestAlignment, cost);
    }

    int common = 0;
    for (auto n : a)
        if (std::binary_search (b.begin(), b.end(), n))
            ++common;

    double topTerm = 0.0;
    const auto top = b.back();
    // This applies only when some note is held and b's top note also sounds in a. The gaps are the
    // distances down from that top to a's notes whose pitch class b lacks.
    if (topVoiceTerm && common > 0 && std::binary_search (a.begin(), a.end(), top))
    {
        // Notes of a new pitch class entering under a held top voice blur it.
        NoteList gaps;
        for (auto x : a)
            if (x < top && ! containsPitchClass (b, pitchClassOf (x)))
                gaps.push_back (top - x);

        if (a.size() > b.size())
        {
            // When a has more notes, every such gap counts. Otherwise at least two gaps are needed
            // and the smallest is ignored.
            topTerm = 14.0 * std::accumulate (gaps.begin(), gaps.end(), 0);
        }
        else if (gaps.size() >= 2)
        {
            std::sort (gaps.begin(), gaps.end());
            topTerm = 14.0 * std::accumulate (gaps.begin() + 1, gaps.end(), 0);
        }
    }

    // Each note shared exactly lowers the distance by 48, so held notes can make it negative.
    return bestAlignment + topTerm - 48.0 * common;
}

double transitionOfNormalised (const NoteList& current, const NoteList& previous)
{
    if (current.empty() || previous.empty())
        return 0.0;

    const auto dLow = std::abs (current.front() - previous.front());
    const auto dHigh = std::abs (current.back() - previous.back());

    int exact = 0, near = 0;
    for (auto n : current)
    {
        if (std::binary_search (previous.begin(), previous.end(), n))
            ++exact;
        else if (containsPitchClass (previous, pitchClassOf (n)))
            ++near;
    }

    // For example, a bass moving 2 and a top moving 7 give 0.5 × 9 = 4.5 plus 8 × (7 − 5) = 16.
    // Then each held note subtracts 24 and each note whose pitch class was sounding subtracts 8.
    return 0.5 * (dLow + dHigh) + distanceOfNormalised (current, previous, true)
         + 8.0 * std::max (dLow - 5, 0) + 8.0 * std::max (dHigh - 5, 0)
         - 24.0 * exact - 8.0 * near;
}

bool isAcceptable (const NoteList& c, size_t expectedSize, int low, int span)
{
    // A candidate of another size is rejected, so a shift must not merge or drop notes.
    if (c.size() != expectedSize)
        return false;

    for (size_t i = 0; i < c.size(); ++i)
    {
        if (! isInWindow (c[i], low, span))
            return false;
        if (i > 0 && c[i] - c[i - 1] < 2)
            return false;
    }
    return true;
}

CandidateList singleCandidate (const NoteList& e, int style, int centre)
{
    return { VoicingCandidate { e, candidateCost (e, e, style, centre) } };
}

// Depth-first over the octave options of each note, every note above the one before, so the
// notes keep their order. Distinct choices give distinct lists, so no list is offered twice.
template <typename Offer>
void enumerateAscending (const std::vector<NoteList>& options, size_t index, NoteList& chosen, Offer&& offer)
{
    if (index == options.size())
    {
        offer (chosen);
        return;
    }

    for (auto value : options[index])
    {
        if (index > 0 && value <= chosen[index - 1])
            continue;

        chosen[index] = value;
        enumerateAscending (options, index + 1, chosen, offer);
    }
}
} // namespace

int pitchClassOf (int note)
{
    // Works for negative notes as well: −1 gives 11.
    return ((note % 12) + 12) % 12;
}

bool isInWindow (int note, int low, int span)
{
    // A negative low turns the window off. A span below 2 is treated as 1, so the window then
    // holds only low.
    if (low < 0)
        return true;

    const auto width = span < 2 ? 1 : span;
    return note >= low && note < low + width;
}

NoteList normaliseNotes (NoteList notes)
{
    notes.erase (std::remove_if (notes.begin(), notes.end(), [] (int n) { return ! isMidiNote (n); }), notes.end());
    std::sort (notes.begin(), notes.end());
    notes.erase (std::unique (notes.begin(), notes.end()), notes.end());
    return notes;
}

NoteList placeNotesFromAnchor (NoteList notes, int anchor)
{
    // Each MIDI note moves to anchor + its pitch class, clamped to 127. Anchor 60 and note 43
    // (pitch class 7) give 67. A negative anchor leaves the notes where they are.
    if (anchor >= 0)
        for (auto& n : notes)
            if (isMidiNote (n))
                n = juce::jlimit (lowestNote, highestNote, anchor + pitchClassOf (n));

    return normaliseNotes (std::move (notes));
}

NoteList foldNotesIntoWindow (NoteList notes, int low, int span)
{
    if (low < 0)
        return normaliseNotes (std::move (notes));

    // A span of an octave or less places the notes from low by pitch class instead of shifting
    // them by octaves.
    if (span <= 12)
        return placeNotesFromAnchor (std::move (notes), low);

    const auto high = low + span;
    for (auto& n : notes)
    {
        if (n >= low && n < high)
            continue;

        auto x = n;
        // With low 48 and span 24, note 76 steps down one octave to 64. A note that no octave
        // brings inside is placed at low + its pitch class.
        while (x < low && x + 12 <= highestNote)
            x += 12;
        while (x >= high && x - 12 >= lowestNote)
            x -= 12;

        if (x >= low && x < high)
            n = x;
        else if (isMidiNote (n))
            n = juce::jlimit (lowestNote, highestNote, low + pitchClassOf (n));
    }

    return normaliseNotes (std::move (notes));
}

double candidateCost (const NoteList& c, const NoteList& r, int style, int centre)
{
    if (c.empty())
        return 0.0;

    const auto mean = meanOf (c);
    // The mean is pulled toward the reference chord's mean and, when centre is set, toward centre.
    auto cost = 1.5 * std::abs (mean - meanOf (r));
    if (centre >= 0)
        cost += 0.35 * std::abs (mean - centre);

    if (c.size() < 2)
        return cost;

    const auto s = spanOf (c);
    const auto g = c.size() <= 2 ? 7 : 10;
    const auto rs = spanOf (r);
    const auto overG = std::max (s - g, 0);
    const auto overOctave = std::max (s - 12, 0);

    // Styles 2 and 6 add further spread penalties and compare the spread with the reference's,
    // with a small reward for being narrower.
    if (style == 2 || style == 6)
    {
        cost += 4.0 * overG + 8.0 * overOctave;
        if (rs > 0)
            cost += 2.0 * std::max (s - rs, 0) - 1.25 * std::max (rs - s, 0);
    }

    // Styles 4 and 5 weigh a spread beyond 7 semitones (two notes) or 10 (three or more) half as
    // much as the others.
    const auto k = (style == 4 || style == 5) ? 2.0 : 4.0;
    cost += k * overG + 10.0 * overOctave;

    for (size_t i = 1; i < c.size(); ++i)
        if (c[i] - c[i - 1] == 2)
            cost += 18.0;

    return cost;
}

CandidateList searchVoicings (const NoteList& notes, int style, int centre, int low, int span)
{
    const auto e = foldNotesIntoWindow (notes, low, span);
    // An empty fold still yields one empty candidate, so the sequence keeps one entry per chord.
    if (e.empty())
        return { VoicingCandidate {} };

    CandidateList accepted;
    accepted.reserve (maxCandidates);

    auto offer = [&] (const NoteList& c)
    {
        if (isAcceptable (c, e.size(), low, span))
            accepted.push_back ({ c, candidateCost (c, e, style, centre) });
    };

    // Up to four notes, each note gets octaves −3 to +3 that lie in range and in the window. That
    // is at most 7⁴ = 2401 lists. Larger chords only shift as a whole, which gives at most 7
    // lists.
    if (e.size() <= 4)
    {
        std::vector<NoteList> options (e.size());
        for (size_t i = 0; i < e.size(); ++i)
        {
            for (int k = -3; k <= 3; ++k)
            {
                const auto value = e[i] + 12 * k;
                if (isMidiNote (value) && isInWindow (value, low, span))
                    options[i].push_back (value);
            }
            // Already ascending and distinct: the values step by an octave.
            if (options[i].empty())
                return singleCandidate (e, style, centre);
        }

        NoteList chosen (e.size());
        enumerateAscending (options, 0, chosen, offer);
    }
    else
    {
        offer (e);
        for (auto k : { -3, -2, -1, 1, 2, 3 })
        {
            NoteList shifted (e);
            for (auto& n : shifted)
                n += 12 * k;

            const auto fits = std::all_of (shifted.begin(), shifted.end(), [&] (int n)
                                           { return isMidiNote (n) && isInWindow (n, low, span); });
            if (fits)
                offer (shifted);
        }
    }

    // If nothing passed isAcceptable, the folded chord is returned alone with its cost.
    if (accepted.empty())
        return singleCandidate (e, style, centre);

    // Ties on cost are broken by the note lists, so the order and the 64 that are kept do not
    // depend on the search order.
    std::sort (accepted.begin(), accepted.end(), [] (const VoicingCandidate& a, const VoicingCandidate& b)
               {
                   if (a.cost != b.cost)
                       return a.cost < b.cost;
                   return a.notes < b.notes;
               });

    if (accepted.size() > (size_t) maxCandidates)
        accepted.resize ((size_t) maxCandidates);

    return accepted;
}

double voicingDistance (const NoteList& a, const NoteList& b, bool topVoiceTerm)
{
    return distanceOfNormalised (normaliseNotes (a), normaliseNotes (b), topVoiceTerm);
}

double voicingTransitionCost (const NoteList& current, const NoteList& previous)
{
    return transitionOfNormalised (normaliseNotes (current), normaliseNotes (previous));
}

std::vector<NoteList> searchVoicingSequence (const std::vector<NoteList>& sets, int style, int centre, int low, int span,
                                             const std::function<bool()>& shouldStop)
{
    if (sets.empty())
        return {};

    // Cancellation is checked before each chord's search and before each sequence step, and it
    // returns an empty result.
    const auto stopped = [&shouldStop] { return shouldStop && shouldStop(); };

    std::vector<CandidateList> candidates;
    candidates.reserve (sets.size());
    for (const auto& set : sets)
    {
        if (stopped())
            return {};

        candidates.push_back (searchVoicings (set, style, centre, low, span));
    }

    std::vector<std::vector<double>> best (sets.size());
    std::vector<std::vector<size_t>> back (sets.size());

    for (const auto& c : candidates[0])
        best[0].push_back (c.cost);

    for (size_t i = 1; i < candidates.size(); ++i)
    {
        if (stopped())
            return {};

        const auto& here = candidates[i];
        const auto& before = candidates[i - 1];
        best[i].assign (here.size(), 0.0);
        back[i].assign (here.size(), 0);

        for (size_t j = 0; j < here.size(); ++j)
        {
            auto cheapest = std::numeric_limits<double>::infinity();
            size_t from = 0;
            for (size_t k = 0; k < before.size(); ++k)
            {
                // Candidate notes are normalised already.
                const auto total = transitionOfNormalised (here[j].notes, before[k].notes) + best[i - 1][k];
                // The strict < keeps the earliest predecessor when costs tie.
                if (total < cheapest)
                {
                    cheapest = total;
                    from = k;
                }
            }
            best[i][j] = cheapest + here[j].cost;
            back[i][j] = from;
        }
    }

    const auto& last = best.back();
    // The cheapest final total is chosen, then the back indices are followed to the first chord.
    auto j = (size_t) (std::min_element (last.begin(), last.end()) - last.begin());

    std::vector<NoteList> result (sets.size());
    for (size_t i = sets.size(); i-- > 0;)
    {
        result[i] = candidates[i][j].notes;
        if (i > 0)
            j = back[i][j];
    }
    return result;
}
