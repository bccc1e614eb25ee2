#pragma once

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
};

} // namespace kaloret
