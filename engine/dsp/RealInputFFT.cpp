/*
 * Runs FFTW's real-to-complex and complex-to-real transforms on two buffers that each object owns.
 * The constructor rounds the size, fetches that size's plan pair from a process-wide cache and
 * allocates the buffers; a caller then fills one buffer, runs a direction and reads the other.
 * Plans are shared between objects, buffers are not.
 */
#include "engine/dsp/RealInputFFT.h"

#include "engine/dsp/FFTPlanPair.h"

#include <algorithm>
#include <mutex>

namespace kaloret
{

namespace
{
    // Odd sizes would need a bin count of their own; every caller's size is even.
    int sanitisedSize (int size)
    {
        // Odd sizes go up by one and anything below 2 becomes 2: 5 gives 6, 0 gives 2.
        return std::max (2, size + (size & 1));
    }
}

//==============================================================================
// The plans of one size are made on SIMD-aligned arrays (every object's buffers have that
// alignment).
std::vector<FFTWisdom::PlanMaker> RealInputFFT::getPlanMakers (int sizeToUse)
{
    const auto n = sanitisedSize (sizeToUse);

    auto forward = [n] (unsigned flags)
    {
        // These arrays serve planning only, which may overwrite them. The plan later runs on an
        // object's buffers, so both must come from the same aligned allocator.
        auto* real = fftwf_alloc_real ((size_t) n);
        auto* spectrum = fftwf_alloc_complex ((size_t) (n / 2 + 1));
        auto* plan = fftwf_plan_dft_r2c_1d (n, real, spectrum, flags);
        fftwf_free (real);
        fftwf_free (spectrum);
        return plan;
    };

    auto inverse = [n] (unsigned flags)
    {
        auto* real = fftwf_alloc_real ((size_t) n);
        auto* spectrum = fftwf_alloc_complex ((size_t) (n / 2 + 1));
        auto* plan = fftwf_plan_dft_c2r_1d (n, spectrum, real, flags | FFTW_DESTROY_INPUT);
        fftwf_free (real);
        fftwf_free (spectrum);
        return plan;
    };

    return { forward, inverse };
}

std::unique_ptr<FFTPlanPair> RealInputFFT::makePlans (int n)
{
    const auto makers = getPlanMakers (n);
    // Depends on the order getPlanMakers returns: forward first, inverse second.
    return std::make_unique<FFTPlanPair> (FFTWisdom::makePlan (makers[0]), FFTWisdom::makePlan (makers[1]));
}

std::vector<int> RealInputFFT::getCachedSizes()
{
    const std::lock_guard<std::mutex> lock (getFFTPlannerLock());
    std::vector<int> sizes;

    for (const auto& entry : getPlanCache())
        sizes.push_back (entry.first);

    return sizes;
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
    // Looked up by the rounded member, not the argument, so requests for 7 and 8 share one plan
    // pair.
    plans = &getCachedPlans (getPlanCache(), size, makePlans);

    realBuffer = fftwf_alloc_real ((size_t) size);
    spectrumBuffer = reinterpret_cast<float*> (fftwf_alloc_complex ((size_t) getNumBins()));
    std::fill (realBuffer, realBuffer + size, 0.0f);
    std::fill (spectrumBuffer, spectrumBuffer + 2 * getNumBins(), 0.0f);
}

RealInputFFT::~RealInputFFT()
{
    // The plans stay alive here, since the cache owns them and other objects may use them.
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
