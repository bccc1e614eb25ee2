#pragma once

#include "engine/RealFFT.h"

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

    /** Keeps the magnitudes of bins 20 .. 199 of the windowed frame (n = frameSize samples). */
    void addFrameSpectrum (const float* frame, int n);

    /** Keeps the magnitudes of bins 20 .. 199 of a spectrum already made the way
        addFrameSpectrum makes it (frameSize complex values, interleaved). */
    void addWindowedSpectrum (const float* spectrum);

    /** Keeps the mean log magnitude over bins 3 .. 100c - 1 of the frame's centre. */
    void addCentreEnergy (const float* frame, int n);

    /** The smoothed spectral-change curve: one value fewer than there are frames. */
    std::vector<float> spectralChange() const;

    /** The smoothed energy-change curve; normalises the kept energies in place. */
    std::vector<float> energyChange();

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

    /** Per frame: the kept magnitudes (180 values). */
    std::vector<std::vector<float>> spectra;

    /** Per frame: the centre energy (normalised by energyChange). */
    std::vector<float> energies;

private:
    std::vector<float> window;
    RealFFT transform;
    std::vector<float> shortWindow;
    RealFFT shortTransform;

    FrameFeatureAnalyser (const FrameFeatureAnalyser&) = delete;
    FrameFeatureAnalyser& operator= (const FrameFeatureAnalyser&) = delete;
};

} // namespace kaloret
