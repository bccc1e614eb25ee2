/*
 * Scores pitch tracks frame by frame, and note lists by one-to-one matching, against a reference.
 * A track with its own frame times can first go through alignTrack, which gives one f0 for each
 * asked time, as scorePitchTrack needs two vectors of equal length. For totals over takes,
 * addFrameCounts sums the counts and PitchTrackTally divides the sums. Note scoring lists the
 * pairs within tolerance, finds a largest matching and leaves the rates to scoreNoteCounts.
 */
#include "support/PitchMetrics.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace kaloret::testsignals
{

namespace
{
    // An estimate further off than this many octaves counts as plainly wrong, not as an octave
    // error.
    constexpr int largestOctaveError = 3;

    double ratio (int count, int total)
    {
        // NaN tells "nothing to measure" apart from a true rate of 0.
        return total > 0 ? (double) count / (double) total : std::numeric_limits<double>::quiet_NaN();
    }

    /** Kuhn's augmenting path from reference note r; true when r got a partner. */
    bool augment (size_t r, const std::vector<std::vector<size_t>>& candidates, std::vector<int>& partnerOfEstimate,
                  std::vector<char>& visited)
    {
        // Takes a free estimate, or one whose present partner can move elsewhere. If reference 0
        // may take estimates 0 and 1 but reference 1 only estimate 0, reference 0 first holds 0
        // and then moves to 1, so both match. visited stops the search from trying an estimate
        // twice.
        for (const auto e : candidates[r])
        {
            if (visited[e])
                continue;
            visited[e] = 1;
            if (partnerOfEstimate[e] < 0 || augment ((size_t) partnerOfEstimate[e], candidates, partnerOfEstimate, visited))
            {
                partnerOfEstimate[e] = (int) r;
                return true;
            }
        }
        return false;
    }
} // namespace

// Both frequencies must be above 0. From 220 to 440 Hz is 1200 cents, from 220 to 110 Hz is -1200.
double centsBetween (double referenceHz, double estimateHz) { return 1200.0 * std::log2 (estimateHz / referenceHz); }

PitchTrackScores scorePitchTrack (const std::vector<float>& referenceF0, const std::vector<float>& estimatedF0,
                                  double toleranceCents)
{
    if (referenceF0.size() != estimatedF0.size())
        throw std::invalid_argument ("pitch tracks of different lengths");

    PitchTrackScores scores;
    for (size_t i = 0; i < referenceF0.size(); ++i)
    {
        const auto reference = referenceF0[i];
        const auto estimate = estimatedF0[i];
        const auto estimateVoiced = estimate > 0.0f;

        // This test has to come first: comparisons with NaN are false, so the frame would
        // otherwise count as unvoiced.
        if (std::isnan (reference))
        {
            ++scores.ignoredReferenceFrames;
            continue;
        }

        if (! (reference > 0.0f))
        {
            ++scores.unvoicedReferenceFrames;
            if (estimateVoiced)
                ++scores.falseAlarmFrames;
            continue;
        }

        ++scores.voicedReferenceFrames;
        if (estimateVoiced)
            ++scores.recalledVoicedFrames;

        // Drops the sign of a guess made for a frame called unvoiced: -220 against 220 Hz is a
        // correct pitch but no recalled voicing.
        const auto guess = std::abs (estimate);
        // Such a frame stays in the voiced count, so a missing estimate lowers the accuracy.
        if (! (guess > 0.0f) || ! std::isfinite (guess))
            continue;

        const auto cents = centsBetween (reference, guess);
        if (std::abs (cents) <= toleranceCents)
        {
            ++scores.correctPitchFrames;
            continue;
        }
        // For 220 Hz, a guess of 446 Hz is about 1223 cents off: one octave with 23 cents left, an
        // octave error at a tolerance of 50. A guess of 330 Hz is 702 cents off, which rounds to
        // one octave but leaves 498, so it is only wrong.
        const auto octaves = std::lround (cents / 1200.0);
        if (octaves != 0 && std::abs (octaves) <= largestOctaveError && std::abs (cents - 1200.0 * (double) octaves) <= toleranceCents)
            ++scores.octaveErrorFrames;
    }

    scores.rawPitchAccuracy = ratio (scores.correctPitchFrames, scores.voicedReferenceFrames);
    scores.octaveErrorRate = ratio (scores.octaveErrorFrames, scores.voicedReferenceFrames);
    scores.voicingRecall = ratio (scores.recalledVoicedFrames, scores.voicedReferenceFrames);
    scores.voicingFalseAlarmRate = ratio (scores.falseAlarmFrames, scores.unvoicedReferenceFrames);
    return scores;
}

void addFrameCounts (PitchTrackScores& total, const PitchTrackScores& take)
{
    total.voicedReferenceFrames += take.voicedReferenceFrames;
    total.unvoicedReferenceFrames += take.unvoicedReferenceFrames;
    total.correctPitchFrames += take.correctPitchFrames;
    total.octaveErrorFrames += take.octaveErrorFrames;
    total.recalledVoicedFrames += take.recalledVoicedFrames;
    total.falseAlarmFrames += take.falseAlarmFrames;
    total.ignoredReferenceFrames += take.ignoredReferenceFrames;
}

void PitchTrackTally::add (const PitchTrackScores& take)
{
    addFrameCounts (sum, take);
    ++takes;
}

// Long takes weigh more than short ones: 90 of 100 and 10 of 50 frames give 100 / 150, about 0.67,
// not the mean of 0.9 and 0.2. Without voiced frames the numerator is 0 too, so the divisor 1
// gives 0.
double PitchTrackTally::rawPitchAccuracy() const
{
    return (double) sum.correctPitchFrames / std::max (1, sum.voicedReferenceFrames);
}

double PitchTrackTally::octaveErrorRate() const
{
    return (double) sum.octaveErrorFrames / std::max (1, sum.voicedReferenceFrames);
}

double PitchTrackTally::voicingRecall() const
{
    return (double) sum.recalledVoicedFrames / std::max (1, sum.voicedReferenceFrames);
}

double PitchTrackTally::voicingFalseAlarmRate() const
{
    return (double) sum.falseAlarmFrames / std::max (1, sum.unvoicedReferenceFrames);
}

double PitchTrackTally::undecidedShare() const
{
    // Ignored frames enter only this rate: 10 of them beside 60 voiced and 30 unvoiced give 0.1.
    const auto all = sum.voicedReferenceFrames + sum.unvoicedReferenceFrames + sum.ignoredReferenceFrames;
    return (double) sum.ignoredReferenceFrames / std::max (1, all);
}

std::vector<float> alignTrack (const PitchTrack& estimate, const std::vector<double>& times, double maxDistance)
{
    std::vector<float> result (times.size(), 0.0f);
    // The shorter of the two vectors sets the limit, so that every index used exists in both.
    const auto count = std::min (estimate.times.size(), estimate.f0.size());
    if (count == 0)
        return result;

    const auto begin = estimate.times.begin();
    const auto end = begin + (std::ptrdiff_t) count;
    for (size_t i = 0; i < times.size(); ++i)
    {
        const auto t = times[i];
        // Gives the first frame at or after t; the nearest is this one or the one before it.
        const auto after = std::lower_bound (begin, end, t);
        auto best = end;
        if (after != end)
            best = after;
        // best == end is tested first so that the end is not dereferenced when t lies past the
        // last frame. On a tie the earlier frame wins. With frames at 0 and 0.01, t = 0.004 takes
        // the one at 0.
        if (after != begin && (best == end || t - *(after - 1) <= *best - t))
            best = after - 1;
        if (best != end && std::abs (*best - t) <= maxDistance)
            result[i] = estimate.f0[(size_t) (best - begin)];
    }
    return result;
}

NoteOnsetScores scoreNoteOnsets (const std::vector<NoteEvent>& reference, const std::vector<NoteEvent>& estimate,
                                 double onsetTolerance, double pitchToleranceCents)
{
    // scoreNoteCounts would give 0 here, though an empty estimate fits an empty reference
    // perfectly.
    if (reference.empty() && estimate.empty())
    {
        NoteOnsetScores scores;
        scores.precision = scores.recall = scores.fMeasure = 1.0;
        return scores;
    }

    // Note pitches are in semitones, so 50 cents become 0.5.
    const auto pitchTolerance = pitchToleranceCents / 100.0;
    std::vector<std::vector<size_t>> candidates (reference.size());
    for (size_t r = 0; r < reference.size(); ++r)
        for (size_t e = 0; e < estimate.size(); ++e)
            if (std::abs (estimate[e].onset - reference[r].onset) <= onsetTolerance
                && std::abs (estimate[e].pitch - reference[r].pitch) <= pitchTolerance)
                candidates[r].push_back (e);

    std::vector<int> partnerOfEstimate (estimate.size(), -1);
    int matched = 0;
    for (size_t r = 0; r < reference.size(); ++r)
    {
        // Each search needs fresh marks. One pass over the references is enough, since one that
        // finds no path now would find none later either.
        std::vector<char> visited (estimate.size(), 0);
        if (augment (r, candidates, partnerOfEstimate, visited))
            ++matched;
    }

    return scoreNoteCounts ((int) reference.size(), (int) estimate.size(), matched);
}

NoteOnsetScores scoreNoteCounts (int referenceNotes, int estimatedNotes, int matchedNotes)
{
    NoteOnsetScores scores;
    scores.referenceNotes = referenceNotes;
    scores.estimatedNotes = estimatedNotes;
    scores.matchedNotes = matchedNotes;
    // With 4 reference notes, 5 estimated and 3 matched, precision is 0.6, recall 0.75 and the F
    // measure about 0.67.
    scores.precision = estimatedNotes > 0 ? (double) matchedNotes / (double) estimatedNotes : 0.0;
    scores.recall = referenceNotes > 0 ? (double) matchedNotes / (double) referenceNotes : 0.0;
    scores.fMeasure = scores.precision + scores.recall > 0.0
                          ? 2.0 * scores.precision * scores.recall / (scores.precision + scores.recall)
                          : 0.0;
    return scores;
}

std::vector<int> findNearestReferenceNotes (const std::vector<NoteEvent>& reference, const std::vector<NoteEvent>& estimate)
{
    std::vector<int> nearest (estimate.size(), -1);

    // Several estimates may share one reference note, as this is no matching. The strict
    // comparison keeps the note that comes first in the list on a tie.
    for (size_t e = 0; e < estimate.size(); ++e)
        for (size_t r = 0; r < reference.size(); ++r)
            if (nearest[e] < 0
                || std::abs (reference[r].onset - estimate[e].onset) < std::abs (reference[(size_t) nearest[e]].onset - estimate[e].onset))
                nearest[e] = (int) r;

    return nearest;
}

int findNearestEstimateOfPitch (const NoteEvent& reference, const std::vector<NoteEvent>& estimate, double maxDistance,
                                double pitchToleranceCents)
{
    const auto pitchTolerance = pitchToleranceCents / 100.0;
    int best = -1;

    // The pitch is a condition and only the onset decides the order. For a reference at 1.0 s with
    // pitch 69, an estimate at 0.9 s with pitch 69.2 beats one at 1.02 s with pitch 70, which is a
    // whole semitone off.
    for (size_t e = 0; e < estimate.size(); ++e)
    {
        const auto distance = std::abs (estimate[e].onset - reference.onset);

        if (std::abs (estimate[e].pitch - reference.pitch) <= pitchTolerance && distance <= maxDistance
            && (best < 0 || distance < std::abs (estimate[(size_t) best].onset - reference.onset)))
            best = (int) e;
    }

    return best;
}

} // namespace kaloret::testsignals
