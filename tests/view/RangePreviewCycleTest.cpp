/*
 * Checks that drawing a cycle on the time bar during a preview moves the preview's range to the
 * cycle, but only if that preview is limited to a range. Each pass starts a preview with a
 * double-click, sets the limit flag, draws the cycle and compares the range in frames.
 */
#include "CanvasModelSupport.h"
#include "SyntheticMouse.h"

#include "engine/document/MainComponentManager.h"
#include "engine/resynthesis/RenderTrackSlot.h"
#include "model/EditModel.h"
#include "support/MemoryAudioReader.h"
#include "view/ViewConstants.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace kaloret
{
namespace
{

using namespace viewtest;

using PreviewDocument = TonePreviewDocument;

TEST (RangePreview, ANewCycleOnTheTimeBarRestartsAPreviewLimitedToARange)
{
    for (const bool limited : { true, false })
    {
        SCOPED_TRACE (limited ? "limited to a range" : "not limited");
        MainComponentManager manager;
        PreviewDocument doc;
        auto& panel = doc.panel;
        auto& document = *doc.document;
        panel.doubleClickPreviewSound = true;

        // A double-click on empty space at 2.5 s previews from there.
        const juce::Point<float> at (2.5f * panel.pixelsPerSecond, (float) panel.getHeight() - 5.0f);
        doc.pointer.move (at, 0);
        doc.pointer.press (at, 0);
        doc.pointer.release (at, 30);
        doc.pointer.press (at, 100, Pointer::left, 2);
        doc.pointer.release (at, 130, Pointer::left, 2);
        ASSERT_TRUE (runUntil ([&] { return document.isPreviewPlaying(); }));
        // Set by hand so that both passes share the same gestures and differ in this flag alone.
        // The range is noted before the cycle is drawn, as the unlimited pass has to find it
        // unchanged.
        document.rangePreviewRunning = limited;
        const int startBefore = document.previewRangeStart, endBefore = document.previewRangeEnd;

        // A cycle from 2 s to 4 s drawn on the time bar.
        auto& bar = document.timeBar;
        panel.showTempoGrid = false;
        panel.snapCycle = false;
        bar.setBounds (0, 0, 6000, viewconstants::timeBarHeight);
        SyntheticMouse mouse (bar);
        const float y = 26.0f;
        mouse.dragAlong ({ { 2.0f * panel.pixelsPerSecond, y }, { 3.0f * panel.pixelsPerSecond, y }, { 4.0f * panel.pixelsPerSecond, y } },
                         1000);
        // The document takes over the drawn cycle only once the bar's messages are dispatched.
        bar.dispatchPendingMessages();
        ASSERT_TRUE (document.cycleEnabled);
        ASSERT_NEAR (document.cycleStart, 2.0f, 1.0e-3f);
        ASSERT_NEAR (document.cycleEnd, 4.0f, 1.0e-3f);

        const auto& placement = *doc.model.findPlacement (3);
        if (limited)
        {
            EXPECT_TRUE (document.previewRangeSet);
            // The cycle is in seconds while the preview range is in frames of the previewed
            // placement, so the expected ends go through that placement's own conversion.
            EXPECT_EQ (document.previewRangeStart, placement.timeToNearestFrame (document.cycleStart));
            EXPECT_EQ (document.previewRangeEnd, placement.timeToNearestFrame (document.cycleEnd));
        }
        else
        {
            EXPECT_EQ (document.previewRangeStart, startBefore);
            EXPECT_EQ (document.previewRangeEnd, endBefore);
        }
    }
}

} // namespace
} // namespace kaloret
