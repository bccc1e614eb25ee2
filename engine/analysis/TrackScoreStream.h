#pragma once

#include "engine/analysis/PitchDetector.h"
#include "engine/analysis/PitchTrackSelection.h"

#include <deque>
#include <vector>

namespace kaloret
{

/** Works out the candidate lags, continuity scores and candidate links of track selection
    while pass 1 delivers its frames, so that the candidates' features (the bulk of pass 1's
    lists) are kept only for the few hundred frames that a continuity score looks ahead, and
    the scores only until they are in the links.

    A frame's continuity score reads the candidate lags and the voicing of the frames up to
    the largest continuity offset after it; voicing here is the voicing network's decision
    with short voiced runs removed, which is settled once the run that holds a frame has
    ended or grown longer than a short run. Frames are added in order; scoring may run on
    several threads at once over different frames. The lags, voicing, scores and links equal
    those that selectPitchTrack works out from the whole lists. Not copyable.
*/
class TrackScoreStream
{
public:
    /** numFrames: the clip's frame count; maxLag: the detector's largest lag; frameSize: the
        analysis frame. */
    TrackScoreStream (int numFrames, int maxLag, int frameSize);
    ~TrackScoreStream();

    /** What a frame adds besides its features, worked out on any thread. */
    struct FrameDecision
    {
        float candidateLag = 0.0f;
        bool voiced = false;
    };

    /** The frame's candidate lag and its voicing before short runs are removed. */
    static FrameDecision decideFrame (const PitchDetector::FrameMeasures& measures, int maxLag);

    /** Adds the next frame: its decision and the features of its candidates. */
    void addFrame (const FrameDecision& decision, std::vector<PitchDetector::CandidateFeatures>&& features);

    /** The first frame not scored yet. */
    int getScoredEnd() const noexcept   { return scoredEnd; }

    /** The end of the frames whose scores can be worked out now. */
    int getReadyEnd() const noexcept;

    /** Scores and links the frames first .. end - 1, which must lie between getScoredEnd and
        getReadyEnd; callable on several threads at once for ranges that do not overlap. */
    void scoreFrames (int first, int end, const std::vector<std::vector<PitchDetector::Candidate>>& candidates);

    /** Marks the frames before end as scored and drops their features. */
    void finishScoring (int end);

    /** Per frame: the voicing, short runs removed where settled. */
    const std::vector<bool>& getVoicedFlags() const noexcept   { return voiced; }

    /** Per frame: the candidate lags and, once scored, the candidates' links (none for the
        last frame). */
    std::vector<float> candidateLags;
    std::vector<std::vector<CandidateLink>> links;

private:
    int numFrames, maxLag, frameSize;
    int added = 0, scoredEnd = 0;
    std::vector<bool> voiced;        // short runs removed where settled
    int runLength = 0;               // voiced frames at the end of those added
    std::deque<std::vector<PitchDetector::CandidateFeatures>> features;  // from scoredEnd on

    TrackScoreStream (const TrackScoreStream&) = delete;
    TrackScoreStream& operator= (const TrackScoreStream&) = delete;
};

} // namespace kaloret
