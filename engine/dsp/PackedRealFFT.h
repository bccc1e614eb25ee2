#pragma once

#include "engine/dsp/FFTWisdom.h"

#include <map>
#include <memory>
#include <vector>

namespace kaloret
{

struct FFTPlanPair;

/** A fixed-size Fourier transform of real signals, made as a complex transform of half the
    size: the even samples are its real parts, the odd ones its imaginary parts, and one
    pass over the bins untangles the two. FFTW's complex transforms run on vector registers
    where its real ones do not, so this takes about two thirds of a real transform's time.

    The forward transform takes size real samples to the size / 2 + 1 bins 0 .. size / 2 of
    their spectrum (the others are the complex conjugates of these mirrored); the inverse
    one takes such a half spectrum back to size real samples, ignoring the imaginary parts
    of bins 0 and size / 2. Neither direction scales: forward then inverse gives the input
    times the size. The values agree with FFTW's real transforms to rounding, not bit for bit.

    Both directions work on the object's own SIMD-aligned buffers: the real one (the forward
    transform's input, kept; the inverse one's output) and the spectrum, bins interleaved as
    real and imaginary parts (the inverse transform's input, kept). Plans come from the
    wisdom read at start (FFTWisdom) when it holds them, else they are estimated; a run
    never measures, so the numbers are the same in every run with the same wisdom file.
    They are made once per size per process and shared. The constructor may take the process-wide planner lock; the transforms never
    plan, lock or allocate. Each object is used by one thread at a time. Non-copyable.
*/
class PackedRealFFT
{
public:
    /** Makes (or takes from the cache) the plans for the given size; an odd size is
        raised to the next even one. */
    explicit PackedRealFFT (int size);
    ~PackedRealFFT();

    /** size real samples: the forward transform's input, the inverse one's output. */
    float* getRealBuffer() const noexcept       { return realBuffer; }

    /** getNumBins() complex values, real and imaginary parts interleaved. */
    float* getSpectrumBuffer() const noexcept   { return spectrumBuffer; }

    /** The spectrum buffer's bins 0 .. size / 2 of the real buffer's samples. */
    void forward() const;

    /** The real buffer's samples of the spectrum buffer's half spectrum, unscaled. */
    void inverse() const;

    /** The real buffer's circular autocorrelation, unscaled (times size), into the
        correlation buffer: the inverse transform of the forward transform's power spectrum,
        the same values forward, squared magnitudes and inverse give, in one pass over the
        bins. The real and the spectrum buffer are kept, so a zero-padded input needs its
        padding written only once. */
    void autocorrelate() const;

    /** size real samples: autocorrelate's output. */
    const float* getCorrelationBuffer() const noexcept  { return correlationBuffer; }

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
    float* packedBuffer = nullptr;
    float* correlationBuffer = nullptr;
    float* turns = nullptr;

    PackedRealFFT (const PackedRealFFT&) = delete;
    PackedRealFFT& operator= (const PackedRealFFT&) = delete;
};

} // namespace kaloret
