#include "platform/ara/RecordingController.h"
#include "platform/ara/SimulatedHost.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <thread>

namespace kaloret::ara::test
{
namespace
{

struct NotifyingScene
{
    SimulatedHost host;
    RecordingController& controller = host.createController<RecordingController>();
    HostSource* source = nullptr;
    HostModification* modification = nullptr;
    HostRegion* region = nullptr;

    NotifyingScene()
    {
        host.edit ([&]
        {
            auto* sequence = host.addRegionSequence ("Lead", 0);
            source = host.addAudioSource ("take", { std::vector<float> (480) });
            modification = host.addAudioModification (source, "mod");
            region = host.addPlaybackRegion (modification, sequence, 2.0, 0.01);
        });
        host.notifyModelUpdates();
        host.clearCalls();
    }

    std::vector<std::string> contentCalls() const
    {
        std::vector<std::string> found;

        for (auto& call : host.getCalls())
            if (call.rfind ("contentChanged", 0) == 0 || call == "documentDataChanged")
                found.push_back (call);

        return found;
    }
};

TEST (ModelUpdates, NotificationsQueuedInACycleReachTheHostOnlyAtTheNextModelUpdate)
{
    NotifyingScene scene;

    scene.host.edit ([&]
    {
        scene.controller.notifyAudioModificationContentChanged (scene.host.plugInObject (scene.modification), 28);
        scene.controller.notifyPlaybackRegionContentChanged (scene.host.plugInObject (scene.region), 28);
        scene.controller.notifyAudioSourceContentChanged (scene.host.plugInObject (scene.source), 0);
        scene.controller.notifyDocumentDataChanged();
    });

    EXPECT_TRUE (scene.contentCalls().empty());

    scene.host.notifyModelUpdates();

    EXPECT_EQ (scene.contentCalls(), (std::vector<std::string> { "contentChanged modification mod 28",
                                                                 "contentChanged region mod@2.000000 28",
                                                                 "contentChanged source take 0",
                                                                 "documentDataChanged" }));

    scene.host.clearCalls();
    scene.host.notifyModelUpdates();
    EXPECT_TRUE (scene.contentCalls().empty()) << "sent notifications are not sent again";
    EXPECT_TRUE (scene.host.getBreaches().empty());
}

struct ScopeMerge
{
    std::vector<ContentUpdateScopes> queued;
    std::vector<std::string> sent;
};

class ScopesOfOneObject  : public ::testing::TestWithParam<ScopeMerge> {};

TEST_P (ScopesOfOneObject, MergeSoThatAScopeStaysUnchangedOnlyWhileEveryNotificationSaidSo)
{
    NotifyingScene scene;

    for (auto scopes : GetParam().queued)
        scene.controller.notifyAudioModificationContentChanged (scene.host.plugInObject (scene.modification), scopes);

    scene.host.notifyModelUpdates();

    EXPECT_EQ (scene.contentCalls(), GetParam().sent);
}

INSTANTIATE_TEST_SUITE_P (Merges, ScopesOfOneObject, ::testing::Values (
    ScopeMerge { { 28, 29 }, { "contentChanged modification mod 28" } },
    ScopeMerge { { 29, 0 }, { "contentChanged modification mod 0" } },
    ScopeMerge { { 29 }, { "contentChanged modification mod 29" } },
    ScopeMerge { {}, {} }));

TEST (ModelUpdates, NotificationsOfAnObjectTheHostDestroyedAreNotSent)
{
    NotifyingScene scene;

    scene.controller.notifyPlaybackRegionContentChanged (scene.host.plugInObject (scene.region), 28);
    scene.controller.notifyAudioModificationContentChanged (scene.host.plugInObject (scene.modification), 28);
    scene.host.edit ([&] { scene.host.removePlaybackRegion (scene.region); });
    scene.host.notifyModelUpdates();

    EXPECT_EQ (scene.contentCalls(), std::vector<std::string> { "contentChanged modification mod 28" });
    EXPECT_TRUE (scene.host.getBreaches().empty());
}

//==============================================================================
// Four pool threads report at once: for each of two sources one thread runs the analysis
// (start, its share of the values, completion) and one more thread reports values of the
// same run, as the work group's helpers do, while the message thread asks for model updates.
TEST (AnalysisProgress, ReportsFromFourPoolThreadsReachTheHostStartedRisingAndCompletedPerSource)
{
    SimulatedHost host;
    auto& controller = host.createController<RecordingController>();
    HostSource* sources[2] = {};
    host.edit ([&]
    {
        sources[0] = host.addAudioSource ("first", { std::vector<float> (480) });
        sources[1] = host.addAudioSource ("second", { std::vector<float> (480) });
    });

    AudioSource* plugInSources[2] = { host.plugInObject (sources[0]), host.plugInObject (sources[1]) };
    constexpr int stepsPerThread = 200;

    std::mutex lock;
    std::condition_variable changed;
    int startedRuns = 0, finishedHelpers = 0;
    std::atomic<int> runningThreads { 4 };

    std::vector<std::thread> pool;

    for (int s = 0; s < 2; ++s)
    {
        pool.emplace_back ([&, s]
        {
            controller.notifyAudioSourceAnalysisProgressStarted (plugInSources[s]);
            { std::lock_guard<std::mutex> l (lock); ++startedRuns; }
            changed.notify_all();

            for (int i = 0; i < stepsPerThread; ++i)
                controller.notifyAudioSourceAnalysisProgressUpdated (plugInSources[s], (float) (2 * i) / (2 * stepsPerThread));

            std::unique_lock<std::mutex> l (lock);
            changed.wait (l, [&] { return finishedHelpers == 2; });
            l.unlock();
            controller.notifyAudioSourceAnalysisProgressCompleted (plugInSources[s]);
            --runningThreads;
        });

        pool.emplace_back ([&, s]
        {
            {
                std::unique_lock<std::mutex> l (lock);
                changed.wait (l, [&] { return startedRuns == 2; });
            }

            for (int i = 0; i < stepsPerThread; ++i)
                controller.notifyAudioSourceAnalysisProgressUpdated (plugInSources[s], (float) (2 * i + 1) / (2 * stepsPerThread));

            { std::lock_guard<std::mutex> l (lock); ++finishedHelpers; }
            changed.notify_all();
            --runningThreads;
        });
    }

    while (runningThreads > 0)
    {
        host.notifyModelUpdates();
        std::this_thread::yield();
    }

    for (auto& thread : pool)
        thread.join();

    host.notifyModelUpdates();

    const auto progress = host.getProgress();
    ASSERT_EQ (progress.size(), 2u);

    for (auto& [id, reports] : progress)
    {
        ASSERT_GE (reports.size(), 2u) << id;
        EXPECT_EQ (reports.front().first, AnalysisProgressState::started) << id;
        EXPECT_EQ (reports.back().first, AnalysisProgressState::completed) << id;
        EXPECT_EQ (reports.back().second, 1.0f) << id;

        float last = 0.0f;

        for (size_t i = 1; i + 1 < reports.size(); ++i)
        {
            EXPECT_EQ (reports[i].first, AnalysisProgressState::updated) << id << " report " << i;
            EXPECT_GT (reports[i].second, last) << id << " report " << i;
            EXPECT_LE (reports[i].second, 1.0f) << id << " report " << i;
            last = reports[i].second;
        }
    }

    EXPECT_TRUE (host.getBreaches().empty());
}

TEST (AnalysisProgress, ReportsOutsideARunAndOfADestroyedSourceAreDropped)
{
    SimulatedHost host;
    auto& controller = host.createController<RecordingController>();
    HostSource* kept = nullptr;
    HostSource* removed = nullptr;
    host.edit ([&]
    {
        kept = host.addAudioSource ("kept", { std::vector<float> (480) });
        removed = host.addAudioSource ("removed", { std::vector<float> (480) });
    });

    controller.notifyAudioSourceAnalysisProgressUpdated (host.plugInObject (kept), 0.5f);
    controller.notifyAudioSourceAnalysisProgressStarted (host.plugInObject (removed));
    controller.notifyAudioSourceAnalysisProgressUpdated (host.plugInObject (removed), 0.5f);
    host.edit ([&] { host.removeAudioSource (removed); });
    host.notifyModelUpdates();

    EXPECT_TRUE (host.getProgress().empty());
}

} // namespace
} // namespace kaloret::ara::test
