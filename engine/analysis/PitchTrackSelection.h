#pragma once

#include "engine/analysis/PitchDetector.h"
#include "engine/analysis/PitchNetworks.h"
#include "engine/analysis/PitchTrackState.h"

#include <array>
#include <cstdint>
#include <set>
#include <vector>

namespace kaloret
{

class PoolWorkGroup;

/** The period detector's per-frame lists that track selection reads, by reference, so that
    hand-built lists can stand in for a detector's. Track selection smooths the
    zero-crossing rate in place. */
struct PitchTrackInput
{
    const std::vector<float>& peakLevel;
    std::vector<float>& zeroCrossingRate;
    const std::vector<PitchDetector::VoicingFeatures>& voicingFeatures;
    const std::vector<std::vector<PitchDetector::Candidate>>& candidates;
    const std::vector<std::vector<PitchDetector::CandidateFeatures>>& candidateFeatures;

    /** The lists of a detector. */
    static PitchTrackInput of (PitchDetector& detector);
};

/** The three networks track selection asks; tests put simple rules in their place. */
struct TrackNetworks
{
    float (*voicing) (const std::array<float, voicingNetworkInputs>&) noexcept = evaluateVoicingNetwork;
    float (*candidate) (const std::array<float, candidateNetworkInputs>&) noexcept = evaluateCandidateNetwork;
    float (*continuity) (const std::array<float, continuityNetworkInputs>&) noexcept = evaluateContinuityNetwork;
};

/** One candidate's link to the candidate of the following frame. */
struct CandidateLink
{
    int32_t next = -1;    ///< the linked candidate of the next frame, or -1
    float score = 0.0f;   ///< the candidate's continuity score
    bool used = false;    ///< already taken by a path
};

/** A run of linked candidates through neighbouring frames. */
struct TrackPath
{
    int32_t start = 0;             ///< its first frame
    std::vector<int32_t> indices;  ///< one candidate index per frame from start on (the last may be -1)
    float meanScore = 0.0f;
};

/** The continuity offsets, in frames, in the order of the continuity network's inputs. */
constexpr std::array<int, 5> continuityOffsets { 20, 40, 80, 150, 300 };

//==============================================================================
/** The anchors the frame features give track selection: frame 0, the last index of the
    spectral-change curve and every frame where that curve has a local maximum above 0.005. */
std::set<int> findAnchorFrames (const std::vector<float>& spectralChange);

/** Chooses the clip's pitch track from the detector's candidates: voicing, silence and
    unvoiced segments, the lag of every frame from the best paths of linked candidates,
    gaps filled and isolated jumps removed. Extends anchorFrames by the voicing
    transitions; paths never run through an anchor. Leaves refinedLag at -1 per frame. */
void selectPitchTrack (const PitchTrackInput& input, PitchTrackState& track, std::set<int>& anchorFrames,
                       const TrackNetworks& networks = {}, PoolWorkGroup* group = nullptr);

/** The same with the candidate lags (chooseCandidateLags) and the candidates' links
    (linkFrameCandidates, with the continuity scores that scoreFrameContinuity gives against
    those lags and the voicing after removeShortVoicedRuns) worked out beforehand, as the
    analysis job does while the frames arrive; the candidates' features are not read. The
    default networks are used. */
void selectLinkedPitchTrack (const PitchTrackInput& input, PitchTrackState& track, std::set<int>& anchorFrames,
                             std::vector<float> candidateLags, std::vector<std::vector<CandidateLink>> links);

/** The same on a detector's own lists. With a work group the frames' network scores are
    shared among its threads; the track is the same. */
void selectPitchTrack (PitchDetector& detector, PitchTrackState& track, std::set<int>& anchorFrames,
                       PoolWorkGroup* group = nullptr);

//==============================================================================
// The steps of track selection, in their order; each is used alone by tests and by the
// network trainer.

/** The zero-crossing rate smoothed by a 30-tap windowed sinc (cutoff 0.2), edges mirrored. */
std::vector<float> smoothZeroCrossingRate (const std::vector<float>& rate);

/** The voicing network's inputs for one frame's features. */
std::array<float, voicingNetworkInputs> makeVoicingInputs (const PitchDetector::VoicingFeatures& features) noexcept;

/** Voicing score above which a frame is voiced. */
constexpr float voicedScoreThreshold = 0.65f;

/** Runs of 1 to maxRun voiced frames followed by an unvoiced frame become unvoiced; a run
    that reaches the last frame is kept. */
void removeShortVoicedRuns (std::vector<bool>& voiced, int maxRun = 3);

/** Frames inside runs of at least 16 quiet (peak below 0.004) unvoiced frames, or of any
    length at the end of the clip. */
std::vector<bool> findSilentFrames (const std::vector<bool>& voiced, const std::vector<float>& peakLevel);

/** Unvoiced frames above a peak of 0.002, extended along a falling level on both sides of
    each stretch and with gaps of up to 4 frames closed. */
std::vector<bool> findSoundFrames (const std::vector<bool>& voiced, const std::vector<float>& peakLevel);

/** {max(a - 1, 0), b} for every run of sound frames a .. b that spans more than 4 frames so. */
std::vector<UnvoicedSegment> findUnvoicedSegments (const std::vector<bool>& sound);

/** Per frame the lag of the first candidate with the highest candidate score above the
    smallest positive normal float, or maxLag. */
std::vector<float> chooseCandidateLags (const std::vector<std::vector<PitchDetector::Candidate>>& candidates,
                                        const std::vector<std::vector<PitchDetector::CandidateFeatures>>& features,
                                        int maxLag, const TrackNetworks& networks = {},
                                        PoolWorkGroup* group = nullptr);

/** The lag chooseCandidateLags gives one frame. */
float chooseCandidateLag (const std::vector<PitchDetector::Candidate>& candidates,
                          const std::vector<PitchDetector::CandidateFeatures>& features,
                          int maxLag, const TrackNetworks& networks = {});

/** max(a / b, b / a) - 1. */
float lagDeviation (float a, float b) noexcept;

/** The continuity network's inputs for a candidate of lag candidateLag at frame, with its
    features, against the lags chosen around it and the frames' voicing. */
std::array<float, continuityNetworkInputs> makeContinuityInputs (const PitchDetector::CandidateFeatures& features,
                                                                 int candidateLag, int frame,
                                                                 const std::vector<float>& lags,
                                                                 const std::vector<bool>& voiced);

/** Appends the continuity network's inputs of every candidate of one frame (with its
    features, against the lags chosen around the frame and the frames' voicing) to inputs. */
void appendContinuityInputs (const std::vector<PitchDetector::Candidate>& candidates,
                             const std::vector<PitchDetector::CandidateFeatures>& features, int frame,
                             const std::vector<float>& lags, const std::vector<bool>& voiced,
                             std::vector<std::array<float, continuityNetworkInputs>>& inputs);

/** The continuity score of every candidate of one frame. */
std::vector<float> scoreFrameContinuity (const std::vector<PitchDetector::Candidate>& candidates,
                                         const std::vector<PitchDetector::CandidateFeatures>& features,
                                         int frame, const std::vector<float>& lags, const std::vector<bool>& voiced,
                                         const TrackNetworks& networks = {});

/** Links of every candidate of frames 0 .. n - 2 to the nearest-frequency candidate of the
    next frame when that one's nearest candidate back is the same one. scores holds the
    continuity score of every candidate. */
std::vector<std::vector<CandidateLink>> linkCandidates (const std::vector<std::vector<PitchDetector::Candidate>>& candidates,
                                                        const std::vector<std::vector<float>>& scores,
                                                        int frameSize);

/** The links of one frame's candidates (here) to those of the next frame (there), scores
    holding the continuity score of each candidate here: one frame of linkCandidates. */
std::vector<CandidateLink> linkFrameCandidates (const std::vector<PitchDetector::Candidate>& here,
                                                const std::vector<PitchDetector::Candidate>& there,
                                                const std::vector<float>& scores, int frameSize);

/** The same with the scores given as one value per candidate here from scores on. */
std::vector<CandidateLink> linkFrameCandidates (const std::vector<PitchDetector::Candidate>& here,
                                                const std::vector<PitchDetector::Candidate>& there,
                                                const float* scores, int frameSize);

/** Adds the unvoiced frame next to every voicing transition to the anchors. */
void addVoicingTransitions (const std::vector<bool>& voiced, std::set<int>& anchorFrames);

/** Follows the links into paths, best unused link first at every start frame; a path
    stops at an anchor, at a used candidate or at the last frame. Marks the links used. */
std::vector<TrackPath> buildTrackPaths (std::vector<std::vector<CandidateLink>>& links, int numFrames,
                                        const std::set<int>& anchorFrames);

/** Sorts the paths by mean score (highest first) and gives every frame that no earlier
    path took the lag of the path's candidate there. */
void assignTrackPaths (std::vector<TrackPath>& paths,
                       const std::vector<std::vector<PitchDetector::Candidate>>& candidates,
                       std::vector<float>& trackLag);

/** Frames still at maxLag take the mean of the lags on either side of their run. */
void fillMissingLags (std::vector<float>& trackLag, int maxLag);

/** A lag more than 1.7 times off the mean of its neighbours becomes that mean. */
void removeLagSpikes (std::vector<float>& trackLag);

} // namespace kaloret
