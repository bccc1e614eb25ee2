#pragma once

#include "engine/dsp/PackedRealFFT.h"
#include "engine/dsp/RealFFT.h"
#include "model/UnvoicedSegment.h"

#include <cstdint>
#include <vector>

namespace kaloret
{

/** What track selection, harmonic refinement and track finishing know about one clip's
    pitch track, kept beside the clip's PitchDetector for the length of its analysis.

    Track selection fills the voicing decisions and the lag of every frame; refinement
    adds the refined lag and the harmonic prominence frame by frame; finishing withdraws
    voicing where the period leaves the clip's range and marks the sibilant harmonics.
    The refinement's transforms and buffers are made at construction, so refining a frame
    allocates nothing beyond its list entry. Non-copyable.
*/
class PitchTrackState
{
public:
    /** frameSize F, hopSize G and the detector's largest lag (800, or 1600 at the high rate). */
    PitchTrackState (int frameSize, int hopSize, int maxLag);
    ~PitchTrackState();

    /** The number of frames track selection saw. */
    int getNumFrames() const noexcept { return (int) trackLag.size(); }

    const int frameSize;
    const int hopSize;
    const int maxLag;

    //==============================================================================
    /** Per frame: the voicing network's score. */
    std::vector<float> voicingScore;
    /** Per frame: voiced. */
    std::vector<bool> voicedFlags;
    /** Per frame: inside a long quiet unvoiced stretch. */
    std::vector<bool> silentFlags;
    /** Stretches of audible unvoiced sound, last frame inclusive, in frame order. */
    std::vector<UnvoicedSegment> unvoicedSegments;
    /** Per frame: the lag chosen by track selection, in samples. */
    std::vector<float> trackLag;
    /** Per frame: the lag after harmonic refinement; -1 until the frame is refined. */
    std::vector<float> refinedLag;
    /** One entry per refined frame: how clearly the first six harmonics stand out. */
    std::vector<float> harmonicProminence;
    /** Per frame: 0, or the harmonic number near 2 kHz on the edges of unvoiced segments. */
    std::vector<int32_t> sibilantHarmonics;

    //==============================================================================
    /** The work buffers of harmonic refinement (F floats each), its transform of the
        windowed frame, and for each harmonic's analytic signal an inverse transform (whose
        input is kept zero between bands) or, for narrower bands, the F complex roots of unity
        e^(2 pi i m / F) (real and imaginary parts apart) with which it is evaluated directly on
        the samples read, from the band's bins copied out. */
    struct RefinementBuffers
    {
        explicit RefinementBuffers (int frameSize);

        PackedRealFFT forwardTransform;
        RealFFT inverseTransform;
        std::vector<float> window, magnitude, phase;
        std::vector<float> increments;
        std::vector<float> rootsReal, rootsImag;
        std::vector<float> bandReal, bandImag;
        std::vector<float> analyticReal, analyticImag;
    };

    RefinementBuffers refinement;

private:
    PitchTrackState (const PitchTrackState&) = delete;
    PitchTrackState& operator= (const PitchTrackState&) = delete;
};

} // namespace kaloret
