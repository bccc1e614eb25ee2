#pragma once

#include "engine/analysis/AnalysisProgressSink.h"
#include "engine/analysis/PitchTrackThreadJob.h"
#include "engine/threads/GlobalThreadPool.h"
#include "support/StoredResult.h"

#include <gtest/gtest.h>

#include <memory>

namespace kaloret::test
{

/** Runs the analysis job as the program does, on a pool of the given size, and returns what
    it stored; the job must complete once and store one result. */
inline ClipAnalysis analyseOnPool (juce::AudioFormatReader& reader, int poolThreads)
{
    struct CompletionCount final  : public AnalysisProgressSink
    {
        void analysisStarted (ARAAudioSource*) override                {}
        void analysisProgressed (ARAAudioSource*, double) override     {}
        void analysisCompleted (ARAAudioSource*) override              { ++completed; event.signal(); }

        int completed = 0;
        juce::WaitableEvent event;
    };

    // The job reports to a host only when it has a controller; any address serves.
    static int hostMarker = 0;

    GlobalThreadPool pool (poolThreads);
    StoredResult store;
    CompletionCount watch;
    ClipAnalysis request;
    request.reader = &reader;
    request.araController = reinterpret_cast<ARADocumentController*> (&hostMarker);
    auto job = std::make_unique<PitchTrackThreadJob> (request, &store, &watch);
    GlobalThreadPool::addJob (job.get(), false, true);
    EXPECT_TRUE (watch.event.wait (120000));
    GlobalThreadPool::removeJob (job.get());
    EXPECT_EQ (watch.completed, 1);
    EXPECT_EQ (store.results.size(), 1u);
    return store.results.empty() ? ClipAnalysis {} : store.results.front();
}

} // namespace kaloret::test
