#pragma once

#include "engine/threads/GlobalThreadPoolJob.h"
#include "model/ClipAnalysis.h"

namespace kaloret
{

/** Takes the finished analysis of a clip from the pitch-tracking job: the analysis queue in
    the program, a plain holder for tools and tests. Called on the job's thread, once per
    run and only by a run that was never asked to stop. */
class PitchTrackResultStore
{
public:
    virtual ~PitchTrackResultStore() = default;

    /** Keeps the result (a copy that is the store's own). */
    virtual void storeResult (ClipAnalysis result) = 0;

    /** Keeps the result of one of the store's jobs. A store whose clips may be renamed while
        their jobs run keeps it under the job's present key; any other keeps it as is. */
    virtual void storeResultOf (const GlobalThreadPoolJob& job, ClipAnalysis result)
    {
        juce::ignoreUnused (job);
        storeResult (std::move (result));
    }
};

} // namespace kaloret
