#pragma once

#include "engine/dsp/CorrelationCoefficient.h"
#include "engine/dsp/PackedRealFFT.h"

#include <vector>

namespace kaloret
{

/** The frame features of the pitch tracker's second pass: per frame a short magnitude
    spectrum and the log energy of the frame centre; after the pass two curves that mark
    where the sound changes. The spectral-change curve says how much less a frame resembles
    the frames 14 to 39 hops later than its predecessor did; the energy-change curve is the
    step of the normalised centre energy. Value i of each curve describes the step from
    frame i to frame i + 1. Not copyable.
*/
class FrameFeatureAnalyser
{
public:
    /** c is 2 at the high analysis rates, else 1. */
    explicit FrameFeatureAnalyser (int c);
    ~FrameFeatureAnalyser();

    /** Keeps the magnitudes of bins 20 .. 199 of the windowed frame (n = frameSize samples).
        Frames must come in order: each one is compared with the 26 frames 14 to 39 hops
        before it as it arrives, so only the last 40 spectra are kept. */
    void addFrameSpectrum (const float* frame, int n);

    /** Keeps the magnitudes of bins 20 .. 199 of a spectrum already made the way
        addFrameSpectrum makes it (frameSize complex values, interleaved; only bins up to
        frameSize / 2 are read). */
    void addWindowedSpectrum (const float* spectrum);

    /** The magnitudes that addWindowedSpectrum keeps of a spectrum (keptBins values into
        kept) and their sums; any thread. */
    static CorrelationSums measureKeptSpectrum (const float* spectrum, float* kept);

    /** Keeps the next frame's magnitudes (from measureKeptSpectrum) given its correlation
        coefficients with the frames 39 down to 14 hops before it, the earliest first (the
        values for frames before the clip are not read): what addWindowedSpectrum does with
        the comparisons worked out beforehand, on any thread. */
    void addKeptSpectrum (const float* kept, const CorrelationSums& sums, const float* correlations);

    /** Keeps the mean log magnitude over bins 3 .. 100c - 1 of the frame's centre. */
    void addCentreEnergy (const float* frame, int n);

    /** That mean for one frame, without keeping it: analysers of the same size measure
        different frames on different threads. */
    float measureCentreEnergy (const float* frame, int n);

    /** The smoothed spectral-change curve: one value fewer than there are frames. */
    std::vector<float> spectralChange() const;

    /** The smoothed energy-change curve; normalises the kept energies in place. */
    std::vector<float> energyChange();

    /** How many spectra have been added. */
    int getNumSpectra() const noexcept   { return (int) similarity.size(); }

    /** The kept magnitudes (keptBins values) of one of the last similarityEndOffset frames
        added, or nullptr for an older frame. */
    const float* getKeptSpectrum (int frameIndex) const noexcept;

    //==============================================================================
    const int frameSize;
    static constexpr int spectrumFirstBin = 20;
    static constexpr int spectrumEndBin = 200;
    static constexpr int similarityFirstOffset = 14;
    static constexpr int similarityEndOffset = 40;
    static constexpr int spectralKernelTaps = 70;
    static constexpr float spectralKernelCutoff = 0.1f;
    const int shortFrameSize;
    static constexpr int energyFirstBin = 3;
    const int energyEndBin;
    static constexpr int energyKernelTaps = 30;
    static constexpr float energyKernelCutoff = 0.16f;

    static constexpr int keptBins = spectrumEndBin - spectrumFirstBin;

    /** How many earlier frames a frame is compared with: those 14 to 39 hops before it. */
    static constexpr int comparedFrames = similarityEndOffset - similarityFirstOffset;

    /** Per frame: the centre energy (normalised by energyChange). */
    std::vector<float> energies;

private:
    // The last similarityEndOffset spectra, by frame index modulo that, with their sums.
    std::vector<float> recentSpectra;
    std::vector<CorrelationSums> recentSums;
    // Per frame: its best resemblance to the frames 14 to 39 hops later seen so far.
    std::vector<float> similarity;

    std::vector<float> window;
    PackedRealFFT transform;
    std::vector<float> shortWindow;
    PackedRealFFT shortTransform;
    std::vector<float> energyTerms;

    FrameFeatureAnalyser (const FrameFeatureAnalyser&) = delete;
    FrameFeatureAnalyser& operator= (const FrameFeatureAnalyser&) = delete;
};

} // namespace kaloret
