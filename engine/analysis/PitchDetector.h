#pragma once

#include "engine/dsp/EvenCosineTransform.h"
#include "engine/dsp/PackedRealFFT.h"

#include <array>
#include <vector>

namespace kaloret
{

/** The period detector of the pitch tracker's first pass.

    Per analysis frame it measures the level and zero crossings of the raw frame, takes
    the local minima of the centre-clipped cumulative mean normalised difference of the
    low-passed frame as period candidates, and derives from the raw frame's spectrum a
    high/low energy ratio, a spectral crest and a cepstrally smoothed log spectrum, from
    which come twelve features per candidate. Everything is kept per frame for the track
    selection that follows. All buffers and transforms are made at construction; a frame
    allocates only its list entries. Not copyable.
*/
class PitchDetector
{
public:
    /** A period candidate: the lag in samples and its normalised difference. */
    struct Candidate
    {
        int lag = 0;
        float difference = 0.0f;
    };

    /** The inputs of the voicing decision for one frame. */
    struct VoicingFeatures
    {
        float peakLevel = 0.0f;
        float zeroCrossingRate = 0.0f;
        float highLowRatio = 0.0f;
        float minDifference = 0.0f;
        float spectralCrest = 0.0f;
    };

    static constexpr int featuresPerCandidate = 12;
    using CandidateFeatures = std::array<float, featuresPerCandidate>;

    /** Everything one frame adds to the per-frame lists. */
    struct FrameMeasures
    {
        float peakLevel = 0.0f;
        float zeroCrossingRate = 0.0f;
        float minDifference = 1.0f;
        VoicingFeatures voicing;
        std::vector<Candidate> candidates;
        std::vector<CandidateFeatures> features;
    };

    /** maxLag 800 and minLag 25 at the normal rates (1600 and 50 at the high rates). */
    PitchDetector (int frameSize, int hopSize, int maxLag, int minLag);
    ~PitchDetector();

    /** Analyses one frame: raw and lowPassed hold frameSize samples; high is set at the
        high analysis rates. Appends one entry to every per-frame list. */
    void analyseFrame (int frameIndex, const float* raw, const float* lowPassed, bool high);

    /** The same analysis with the raw frame's spectrum made beforehand: rawSpectrum holds
        the transform of the Hann-windowed raw frame (frameSize complex values, interleaved),
        the spectrum that getFrameSpectrum would give. It is copied. */
    void analyseFrame (int frameIndex, const float* raw, const float* lowPassed, bool high, const float* rawSpectrum);

    /** The analysis of one frame without touching the per-frame lists, on this object's work
        buffers: detectors of the same sizes measure different frames on different threads,
        and one of them appends the measures in frame order. rawSpectrum is read in place,
        only its bins 0 .. frameSize / 2: the frame is real, the other bins mirror them. */
    FrameMeasures measureFrame (const float* raw, const float* lowPassed, bool high, const float* rawSpectrum);

    /** Appends one frame's measures to every per-frame list; without keepFeatures the
        candidates' features are left to the caller and candidateFeatures stays empty. */
    void appendFrame (FrameMeasures&& measures, bool keepFeatures = true);

    /** Fills the difference function for lags 0 .. maxLag - 1 from a clipped frame of
        frameSize samples. */
    void computeDifference (const float* clipped);

    /** The candidates of the current normalised difference. */
    std::vector<Candidate> findCandidates() const;

    //==============================================================================
    /** The local minima of a normalised difference d' between minLag and maxLag - 2, with
        each minimum dropped that lies less than 10 lags after the one before it when no
        value between them rises above 1.1 times the mean of the two. */
    static std::vector<Candidate> selectCandidates (const float* normalisedDifference, int minLag, int maxLag);

    /** The size of the lag transform: the smallest t * 2^(x + 1), t in {16, 18, 20, 24,
        25, 27, 30, 32}, that holds frameSize + maxLag points, where
        x = floor(log2(floor((frameSize + maxLag) / 32))). */
    static int lagTransformSizeFor (int frameSize, int maxLag);

    int getFrameSize() const noexcept        { return frameSize; }
    int getLagTransformSize() const noexcept { return lagTransformSize; }

    /** The normalised difference of the last frame (maxLag values). */
    const std::vector<float>& getNormalisedDifference() const noexcept   { return normalised; }

    /** The spectrum of the last frame's Hann-windowed raw samples: frameSize complex
        values, real and imaginary parts interleaved. */
    const float* getFrameSpectrum() const noexcept                       { return rawSpectrum.data(); }

    /** The smoothed log spectrum of the last frame (frameSize values) after analyseFrame;
        measureFrame fills only the bins the candidates' features read. */
    const std::vector<float>& getSmoothedLogSpectrum() const noexcept    { return envelope; }

    //==============================================================================
    /** Per frame: the largest absolute sample of the raw frame's centre. */
    std::vector<float> peakLevel;
    /** Per frame: the zero-crossing rate of the raw frame's centre. */
    std::vector<float> zeroCrossingRate;
    /** Per frame: the same value as peakLevel. */
    std::vector<float> peakLevelCopy;
    /** Per frame: the inputs of the voicing decision. */
    std::vector<VoicingFeatures> voicingFeatures;
    /** Per frame: the candidates in increasing lag order. */
    std::vector<std::vector<Candidate>> candidates;
    /** Per frame and candidate: its twelve features. */
    std::vector<std::vector<CandidateFeatures>> candidateFeatures;
    /** Per frame: the smallest normalised difference (1 when there is none). */
    std::vector<float> minDifference;
    /** Frames analysed. */
    int frameCount = 0;

private:
    const int frameSize, hopSize, maxLag, minLag;
    const int lagTransformSize;

    std::vector<float> prefixEnergy;
    PackedRealFFT lagTransform;
    std::vector<float> difference, normalised, runningSums;

    PackedRealFFT spectralTransform;
    std::vector<float> rawSpectrum;
    PackedRealFFT cepstralTransform;
    EvenCosineTransform cosineTransform;
    std::vector<float> cepstrum;
    std::vector<float> magnitude, envelope;
    std::vector<float> window;
    const int envelopeFeatureBins;

    /** The envelope's bins below which every candidate's windows lie. */
    static int envelopeBinsReadFor (int frameSize, int minLag);

    /** measureFrame, filling the envelope's bins 0 .. envelopeBins - 1. */
    FrameMeasures measureFrame (const float* raw, const float* lowPassed, bool high, const float* rawSpectrum, int envelopeBins);

    PitchDetector (const PitchDetector&) = delete;
    PitchDetector& operator= (const PitchDetector&) = delete;
};

} // namespace kaloret
