#pragma once

#include "engine/resynthesis/BandSegmentEvaluator.h"
#include "engine/resynthesis/ResynthesisKernels.h"
#include "engine/dsp/RealFFT.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace kaloret
{

class ResynthesisEngine;

/** The synthesis step of a hop, after ResynthesisEngine::analyseFundamental and
    ResynthesisEngine::analyseHarmonics: builds every output harmonic from the analysed
    bands with the hop's pitch ratio E, formant factor L, block length n, stretch S and
    harmonic cut C applied, stores the block, and writes the h samples of the block stored
    five hops earlier into out (whose first 4N entries are zeroed first). a is the output
    fundamental in frame bins, r the clip rate over the internal rate, phi the phase that
    analyseFundamental returned and phaseOffset a phase added to every harmonic. */
void renderSegment (ResynthesisEngine& engine, float* out, float a, float E, float L, int n, float S,
                    bool highVoice, bool voiced, int C, float r, int h, const float* phi, float phaseOffset);

/** Harmonic analysis and resynthesis of one mono voice channel, used hop by hop.

    Every hop the caller hands one analysis frame to analyseFundamental and then to
    analyseHarmonics, and calls renderSegment. The engine cuts the fundamental and each
    harmonic out of the frame's spectrum as a band, overlaps the analytic signals of the last
    three frames into each band's phase and magnitude over the hop, and the synthesis
    rebuilds the voice from them with its pitch, formants and timing changed; the output
    lags the analysis by five hops.

    Everything is allocated at construction; a hop neither allocates nor locks. One thread
    at a time. Non-copyable.
*/
class ResynthesisEngine
{
public:
    /** Builds an engine for frames of frameSize (a power of two, at least 512), hops of
        hopSize (a power of two, at most frameSize / 4) and up to maxHarmonics bands, with
        band sizes for fundamentals between the two bins given. */
    ResynthesisEngine (int frameSize, int hopSize, int maxHarmonics, float minimumFundamentalBin,
                       float maximumFundamentalBin);
    ~ResynthesisEngine();

    /** Sets how many harmonic bands are analysed (from the lowest fundamental) and the
        transform size of each band (from the highest). */
    void setBandSizes (float minimumFundamentalBin, float maximumFundamentalBin);

    /** Forgets the previous run; does nothing when nothing was rendered since the last reset. */
    void reset();

    /** Analyses the fundamental of a frame (frameSize samples, twice that at high rate)
        with fundamental bin x, and returns the output fundamental phase for a block of
        outputLength samples (outputLength + 1 values, valid until the next call). The first
        two calls after a reset only fill the ring. */
    const float* analyseFundamental (const float* frame, float fundamentalBin, float pitchRatio, float stretchFactor,
                                     int outputLength, bool first, bool highRate);

    /** Analyses one band per harmonic of the same frame, overlaps each with what the two
        frames before left into the band's track over the hop, and advances the ring. */
    void analyseHarmonics (const float* frame, float fundamentalBin, bool highRate);

    //==============================================================================
    /** Frame size N. */
    int getFrameSize() const noexcept { return frameSize; }

    /** Hop size H. */
    int getHopSize() const noexcept { return hopSize; }

    /** Number of harmonic bands and synthesis voices (K). */
    int getMaxHarmonics() const noexcept { return maxHarmonics; }

    /** Upper limit on analysed harmonic bands, from setBandSizes. */
    int getActiveBands() const noexcept { return activeBands; }

    /** Transform size of harmonic band i. */
    int getBandSize (int band) const noexcept { return bandSizes[(size_t) band]; }

    /** Number of bands the last analyseHarmonics found. */
    int getLastBandCount() const noexcept;

    /** Longest block renderSegment accepts (N/4). */
    int getMaxBlockLength() const noexcept { return blockCapacity - 1; }

    /** Bytes of memory the engine holds. */
    size_t getMemoryBytes() const noexcept;

    ResynthesisEngine (const ResynthesisEngine&) = delete;
    ResynthesisEngine& operator= (const ResynthesisEngine&) = delete;

private:
    //==============================================================================
    friend void renderSegment (ResynthesisEngine&, float*, float, float, float, int, float, bool, bool, int, float, int,
                               const float*, float);

    const float* transformFrame (const float* frame, bool highRate);
    const BandSegmentEvaluator& evaluatorFor (int size) const;
    int clampBlockLength (int length) const noexcept;
    static int strideForBlock (int length) noexcept;

    float* fundamentalSlot (int slot, int part) noexcept;
    BandCarry bandCarry (int band, int part) noexcept;
    float* storedPhase (int harmonic, int block) noexcept;
    float* storedMagnitude (int harmonic, int block) noexcept;
    float* storedEdges (int harmonic, int block) noexcept;
    std::uint8_t* storedSilence (int harmonic, int block) noexcept;
    float* history (std::vector<float>& histories, int harmonic) noexcept;
    float* bandTrack (std::vector<float>& tracks, int band) noexcept;

    //==============================================================================
    const int frameSize, hopSize, maxHarmonics;
    const int halfFrame, subBlock, lockWindow, historyLength, blockCapacity, ringLength;
    const int blockStride; // floats per harmonic of the longest block
    int activeBands = 0;
    bool dirty = true;

    std::vector<float> analysisWindow, analysisWindowDouble, fadeWindow;
    std::vector<float> frameBuffer, zeroBuffer, spectrumReal, spectrumImag;
    std::unique_ptr<RealFFT> transform, transformDouble;
    int spectrumLength = 0; // length of the frame whose spectrum is held (0: none)

    std::vector<std::unique_ptr<BandSegmentEvaluator>> evaluators; // by log2 of the size
    std::vector<int> bandSizes;
    std::vector<int> bandHalfLengths; // band samples per hop
    std::vector<int> bandEdges;
    std::vector<float> coefficientsReal, coefficientsImag;

    int ringIndex = 0;
    std::vector<float> fundamentalRing; // 3 x 2 x 2H
    // What the last two frames leave of each band for the next hop's overlap (the harmonic
    // ring, kept as the shares still to come): K x 2 x H/2 pending samples, K x 2 x (H + 1)
    // tail samples; and the newest frame's segment of one band (2 x 2H).
    std::vector<float> bandPending, bandTail, segmentReal, segmentImag;
    int bandCounts[3] = {};
    float fundamentalBins[3] = {};

    float analysisPhaseEnd = 0.0f, synthesisPhaseEnd = 0.0f;
    std::vector<float> harmonicPhase;

    std::vector<float> overlapReal, overlapImag;
    std::vector<float> bandPhase, bandMagnitude; // K x (H + 1)
    std::vector<float> bandPeak;                 // K
    std::vector<float> fundamentalPhase, resampledPhase, outputPhase;
    std::vector<float> trackPhase, trackMagnitude, lowPhase, lowMagnitude;
    std::vector<std::uint8_t> bandUsed;

    // Block-major (all harmonics of one block side by side), so a hop streams through memory.
    std::vector<float> storedPhaseBlocks, storedMagnitudeBlocks, storedEdgeMagnitudes;
    size_t storedPhaseStart = 0, storedMagnitudeStart = 0; // first float on a cache-line boundary
    std::vector<int> storedHarmonicCounts, storedHistoryPositions, storedCuts;
    std::vector<int> storedStrides; // per block: floats between its harmonics, from its length
    std::vector<std::uint8_t> storedVoiced;
    std::vector<std::uint8_t> storedSilences; // per block and harmonic: every magnitude zero

    std::vector<float> correction;
    std::vector<float> deviation, deviationSine, deviationCosine, windowScratch;
    std::vector<float> subBlockFundamental, subBlockPhi;
    std::vector<float> stepStarts, stepRises; // 2 x (H + 1): a block's magnitude and phase per band step
    std::vector<float> phasorSumCosine, phasorSumSine;
    std::vector<float> phasorHistoryCosine, phasorHistorySine;

    int blockPos = 0, historyPos = 0;
    int framesAnalysed = 0;
    bool reAnchor = false;
    int blocksSinceRenormalisation = 0, renormalisationPeriod = 20;
};

} // namespace kaloret
