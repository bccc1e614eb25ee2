#include "engine/RealFFT.h"

#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

namespace kaloret
{

namespace
{
    // FFTW's planner is not thread-safe, and analysis jobs build transforms on pool
    // threads: every plan is made and destroyed under this one lock. Executing a plan on
    // new arrays needs no lock.
    std::mutex& getPlannerLock()
    {
        static std::mutex lock;
        return lock;
    }

    constexpr unsigned plannerFlags = FFTW_ESTIMATE;

    int sanitisedSize (int size)
    {
        return std::max (1, size);
    }

    int orderOf (int size)
    {
        return (int) std::log2 ((float) sanitisedSize (size));
    }

    bool overlaps (const float* a, const float* b, int n)
    {
        const auto pa = reinterpret_cast<std::uintptr_t> (a);
        const auto pb = reinterpret_cast<std::uintptr_t> (b);
        const auto bytes = (std::uintptr_t) n * sizeof (float);
        return pa < pb + bytes && pb < pa + bytes;
    }

    bool isSimdAligned (const float* p)
    {
        return fftwf_alignment_of (const_cast<float*> (p)) == 0;
    }
}

//==============================================================================
/** The four plans of one size: in place and out of place, each for SIMD-aligned arrays
    and for arrays of any alignment. Made once per size and kept for the process. */
struct RealFFT::PlanSet
{
    explicit PlanSet (int n)
    {
        auto* a = fftwf_alloc_real ((size_t) n * 4);
        float* ri = a;
        float* ii = a + n;
        float* ro = a + 2 * n;
        float* io = a + 3 * n;

        fftwf_iodim dim;
        dim.n = n;
        dim.is = 1;
        dim.os = 1;

        outOfPlace = fftwf_plan_guru_split_dft (1, &dim, 0, nullptr, ri, ii, ro, io, plannerFlags);
        outOfPlaceUnaligned = fftwf_plan_guru_split_dft (1, &dim, 0, nullptr, ri, ii, ro, io, plannerFlags | FFTW_UNALIGNED);
        inPlace = fftwf_plan_guru_split_dft (1, &dim, 0, nullptr, ri, ii, ri, ii, plannerFlags);
        inPlaceUnaligned = fftwf_plan_guru_split_dft (1, &dim, 0, nullptr, ri, ii, ri, ii, plannerFlags | FFTW_UNALIGNED);

        fftwf_free (a);
    }

    ~PlanSet()
    {
        for (auto plan : { outOfPlace, outOfPlaceUnaligned, inPlace, inPlaceUnaligned })
            if (plan != nullptr)
                fftwf_destroy_plan (plan);
    }

    fftwf_plan choose (bool inPlaceTransform, bool aligned) const
    {
        if (inPlaceTransform)
            return aligned ? inPlace : inPlaceUnaligned;

        return aligned ? outOfPlace : outOfPlaceUnaligned;
    }

    fftwf_plan outOfPlace = nullptr, outOfPlaceUnaligned = nullptr, inPlace = nullptr, inPlaceUnaligned = nullptr;

    PlanSet (const PlanSet&) = delete;
    PlanSet& operator= (const PlanSet&) = delete;
};

// Plans by size, kept until the process ends so that no transform object ever has to
// take the planner lock again when it goes away (the audio thread may drop one).
// The caller holds the planner lock.
std::map<int, std::unique_ptr<RealFFT::PlanSet>>& RealFFT::getPlanCache()
{
    static std::map<int, std::unique_ptr<PlanSet>> cache;
    return cache;
}

//==============================================================================
RealFFT::RealFFT (int sizeToUse, bool powerOfTwo)
    : size (sanitisedSize (sizeToUse)),
      isPowerOfTwo (powerOfTwo),
      order (orderOf (sizeToUse))
{
    {
        const std::lock_guard<std::mutex> lock (getPlannerLock());
        auto& cache = getPlanCache();
        auto& entry = cache[size];

        if (entry == nullptr)
            entry = std::make_unique<PlanSet> (size);

        plans = entry.get();
    }

    scratch = fftwf_alloc_real ((size_t) size * 2);
}

RealFFT::~RealFFT()
{
    fftwf_free (scratch);
}

int RealFFT::getNumCachedSizes()
{
    const std::lock_guard<std::mutex> lock (getPlannerLock());
    return (int) getPlanCache().size();
}

void RealFFT::run (const float* inputReal, const float* inputImag, float* outputReal, float* outputImag) const
{
    const bool inPlaceTransform = inputReal == outputReal && inputImag == outputImag;

    if (! inPlaceTransform
        && (overlaps (inputReal, outputReal, size) || overlaps (inputReal, outputImag, size)
            || overlaps (inputImag, outputReal, size) || overlaps (inputImag, outputImag, size)))
    {
        // Inputs that share memory with the outputs in any other way go through the scratch copy.
        std::memcpy (scratch, inputReal, (size_t) size * sizeof (float));
        std::memcpy (scratch + size, inputImag, (size_t) size * sizeof (float));
        inputReal = scratch;
        inputImag = scratch + size;
    }

    const bool aligned = isSimdAligned (inputReal) && isSimdAligned (inputImag)
                      && isSimdAligned (outputReal) && isSimdAligned (outputImag);

    fftwf_execute_split_dft (plans->choose (inPlaceTransform, aligned),
                             const_cast<float*> (inputReal), const_cast<float*> (inputImag),
                             outputReal, outputImag);
}

void RealFFT::forward (const float* inputReal, const float* inputImag, float* outputReal, float* outputImag) const
{
    run (inputReal, inputImag, outputReal, outputImag);
}

void RealFFT::inverse (const float* inputReal, const float* inputImag, float* outputReal, float* outputImag) const
{
    // FFTW's split transform is the forward one; swapping real and imaginary parts on the
    // way in and out turns it into the unscaled inverse.
    run (inputImag, inputReal, outputImag, outputReal);
}

} // namespace kaloret
