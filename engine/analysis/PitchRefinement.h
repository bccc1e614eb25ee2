#pragma once

#include "engine/analysis/CurvePair.h"
#include "engine/analysis/PitchTrackState.h"

#include <vector>

namespace kaloret
{

/** Refines the lag of the frame at sampleOffset (a multiple of the hop) from the
    instantaneous frequency of its first three harmonics, and appends the frame's
    harmonic prominence. frame holds frameSize raw samples. Frames beyond the track are
    ignored; a frame with fewer than two usable phase increments keeps its track lag. */
void refineFramePeriod (PitchTrackState& track, int sampleOffset, const float* frame);

/** The refined lag and the harmonic prominence of one frame. */
struct RefinedPeriod
{
    float lag = 0.0f;
    float harmonicProminence = 0.0f;
};

/** What refineFramePeriod finds for the frame at index frameIndex (which must lie in the
    track), worked out on the given buffers and stored nowhere: frames refined on different
    threads, each with its own buffers, give what refining them in turn gives. A frame whose
    lag and prominence finishing never reads (deep inside an unvoiced stretch, outside the
    unvoiced segments) is not measured: it keeps its track lag and a prominence of 0. */
RefinedPeriod measureFramePeriod (const PitchTrackState& track, PitchTrackState::RefinementBuffers& buffers,
                                  int frameIndex, const float* frame);

/** Finishes the track after every frame was refined: withdraws voicing where the period
    leaves the clip's common range and from short runs, bridges the unvoiced gaps, turns
    the lags into a smoothed fundamental in bins and marks the sibilant harmonics.
    minDifference is the detector's per-frame minimum difference; sampleRate the analysis
    rate in Hz. */
CurvePair finishPitchTrack (PitchTrackState& track, const std::vector<float>& minDifference, double sampleRate);

//==============================================================================
// The steps of finishing, used alone by tests.

/** Every maximal run of unvoiced frames as (first frame, first voiced frame after it), or
    (first frame, n - 1) for a run that reaches the end. */
std::vector<std::pair<int, int>> findUnvoicedGaps (const std::vector<bool>& voiced);

/** The one-semitone class of a period: round(12 (log2(lag rate / F) - log2 440) + 69). It
    rises with the period. */
int periodClass (float lag, double sampleRate, int frameSize) noexcept;

/** Withdraws voicing from frames next to the unvoiced gaps whose period class lies outside
    the clip's common range, unless their voicing score exceeds 0.85. Returns false when
    the range could not be found (and nothing was changed). */
bool applyRangeCheck (const std::vector<float>& trackLag, const std::vector<float>& voicingScore,
                      std::vector<bool>& voiced, double sampleRate, int frameSize);

/** Bridges every gap with the mean lags 4 to 6 frames before and after it, then gives
    frames never refined (negative lag) the nearest positive lag. */
void bridgeUnvoicedGaps (std::vector<float>& lags, const std::vector<std::pair<int, int>>& gaps);

/** The harmonic number nearest 2 kHz over each unvoiced segment, cleared between its first
    and last clearly aperiodic frames. */
std::vector<int32_t> findSibilantHarmonics (const std::vector<UnvoicedSegment>& segments,
                                            const std::vector<float>& fundamentalBins,
                                            const std::vector<float>& minDifference,
                                            const std::vector<float>& harmonicProminence,
                                            double sampleRate, int frameSize);

} // namespace kaloret
