#pragma once

#include "support/NoteEvent.h"

#include <vector>

namespace kaloret::testsignals
{

/** A pitch track: frame times in seconds and f0 in Hz.

    0 marks an unvoiced frame. An estimator that also guesses a pitch for frames it calls
    unvoiced gives the guess negated (-f0): it counts for pitch accuracy but not as voiced.
*/
struct PitchTrack
{
    std::vector<double> times;
    std::vector<float> f0;
};

/** How well an estimated pitch track fits the reference, frame by frame. */
struct PitchTrackScores
{
    int voicedReferenceFrames = 0;
    int unvoicedReferenceFrames = 0;
    int correctPitchFrames = 0;   ///< voiced reference frames with an estimate within the tolerance
    int octaveErrorFrames = 0;    ///< voiced reference frames whose estimate is off by whole octaves
    int recalledVoicedFrames = 0; ///< voiced reference frames estimated voiced
    int falseAlarmFrames = 0;     ///< unvoiced reference frames estimated voiced
    int ignoredReferenceFrames = 0; ///< frames whose reference is neither voiced nor unvoiced (NaN), not scored

    double rawPitchAccuracy = 0.0;    ///< correctPitchFrames / voicedReferenceFrames (NaN without voiced frames)
    double octaveErrorRate = 0.0;     ///< octaveErrorFrames / voicedReferenceFrames (NaN without voiced frames)
    double voicingRecall = 0.0;       ///< recalledVoicedFrames / voicedReferenceFrames (NaN without voiced frames)
    double voicingFalseAlarmRate = 0.0; ///< falseAlarmFrames / unvoicedReferenceFrames (NaN without unvoiced frames)
};

/** How well estimated notes fit the reference notes. */
struct NoteOnsetScores
{
    int referenceNotes = 0;
    int estimatedNotes = 0;
    int matchedNotes = 0;
    double precision = 0.0;
    double recall = 0.0;
    double fMeasure = 0.0;
};

/** The distance from reference to estimate in cents (positive when the estimate is higher). */
double centsBetween (double referenceHz, double estimateHz);

/** Scores an estimated track against the reference, frame for frame (both the same length).

    A reference f0 above 0 is voiced, 0 (or below) unvoiced; NaN marks a frame whose voicing
    is undecided (a room still ringing, say), which is counted as ignored and not scored.
    Throws std::invalid_argument when the lengths differ.
*/
PitchTrackScores scorePitchTrack (const std::vector<float>& referenceF0, const std::vector<float>& estimatedF0,
                                  double toleranceCents = 50.0);

/** Adds the frame counts of one take's scores to a total over many takes; the rates are left
    as they are, for the caller to work out from the summed counts. */
void addFrameCounts (PitchTrackScores& total, const PitchTrackScores& take);

/** The frame counts of many takes summed, with the rates of the sums (0 where the count
    they divide by is 0). */
struct PitchTrackTally
{
    PitchTrackScores sum;
    int takes = 0;

    /** Adds one take's counts. */
    void add (const PitchTrackScores& take);

    double rawPitchAccuracy() const;
    double octaveErrorRate() const;
    double voicingRecall() const;
    double voicingFalseAlarmRate() const;
    /** The share of all frames whose reference was undecided. */
    double undecidedShare() const;
};

/** The estimate's f0 at each of the given times: its nearest frame's, or 0 when no frame
    lies within maxDistance seconds. The track's times must be ascending. */
std::vector<float> alignTrack (const PitchTrack& estimate, const std::vector<double>& times, double maxDistance);

/** Matches estimated notes to reference notes one to one (as many as possible): a pair
    matches when the onsets are within onsetTolerance seconds and the pitches within
    pitchToleranceCents. With no notes on either side every score is 1; with none on one
    side they are 0. */
NoteOnsetScores scoreNoteOnsets (const std::vector<NoteEvent>& reference, const std::vector<NoteEvent>& estimate,
                                 double onsetTolerance = 0.05, double pitchToleranceCents = 50.0);

/** Precision, recall and F measure of note counts (summed over takes, say); each is 0 where
    the count it divides by is 0. */
NoteOnsetScores scoreNoteCounts (int referenceNotes, int estimatedNotes, int matchedNotes);

/** For every estimated note, the index of the reference note whose onset lies nearest to
    its onset (the earlier one on a tie), or -1 without reference notes. Splits the
    estimates by the kind of note they most likely stand for, to score note kinds apart. */
std::vector<int> findNearestReferenceNotes (const std::vector<NoteEvent>& reference, const std::vector<NoteEvent>& estimate);

/** The index of the estimated note of the reference note's pitch (within pitchToleranceCents)
    whose onset lies nearest to the reference onset and within maxDistance seconds of it (the
    earlier one on a tie), or -1 when there is none: the estimate that stands for the note,
    to measure its onset error. */
int findNearestEstimateOfPitch (const NoteEvent& reference, const std::vector<NoteEvent>& estimate, double maxDistance = 0.25,
                                double pitchToleranceCents = 50.0);

} // namespace kaloret::testsignals
