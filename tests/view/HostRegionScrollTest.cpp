/*
 * Follows regions of a host track from being queued to being placed, and checks when the canvas
 * scrolls to them. Regions wait until an analysis with the matching source key is stored; the
 * refresh then places them. Only the first placement in the document may move the view.
 */
#include "ViewTestSupport.h"

#include "engine/analysis/PitchTrackTask.h"
#include "engine/threads/GlobalThreadPool.h"
#include "support/RecordingHostTrack.h"

#include <gtest/gtest.h>

#include <set>

namespace kaloret
{
namespace
{

using namespace viewtest;

TEST (HostRegionScroll, TheFirstPlacedRegionScrollsTheTrackPanelToItsStartAndLaterOnesLeaveTheView)
{
    // The factory returns no job, so no analysis runs here; the only result is the one stored by
    // hand below.
    PitchTrackTask queue { [] (PitchTrackTask&, const ClipAnalysis&, std::function<double()>&)
                           { return std::unique_ptr<GlobalThreadPoolJob>(); } };
    testsignals::RecordingHostTrack host;
    auto document = makeDocument (false, nullptr);
    document->hostTrackDocument = true;
    document->hostTrack = &host;
    document->setSize (1000, 700);

    // The track lists its modification; two regions wait for its analysis.
    const int modification = 0, first = 0, second = 0, later = 0;
    // The addresses of the local integers serve as identities for the modification and its
    // regions. They need to stay distinct and alive for the whole test.
    std::vector<const void*> objects { &modification };
    std::vector<juce::String> texts { "take" }, keys { "source-1" };
    document->addPendingClips (objects, texts, keys);
    document->queueAraClip (&first, &modification, 20.0, 21.0, 0.0, 1.0, 1.0, false, false, nullptr, false, false, {}, -1, {});
    document->queueAraClip (&second, &modification, 40.0, 50.0, 1.0, 11.0, 1.0, false, false, nullptr, false, false, {}, -1, {});

    auto analysis = test::makeSteadyAnalysis ({}, 2000);
    // The same key as in the pending list above; it links the result to the waiting clip.
    analysis.clipKey = "source-1";
    queue.storeResult (analysis);
    document->refreshAfterAnalysis();
    ASSERT_EQ (document->editModel.placements.size(), 2u);

    auto& panel = document->trackPanel;
    // The panel's x is the negative scroll offset, so -400 at 10 px per second means that the view
    // starts at 40 s.
    const auto leftTime = [&panel] { return -panel.getX() / (double) panel.pixelsPerSecond; };
    EXPECT_NEAR (leftTime(), 40.0, 1.0 / panel.pixelsPerSecond) << "the last region queued is placed first";

    // A region placed later leaves the view where the user has it.
    panel.scrollToTime (10.0, false, false);
    // Taken after the scroll, to show that the later placement changes neither position nor zoom.
    const auto zoom = panel.pixelsPerSecond;
    document->queueAraClip (&later, &modification, 60.0, 61.0, 0.0, 1.0, 1.0, false, false, nullptr, false, false, {}, -1, {});
    std::set<const void*> placed;
    document->applyAraRegionUpdates (placed, false);
    // The call reports the regions it placed, and the two from before are not among them.
    EXPECT_EQ (placed, (std::set<const void*> { &later }));
    EXPECT_NEAR (panel.pixelsPerSecond, zoom, zoom * 1.0e-3);
    EXPECT_NEAR (leftTime(), 10.0, 1.0 / panel.pixelsPerSecond);
}

} // namespace
} // namespace kaloret
