/*
 * Schedules sound previews of note placements, directly or by simulated clicks, and follows them
 * through their two states. A scheduled preview is first pending, and becomes active only when the
 * message loop has run. The tests therefore check pending right after the call, then turn the loop
 * until the preview is active. A reset, a stale token or the end of the document must each keep a
 * pending start from playing.
 */
#include "CanvasModelSupport.h"

#include "engine/resynthesis/RenderTrackSlot.h"
#include "model/EditModel.h"
#include "support/MemoryAudioReader.h"
#include "view/HandleDrag.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace kaloret
{
namespace
{

using namespace viewtest;

/** A document with two placements of a voiced clip, each with a render slot over a tone. */
struct PreviewableDocument : EditingDocument
{
    // Adds placement 5 next to placement 3 and gives both a render slot. The boxes are rebuilt
    // last so that they include the new placement.
    PreviewableDocument()
    {
        addPlacement (1, 5, 20.0, 0.0, 2000 * secondsPerFrame);
        for (const int id : { 3, 5 })
            document->renderSlots[id] = std::make_unique<RenderTrackSlot> (4096, 256, 44100.0, &reader, true);
        panel.rebuildNoteBoxes();
    }

    // Members of this struct are destroyed before the base, so reader goes while the document
    // still has slots pointing to it. The preview is therefore reset here, before either is taken
    // down.
    ~PreviewableDocument()
    {
        document->resetPreviewState (false, true);
    }

    test::MemoryAudioReader reader { previewTone(), 44100.0 };
};

TEST (DelayedPreview, StartsLater)
{
    PreviewableDocument doc;
    auto& document = *doc.document;
    document.schedulePreview (3, 100, 100, 300, false, true, false);
    // The loop has not run yet, so the preview can only be pending.
    EXPECT_TRUE (document.previewPending.load());
    EXPECT_FALSE (document.previewActive.load());
    // A second schedule while the first is pending is ignored.
    document.schedulePreview (5, 100, 100, 300, true, true, false);

    EXPECT_TRUE (runUntil ([&] { return document.previewActive.load(); }));
    // Placement 3 and not 5: the second call asked for an immediate start, yet it did not replace
    // the pending one.
    EXPECT_EQ (document.previewPlacement.load(), 3);
    EXPECT_FALSE (document.previewPending.load());
}

TEST (DelayedPreview, AResetCancelsAStartAlreadyPosted)
{
    struct Case
    {
        const char* what;
        bool immediate;
    };

    for (const auto& c : { Case { "delayed", false }, Case { "immediate, already posted", true } })
    {
        SCOPED_TRACE (c.what);
        PreviewableDocument doc;
        auto& document = *doc.document;
        document.schedulePreview (3, 100, 100, 300, c.immediate, true, false);
        document.resetPreviewState (false, false);
        // Turns the loop long enough for a start that survived the reset to show itself. Nothing
        // else would reveal it, since a start needs the loop.
        runMessageLoop (450);
        EXPECT_FALSE (document.previewActive.load());
        EXPECT_EQ (document.previewPlacement.load(), -1);
    }

    // A start posted before a reset arrives after a new schedule: only the new one runs.
    PreviewableDocument doc;
    auto& document = *doc.document;
    document.schedulePreview (3, 100, 100, 300, false, true, false);
    // The token identifies one schedule. It is read before the reset so that it can be handed in
    // later, as a message already on its way would do.
    const auto stale = document.previewStartToken.load();
    document.resetPreviewState (false, false);
    document.schedulePreview (5, 100, 100, 300, false, true, false);
    // Called directly to play the late message for placement 3. Its token is out of date, so the
    // pending start of placement 5 stays as it is.
    document.startScheduledPreview (stale, 3, 100, 100, 300, true);
    EXPECT_FALSE (document.previewActive.load());
    EXPECT_TRUE (document.previewPending.load());

    EXPECT_TRUE (runUntil ([&] { return document.previewActive.load(); }));
    EXPECT_EQ (document.previewPlacement.load(), 5);
}

// Both kinds of start are scheduled, and each document goes at the end of its block before the
// loop has run. The test passes if the loop then gets through without reaching a destroyed
// document.
TEST (DelayedPreview, AStartWhoseDocumentIsGoneDoesNothing)
{
    {
        PreviewableDocument doc;
        doc.document->schedulePreview (3, 100, 100, 300, false, true, false);
    }
    {
        PreviewableDocument doc;
        doc.document->schedulePreview (3, 100, 100, 300, true, true, false);
    }
    runMessageLoop (450);
    SUCCEED();
}

TEST (DelayedPreview, ThePreviewSoundButtonPlaysTheHoveredNoteAtOnce)
{
    PreviewableDocument doc;
    doc.document->previewRangeSettings.previewMode = 0;
    doc.hoverHandle (1, HandleDrag::previewButton);
    ASSERT_EQ (doc.panel.hoveredHandle, HandleDrag::previewButton);
    doc.pointer.press (doc.lastPosition(), 0);
    // The press only schedules the preview. The panel already knows which placement and box it is
    // for, while the sound waits for the loop.
    EXPECT_TRUE (doc.document->previewPending.load());
    EXPECT_EQ (doc.panel.previewPlacementId, 3);
    EXPECT_EQ (doc.panel.previewFirstBox, 1);
    EXPECT_TRUE (runUntil ([&] { return doc.document->previewActive.load(); }));
    EXPECT_EQ (doc.document->previewPlacement.load(), 3);

    // Letting go ends a preview that does not keep on mouse-up.
    doc.pointer.release (doc.lastPosition(), 40);
    // Checked without running the loop, so the release has to stop the preview within the call
    // itself.
    EXPECT_FALSE (doc.document->previewActive.load());
    EXPECT_EQ (doc.panel.previewPlacementId, -1);
}

TEST (DoubleClickOnEmptySpace, PreviewsFromThereOrSetsThePlayMarker)
{
    PreviewableDocument doc;
    auto& panel = doc.panel;
    // Below the notes' zones, at the time of the second note.
    const float time = (float) (1.0 + 500 * secondsPerFrame);
    const juce::Point<float> at (time * panel.pixelsPerSecond, doc.centreOf (1).y + 200.0f);
    // The second press comes 100 ms after the first and carries a click count of 2. Calls are 1000
    // ms apart, so that clicks of different calls do not join.
    const auto doubleClick = [&] (juce::int64 ms)
    {
        doc.pointer.move (at, ms);
        doc.pointer.press (at, ms);
        doc.pointer.release (at, ms + 30);
        doc.pointer.press (at, ms + 100, Pointer::left, 2);
        doc.pointer.release (at, ms + 130, Pointer::left, 2);
    };

    panel.doubleClickPreviewSound = false;
    doubleClick (0);
    // With the option off, the double-click asks for the play marker at the clicked time and
    // schedules no preview.
    EXPECT_NEAR (panel.markerRequestTime, time, 1.0e-4);
    EXPECT_FALSE (doc.document->previewPending.load());

    panel.doubleClickPreviewSound = true;
    doubleClick (1000);
    EXPECT_TRUE (doc.document->previewPending.load());
    EXPECT_TRUE (doc.document->previewKeepOnMouseUp);
    EXPECT_EQ (panel.previewPlacementId, 3);
    // From the second note to the placement's end.
    EXPECT_EQ (panel.previewFirstBox, 1);
    EXPECT_EQ (panel.previewLastBox, 2);
    EXPECT_TRUE (runUntil ([&] { return doc.document->previewActive.load(); }));
    EXPECT_EQ (doc.document->previewPlacement.load(), 3);

    // It keeps playing after the release; the next double-click stops it.
    doubleClick (2000);
    // No loop run in between, so the double-click stops the preview directly and does not start
    // another.
    EXPECT_FALSE (doc.document->previewActive.load());
}

} // namespace
} // namespace kaloret
