#pragma once

#include "engine/analysis/PitchTrackResultStore.h"

#include <mutex>
#include <vector>

namespace kaloret::test
{

/** Keeps every analysis a job stores, from whichever thread stores it. */
class StoredResult final  : public PitchTrackResultStore
{
public:
    void storeResult (ClipAnalysis result) override
    {
        const std::lock_guard<std::mutex> guard (mutex);
        results.push_back (std::move (result));
    }

    std::mutex mutex;
    std::vector<ClipAnalysis> results;
};

} // namespace kaloret::test
