#include "engine/dsp/RealInputFFT.h"

#include "engine/dsp/FFTPlanPair.h"

#include <algorithm>

namespace kaloret
{

namespace
{
    // Odd sizes would need a bin count of their own; every caller's size is even.
    int sanitisedSize (int size)
    {
        return std::max (2, size + (size & 1));
    }
}

//==============================================================================
// The plans of one size are made on SIMD-aligned arrays (every object's buffers have that
// alignment). Measured plans would change the numbers from one machine state to the next,
// so the plans are estimated.
std::unique_ptr<FFTPlanPair> RealInputFFT::makePlans (int n)
{
    auto* real = fftwf_alloc_real ((size_t) n);
    auto* spectrum = fftwf_alloc_complex ((size_t) (n / 2 + 1));
    auto* forward = fftwf_plan_dft_r2c_1d (n, real, spectrum, FFTW_ESTIMATE);
    auto* backward = fftwf_plan_dft_c2r_1d (n, spectrum, real, FFTW_ESTIMATE | FFTW_DESTROY_INPUT);
    auto plans = std::make_unique<FFTPlanPair> (forward, backward);
    fftwf_free (real);
    fftwf_free (spectrum);
    return plans;
}

FFTPlanCache& RealInputFFT::getPlanCache()
{
    static FFTPlanCache cache;
    return cache;
}

//==============================================================================
RealInputFFT::RealInputFFT (int sizeToUse)
    : size (sanitisedSize (sizeToUse))
{
    plans = &getCachedPlans (getPlanCache(), size, makePlans);

    realBuffer = fftwf_alloc_real ((size_t) size);
    spectrumBuffer = reinterpret_cast<float*> (fftwf_alloc_complex ((size_t) getNumBins()));
    std::fill (realBuffer, realBuffer + size, 0.0f);
    std::fill (spectrumBuffer, spectrumBuffer + 2 * getNumBins(), 0.0f);
}

RealInputFFT::~RealInputFFT()
{
    fftwf_free (realBuffer);
    fftwf_free (spectrumBuffer);
}

void RealInputFFT::forward() const
{
    fftwf_execute_dft_r2c (plans->forward, realBuffer, reinterpret_cast<fftwf_complex*> (spectrumBuffer));
}

void RealInputFFT::inverse() const
{
    fftwf_execute_dft_c2r (plans->backward, reinterpret_cast<fftwf_complex*> (spectrumBuffer), realBuffer);
}

} // namespace kaloret
