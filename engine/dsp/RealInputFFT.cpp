#include "engine/dsp/RealInputFFT.h"

#include "engine/dsp/FFTPlannerLock.h"

#include <fftw3.h>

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
/** The forward and backward plans of one size, made on SIMD-aligned arrays (every object's
    buffers have that alignment). Measured plans would change the numbers from one machine
    state to the next, so the plans are estimated. Kept for the process. */
struct RealInputFFT::PlanSet
{
    explicit PlanSet (int n)
    {
        auto* real = fftwf_alloc_real ((size_t) n);
        auto* spectrum = fftwf_alloc_complex ((size_t) (n / 2 + 1));
        forwardPlan = fftwf_plan_dft_r2c_1d (n, real, spectrum, FFTW_ESTIMATE);
        backwardPlan = fftwf_plan_dft_c2r_1d (n, spectrum, real, FFTW_ESTIMATE | FFTW_DESTROY_INPUT);
        fftwf_free (real);
        fftwf_free (spectrum);
    }

    ~PlanSet()
    {
        fftwf_destroy_plan (forwardPlan);
        fftwf_destroy_plan (backwardPlan);
    }

    fftwf_plan forwardPlan = nullptr, backwardPlan = nullptr;

    PlanSet (const PlanSet&) = delete;
    PlanSet& operator= (const PlanSet&) = delete;
};

// Plans by size, kept until the process ends, so that a transform object never takes the
// planner lock when it goes away. The caller holds the planner lock.
std::map<int, std::unique_ptr<RealInputFFT::PlanSet>>& RealInputFFT::getPlanCache()
{
    static std::map<int, std::unique_ptr<PlanSet>> cache;
    return cache;
}

//==============================================================================
RealInputFFT::RealInputFFT (int sizeToUse)
    : size (sanitisedSize (sizeToUse))
{
    {
        const std::lock_guard<std::mutex> lock (getFFTPlannerLock());
        auto& entry = getPlanCache()[size];

        if (entry == nullptr)
            entry = std::make_unique<PlanSet> (size);

        plans = entry.get();
    }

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
    fftwf_execute_dft_r2c (plans->forwardPlan, realBuffer, reinterpret_cast<fftwf_complex*> (spectrumBuffer));
}

void RealInputFFT::inverse() const
{
    fftwf_execute_dft_c2r (plans->backwardPlan, reinterpret_cast<fftwf_complex*> (spectrumBuffer), realBuffer);
}

} // namespace kaloret
