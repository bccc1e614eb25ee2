#pragma once

#include "engine/dsp/FFTPlannerLock.h"

#include <fftw3.h>

#include <map>
#include <memory>
#include <mutex>

namespace kaloret
{

/** The forward and the backward FFTW plan of one size, destroyed together. */
struct FFTPlanPair
{
    FFTPlanPair (fftwf_plan forwardPlan, fftwf_plan backwardPlan) noexcept
        : forward (forwardPlan), backward (backwardPlan) {}

    ~FFTPlanPair()
    {
        fftwf_destroy_plan (forward);
        fftwf_destroy_plan (backward);
    }

    const fftwf_plan forward, backward;

    FFTPlanPair (const FFTPlanPair&) = delete;
    FFTPlanPair& operator= (const FFTPlanPair&) = delete;
};

/** Plan pairs by size. A cache lives until the process ends, so that a transform object
    never takes the planner lock when it goes away (an engine may be dropped anywhere). */
using FFTPlanCache = std::map<int, std::unique_ptr<FFTPlanPair>>;

/** The plans of the given size from the cache, made by makePlans (size) the first time;
    takes the planner lock. */
template <typename MakePlans>
const FFTPlanPair& getCachedPlans (FFTPlanCache& cache, int size, MakePlans&& makePlans)
{
    const std::lock_guard<std::mutex> lock (getFFTPlannerLock());
    auto& entry = cache[size];

    if (entry == nullptr)
        entry = makePlans (size);

    return *entry;
}

} // namespace kaloret
