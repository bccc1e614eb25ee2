#include "engine/dsp/RealFFT.h"

#include "engine/dsp/FFTPlanPair.h"
#include "engine/dsp/FFTWisdom.h"

#include <algorithm>
#include <cmath>
#include <mutex>

namespace kaloret
{

namespace
{
    // Measuring plans costs a few hundred milliseconds per size and would be paid by
    // every process that builds an engine; the estimated plans are within a factor of
    // about 1.5 and just as accurate.
    constexpr unsigned plannerFlags = FFTW_ESTIMATE;

    int sanitisedSize (int size)
    {
        return std::max (1, size);
    }

    int orderOf (int size)
    {
        return (int) std::log2 ((float) sanitisedSize (size));
    }
}

//==============================================================================
// The plans of one size are made on SIMD-aligned interleaved arrays (every object's buffers
// have that alignment).
std::unique_ptr<FFTPlanPair> RealFFT::makePlans (int n)
{
    // Estimated as without wisdom, so the resynthesis sounds the same whatever was measured.
    FFTWisdom::putAside();
    auto* in = fftwf_alloc_complex ((size_t) n);
    auto* out = fftwf_alloc_complex ((size_t) n);
    auto* forward = fftwf_plan_dft_1d (n, in, out, FFTW_FORWARD, plannerFlags);
    auto* backward = fftwf_plan_dft_1d (n, in, out, FFTW_BACKWARD, plannerFlags);
    auto plans = std::make_unique<FFTPlanPair> (forward, backward);
    fftwf_free (in);
    fftwf_free (out);
    return plans;
}

FFTPlanCache& RealFFT::getPlanCache()
{
    static FFTPlanCache cache;
    return cache;
}

//==============================================================================
RealFFT::RealFFT (int sizeToUse, bool powerOfTwo)
    : size (sanitisedSize (sizeToUse)),
      isPowerOfTwo (powerOfTwo),
      order (orderOf (sizeToUse))
{
    plans = &getCachedPlans (getPlanCache(), size, makePlans);

    interleavedInput = reinterpret_cast<float*> (fftwf_alloc_complex ((size_t) size));
    interleavedOutput = reinterpret_cast<float*> (fftwf_alloc_complex ((size_t) size));
}

RealFFT::~RealFFT()
{
    fftwf_free (interleavedInput);
    fftwf_free (interleavedOutput);
}

int RealFFT::getNumCachedSizes()
{
    const std::lock_guard<std::mutex> lock (getFFTPlannerLock());
    return (int) getPlanCache().size();
}

namespace
{
    // Restrict-qualified so that the compiler vectorises the copies.
    void interleave (const float* __restrict real, const float* __restrict imag, float* __restrict out, int n)
    {
        for (int i = 0; i < n; ++i)
        {
            out[2 * i] = real[i];
            out[2 * i + 1] = imag[i];
        }
    }

    void deinterleave (const float* __restrict in, float* __restrict real, float* __restrict imag, int n)
    {
        for (int i = 0; i < n; ++i)
        {
            real[i] = in[2 * i];
            imag[i] = in[2 * i + 1];
        }
    }
}

void RealFFT::run (const void* plan, const float* inputReal, const float* inputImag, float* outputReal, float* outputImag) const
{
    // The input is read completely into the object's buffer before any output is
    // written, so the caller's arrays may alias each other in any way.
    interleave (inputReal, inputImag, interleavedInput, size);
    execute (plan);
    deinterleave (interleavedOutput, outputReal, outputImag, size);
}

void RealFFT::execute (const void* plan) const
{
    fftwf_execute_dft (static_cast<fftwf_plan> (const_cast<void*> (plan)),
                       reinterpret_cast<fftwf_complex*> (interleavedInput),
                       reinterpret_cast<fftwf_complex*> (interleavedOutput));
}

void RealFFT::forwardOnBuffers() const
{
    execute (plans->forward);
}

void RealFFT::inverseOnBuffers() const
{
    execute (plans->backward);
}

void RealFFT::forward (const float* inputReal, const float* inputImag, float* outputReal, float* outputImag) const
{
    run (plans->forward, inputReal, inputImag, outputReal, outputImag);
}

void RealFFT::inverse (const float* inputReal, const float* inputImag, float* outputReal, float* outputImag) const
{
    run (plans->backward, inputReal, inputImag, outputReal, outputImag);
}

} // namespace kaloret
