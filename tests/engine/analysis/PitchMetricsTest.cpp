/*
 * Checks the scoring of pitch tracks and note lists against small tables whose results can be
 * worked out by hand. Tracks are compared frame by frame, giving counts and rates; the counts of
 * several takes can be summed before rates are formed. Notes are paired by onset and pitch, giving
 * precision, recall and F-measure. Further tests cover aligning a track to given times and looking
 * up the nearest note. In the tracks 0 means unvoiced, NaN in the reference means undecided, and a
 * negative estimate is a pitch guess on a frame called unvoiced.
 */
#include "support/PitchMetrics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

namespace kaloret::testsignals
{

namespace
{
    // 440 Hz moved by the given cents.
    float at (double cents) { return (float) (440.0 * std::pow (2.0, cents / 1200.0)); }

    // NaN never equals itself, so a rate that is expected to be undefined needs its own test; an
    // ordinary comparison would fail even when both are NaN.
    bool sameRate (double expected, double actual)
    {
        return std::isnan (expected) ? std::isnan (actual) : std::abs (expected - actual) < 1.0e-12;
    }
} // namespace

// One pair of tracks with the rates it should give. The first three rates are shares of the voiced
// reference frames, the last one of the unvoiced frames.
struct TrackCase
{
    const char* name;
    std::vector<float> reference;
    std::vector<float> estimate;
    double rawPitchAccuracy;
    double octaveErrorRate;
    double voicingRecall;
    double falseAlarmRate;
};

TEST (PitchMetrics, ScoresTracksFrameByFrame)
{
    // Expected where a rate has no frames to be a share of: the false alarm rate without unvoiced
    // reference frames, and the other three without voiced ones.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const TrackCase cases[] = {
        { "perfect", { 440, 440, 0, 0 }, { 440, 440, 0, 0 }, 1.0, 0.0, 1.0, 0.0 },
        { "49 cents in, 51 out", { 440, 440, 440, 440 }, { at (49), at (-49), at (51), at (-51) }, 0.5, 0.0, 1.0, nan },
        { "octaves up and down", { 440, 440, 440, 440 }, { 880, 220, at (1200 + 40), 440 }, 0.25, 0.75, 1.0, nan },
        { "two octaves and a fifth", { 440, 440 }, { 1760, at (700) }, 0.0, 0.5, 1.0, nan },
        { "an octave but 60 cents off is no octave error", { 440 }, { at (1260) }, 0.0, 0.0, 1.0, nan },
        { "missed voicing", { 440, 440, 440, 440 }, { 440, 0, 0, 0 }, 0.25, 0.0, 0.25, nan },
        { "a guess on a frame called unvoiced counts for pitch only", { 440, 440 }, { -440, 440 }, 1.0, 0.0, 0.5, nan },
        { "false alarms", { 0, 0, 0, 0, 440 }, { 0, 100, 0, 200, 440 }, 1.0, 0.0, 1.0, 0.5 },
        { "negative guesses on unvoiced frames are no alarms", { 0, 0 }, { -100, -200 }, nan, nan, nan, 0.0 },
        { "empty", {}, {}, nan, nan, nan, nan },
        { "undecided reference frames are not scored", { 440, (float) nan, (float) nan, 0 }, { 440, 300, 0, 0 }, 1.0, 0.0, 1.0, 0.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto scores = scorePitchTrack (c.reference, c.estimate);
        EXPECT_PRED2 (sameRate, c.rawPitchAccuracy, scores.rawPitchAccuracy);
        EXPECT_PRED2 (sameRate, c.octaveErrorRate, scores.octaveErrorRate);
        EXPECT_PRED2 (sameRate, c.voicingRecall, scores.voicingRecall);
        EXPECT_PRED2 (sameRate, c.falseAlarmRate, scores.voicingFalseAlarmRate);
    }
}

TEST (PitchMetrics, CountsAddUpAndLengthsMustMatch)
{
    // One frame of each kind: quiet in both, correct, an octave too high, a false alarm and a
    // missed note. The octave error still counts as recalled voicing, hence two recalled frames
    // but only one correct.
    const auto scores = scorePitchTrack ({ 0, 440, 440, 0, 220 }, { 0, 440, 880, 300, 0 });
    EXPECT_EQ (scores.voicedReferenceFrames, 3);
    EXPECT_EQ (scores.unvoicedReferenceFrames, 2);
    EXPECT_EQ (scores.correctPitchFrames, 1);
    EXPECT_EQ (scores.octaveErrorFrames, 1);
    EXPECT_EQ (scores.recalledVoicedFrames, 2);
    EXPECT_EQ (scores.falseAlarmFrames, 1);

    const auto undecided = std::numeric_limits<float>::quiet_NaN();
    // The 440 guessed on the first undecided frame must not become a false alarm; the only alarm
    // is the 300 on the unvoiced third frame.
    const auto withUndecided = scorePitchTrack ({ undecided, 440, 0, undecided }, { 440, 440, 300, 0 });
    EXPECT_EQ (withUndecided.ignoredReferenceFrames, 2);
    EXPECT_EQ (withUndecided.voicedReferenceFrames, 1);
    EXPECT_EQ (withUndecided.unvoicedReferenceFrames, 1);
    EXPECT_EQ (withUndecided.falseAlarmFrames, 1);

    EXPECT_THROW (scorePitchTrack ({ 440, 440 }, { 440 }), std::invalid_argument);

    // Takes add up count by count, the undecided frames too.
    PitchTrackScores total;
    addFrameCounts (total, scores);
    addFrameCounts (total, withUndecided);
    EXPECT_EQ (total.voicedReferenceFrames, 4);
    EXPECT_EQ (total.unvoicedReferenceFrames, 3);
    EXPECT_EQ (total.correctPitchFrames, 2);
    EXPECT_EQ (total.octaveErrorFrames, 1);
    EXPECT_EQ (total.recalledVoicedFrames, 3);
    EXPECT_EQ (total.falseAlarmFrames, 2);
    EXPECT_EQ (total.ignoredReferenceFrames, 2);

    // A wider tolerance takes in what a narrower one leaves out.
    EXPECT_DOUBLE_EQ (scorePitchTrack ({ 440 }, { at (80) }, 100.0).rawPitchAccuracy, 1.0);
    // The sign follows the second frequency: positive when it is the higher one. 415.3047 Hz is a
    // semitone below 440 Hz.
    EXPECT_NEAR (centsBetween (440.0, 880.0), 1200.0, 1.0e-9);
    EXPECT_NEAR (centsBetween (440.0, 415.3047), -100.0, 1.0e-3);
}

TEST (PitchMetrics, AlignsTracksToTheNearestFrame)
{
    // The gap from 0.02 to 0.05 leaves times in the middle without a frame close enough.
    const PitchTrack track { { 0.00, 0.01, 0.02, 0.05 }, { 100, 200, 300, 400 } };
    struct Case
    {
        double time;
        float f0;
    };
    // With a limit of 8 ms, 0.0149 goes to the frame at 0.01, which is 4.9 ms away, and not to the
    // one at 0.02, 5.1 ms away. Times before the first frame or after the last may still match;
    // beyond the limit the result is 0.
    const Case cases[] = {
        { -0.002, 100 }, { 0.004, 100 }, { 0.006, 200 }, { 0.0149, 200 }, { 0.021, 300 },
        { 0.030, 0 },   // 10 ms from the nearest frame: too far
        { 0.045, 400 }, { 0.056, 400 }, { 0.2, 0 },
    };
    std::vector<double> times;
    for (const auto& c : cases)
        times.push_back (c.time);
    const auto aligned = alignTrack (track, times, 0.008);
    ASSERT_EQ (aligned.size(), times.size());
    for (size_t i = 0; i < times.size(); ++i)
        EXPECT_EQ (aligned[i], cases[i].f0) << "at " << times[i];

    // An empty track still gives one value per requested time, all unvoiced.
    EXPECT_EQ (alignTrack ({}, { 0.0, 1.0 }, 1.0), (std::vector<float> { 0, 0 }));
}

// Two note lists with the expected number of pairs. A note is its onset and offset in seconds and
// its pitch in semitones, so 60.49 is 49 cents above 60.
struct NoteCase
{
    const char* name;
    std::vector<NoteEvent> reference;
    std::vector<NoteEvent> estimate;
    int matched;
    double precision;
    double recall;
};

TEST (PitchMetrics, ScoresNoteOnsets)
{
    // Where a full matching is needed, the estimate at 0.96 is within 50 ms of the reference at
    // 1.00 only, while 1.03 is 30 ms from both. Both references are served only if 1.03 goes to
    // the one at 1.06.
    const NoteCase cases[] = {
        { "exact", { { 0.5, 1.0, 60 }, { 1.0, 1.5, 62 } }, { { 0.5, 1.0, 60 }, { 1.0, 1.5, 62 } }, 2, 1.0, 1.0 },
        { "onset 49 ms off matches, 51 ms does not",
          { { 0.5, 1.0, 60 }, { 2.0, 2.5, 62 } }, { { 0.549, 1.0, 60 }, { 2.051, 2.5, 62 } }, 1, 0.5, 0.5 },
        { "pitch 49 cents off matches, 51 does not",
          { { 0.5, 1.0, 60 }, { 2.0, 2.5, 62 } }, { { 0.5, 1.0, 60.49 }, { 2.0, 2.5, 61.49 } }, 1, 0.5, 0.5 },
        { "the offset does not matter", { { 0.5, 1.0, 60 } }, { { 0.5, 3.0, 60 } }, 1, 1.0, 1.0 },
        { "one estimate matches one reference only",
          { { 0.50, 1.0, 60 }, { 0.53, 1.0, 60 } }, { { 0.51, 1.0, 60 } }, 1, 1.0, 0.5 },
        { "doubled estimates", { { 0.5, 1.0, 60 } }, { { 0.5, 1.0, 60 }, { 0.52, 1.0, 60 } }, 1, 0.5, 1.0 },
        // Greedy pairing would give the first estimate to the first reference and leave the
        // second reference without one.
        { "the largest matching is found",
          { { 1.00, 2.0, 60 }, { 1.06, 2.0, 60 } }, { { 1.03, 2.0, 60 }, { 0.96, 2.0, 60 } }, 2, 1.0, 1.0 },
        { "nothing found", { { 0.5, 1.0, 60 } }, {}, 0, 0.0, 0.0 },
        { "only false notes", {}, { { 0.5, 1.0, 60 } }, 0, 0.0, 0.0 },
        { "nothing to find and nothing found", {}, {}, 0, 1.0, 1.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto scores = scoreNoteOnsets (c.reference, c.estimate);
        EXPECT_EQ (scores.matchedNotes, c.matched);
        EXPECT_EQ (scores.referenceNotes, (int) c.reference.size());
        EXPECT_EQ (scores.estimatedNotes, (int) c.estimate.size());
        EXPECT_NEAR (scores.precision, c.precision, 1.0e-12);
        EXPECT_NEAR (scores.recall, c.recall, 1.0e-12);
        // Precision and recall are both zero when nothing matches, so the F-measure is set to 0
        // instead of dividing by zero.
        const auto f = c.precision + c.recall > 0.0 ? 2.0 * c.precision * c.recall / (c.precision + c.recall) : 0.0;
        EXPECT_NEAR (scores.fMeasure, f, 1.0e-12);
    }
}

TEST (PitchMetrics, RatesComeFromSummedCounts)
{
    PitchTrackTally tally;
    // A tally without frames reports 0, unlike the scores of a single track, which are NaN there.
    EXPECT_EQ (tally.rawPitchAccuracy(), 0.0);
    EXPECT_EQ (tally.voicingFalseAlarmRate(), 0.0);
    EXPECT_EQ (tally.undecidedShare(), 0.0);

    const auto undecided = std::numeric_limits<float>::quiet_NaN();
    // The two takes have three voiced frames and one. Summed, 2 of 4 are correct, which gives 0.5;
    // averaging the rates of the takes, 1/3 and 1, would give 0.67. One undecided frame among all
    // eight gives the last share.
    tally.add (scorePitchTrack ({ 440, 440, 440, 0 }, { 440, 880, 0, 300 }));
    tally.add (scorePitchTrack ({ 440, 0, 0, undecided }, { 440, 0, 0, 440 }));
    EXPECT_EQ (tally.takes, 2);
    EXPECT_DOUBLE_EQ (tally.rawPitchAccuracy(), 2.0 / 4.0);
    EXPECT_DOUBLE_EQ (tally.octaveErrorRate(), 1.0 / 4.0);
    EXPECT_DOUBLE_EQ (tally.voicingRecall(), 3.0 / 4.0);
    EXPECT_DOUBLE_EQ (tally.voicingFalseAlarmRate(), 1.0 / 3.0);
    EXPECT_DOUBLE_EQ (tally.undecidedShare(), 1.0 / 8.0);

    struct Case
    {
        int reference, estimated, matched;
        double precision, recall, f;
    };
    const Case cases[] = {
        { 10, 8, 6, 0.75, 0.6, 2.0 * 0.75 * 0.6 / 1.35 },
        { 5, 0, 0, 0.0, 0.0, 0.0 },
        { 0, 4, 0, 0.0, 0.0, 0.0 },
        { 0, 0, 0, 0.0, 0.0, 0.0 },   // unlike two empty lists of notes: there is nothing to rate
    };

    for (const auto& c : cases)
    {
        // Precision divides the matches by the estimated notes and recall by the reference notes:
        // 6 / 8 = 0.75 and 6 / 10 = 0.6. Either one is 0 when there is nothing to divide by.
        const auto scores = scoreNoteCounts (c.reference, c.estimated, c.matched);
        SCOPED_TRACE (::testing::Message() << c.reference << " " << c.estimated << " " << c.matched);
        EXPECT_EQ (scores.referenceNotes, c.reference);
        EXPECT_EQ (scores.estimatedNotes, c.estimated);
        EXPECT_EQ (scores.matchedNotes, c.matched);
        EXPECT_NEAR (scores.precision, c.precision, 1.0e-12);
        EXPECT_NEAR (scores.recall, c.recall, 1.0e-12);
        EXPECT_NEAR (scores.fMeasure, c.f, 1.0e-12);
    }
}

// The result is an index into the estimates, or -1. In the first case the estimate at 1.02 is
// nearest but 51 cents off, so index 2, 0.03 s away and 49 cents off, wins. The tie at 0.75 and
// 1.25 also shows that a distance equal to the limit is accepted.
TEST (PitchMetrics, FindsTheEstimateOfANotesPitchNearestToItsOnset)
{
    const NoteEvent note { 1.0, 1.5, 60 };
    struct Case
    {
        const char* name;
        std::vector<NoteEvent> estimate;
        double maxDistance;
        int found;
    };
    const Case cases[] = {
        { "nearest of its pitch", { { 0.9, 1.5, 60 }, { 1.02, 1.5, 60.51 }, { 0.97, 1.5, 60.49 }, { 1.1, 1.5, 60 } }, 0.25, 2 },
        { "a tie goes to the earlier estimate", { { 0.75, 1.5, 60 }, { 1.25, 1.5, 60 } }, 0.25, 0 },
        { "too far", { { 0.7, 1.5, 60 }, { 1.3, 1.5, 60 } }, 0.25, -1 },
        { "a wider search", { { 1.3, 1.5, 60 } }, 0.5, 0 },
        { "another pitch only", { { 1.0, 1.5, 59.4 } }, 0.25, -1 },
        { "nothing estimated", {}, 0.25, -1 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (findNearestEstimateOfPitch (note, c.estimate, c.maxDistance), c.found) << c.name;
}

// Gives one reference index per estimate, with no limit on the distance: the estimate at 9.0 still
// gets the note at 3.0. Without reference notes each estimate gets -1.
TEST (PitchMetrics, FindsTheReferenceNoteNearestToEachEstimate)
{
    const std::vector<NoteEvent> reference { { 1.0, 1.5, 60 }, { 2.0, 2.5, 62 }, { 3.0, 3.5, 64 } };
    const std::vector<NoteEvent> estimate { { 0.2, 1.0, 70 }, { 1.06, 1.5, 60 }, { 1.5, 2.0, 60 }, { 2.7, 3.0, 64 }, { 9.0, 9.5, 50 } };
    // The pitch does not count; a tie goes to the earlier reference note.
    EXPECT_EQ (findNearestReferenceNotes (reference, estimate), (std::vector<int> { 0, 0, 0, 2, 2 }));
    EXPECT_EQ (findNearestReferenceNotes ({}, estimate), (std::vector<int> (5, -1)));
    EXPECT_TRUE (findNearestReferenceNotes (reference, {}).empty());
}

} // namespace kaloret::testsignals
