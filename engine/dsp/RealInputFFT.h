#pragma once

#include "engine/dsp/FFTWisdom.h"

#include <map>
#include <memory>
#include <vector>

namespace kaloret
{

struct FFTPlanPair;

/** A fixed-size Fourier transform of real signals: the forward one takes size real samples
    to the size / 2 + 1 bins 0 .. size / 2 of their spectrum (the others are the complex
    conjugates of these mirrored), the inverse one takes such a half spectrum back to size
    real samples. Neither direction scales: forward then inverse gives the input times the
    size. About half the work of a complex transform of the same size.

    Both directions work on the object's own two SIMD-aligned buffers: the real one (the
    forward transform's input, the inverse one's output) and the spectrum, bins interleaved
    as real and imaginary parts. The inverse transform overwrites the spectrum with
    intermediate values.

    Plans come from the wisdom read at start (FFTWisdom) when it holds them, else they are
    estimated; a run never measures, so the numbers are the same in every run with the same
    wisdom file. They are made once per size per process and shared. The constructor may
    take the process-wide planner lock; the transforms never plan, lock or allocate. Each
    object is used by one thread at a time. Non-copyable.
*/
class RealInputFFT
{
public:
    /** Makes (or takes from the cache) the plans for the given even size. */
    explicit RealInputFFT (int size);
    ~RealInputFFT();

    /** size real samples: the forward transform's input, the inverse one's output. */
    float* getRealBuffer() const noexcept       { return realBuffer; }

    /** getNumBins() complex values, real and imaginary parts interleaved. */
    float* getSpectrumBuffer() const noexcept   { return spectrumBuffer; }

    /** The spectrum buffer's bins 0 .. size / 2 of the real buffer's samples. */
    void forward() const;

    /** The real buffer's samples of the spectrum buffer's half spectrum, unscaled; the
        imaginary parts of bins 0 and size / 2 are ignored. Overwrites the spectrum. */
    void inverse() const;

    /** size / 2 + 1. */
    int getNumBins() const noexcept             { return size / 2 + 1; }

    /** The number of real samples of the transform. */
    const int size;

    /** The makers of the forward and the inverse plan of the given size, as the objects'
        plans are made: for measuring them into the wisdom. */
    static std::vector<FFTWisdom::PlanMaker> getPlanMakers (int size);

    /** The sizes whose plans this process has made, ascending. */
    static std::vector<int> getCachedSizes();

private:
    //==============================================================================
    static std::unique_ptr<FFTPlanPair> makePlans (int size);
    static std::map<int, std::unique_ptr<FFTPlanPair>>& getPlanCache();

    const FFTPlanPair* plans = nullptr;
    float* realBuffer = nullptr;
    float* spectrumBuffer = nullptr;

    RealInputFFT (const RealInputFFT&) = delete;
    RealInputFFT& operator= (const RealInputFFT&) = delete;
};

} // namespace kaloret
