/*
 * Checks the bypassed canvas through the mouse and through painted pixels. One test double-clicks
 * a clip whose frame times were edited and reads the frame where the preview starts. The other
 * paints the same canvas twice and moves the pitch curve in between, so pixels that differ belong
 * to the curve. Bypass is switched on before the click and before the painting, because the
 * results depend on that state.
 */
#include "CanvasModelSupport.h"
#include "CanvasPaintFixture.h"

#include "engine/document/MainComponentManager.h"
#include "engine/resynthesis/RenderTrackSlot.h"
#include "gui/PixelProbe.h"
#include "model/EditModel.h"
#include "support/MemoryAudioReader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace kaloret
{
namespace
{

using namespace viewtest;

using BypassedDocument = TonePreviewDocument;

TEST (BypassedPreview, ADoubleClickStartsAtTheFrameOfTheUneditedVoice)
{
    MainComponentManager manager;
    BypassedDocument doc;
    auto& panel = doc.panel;
    auto& clip = *doc.model.noteModels.at (1);
    // A timing edit that plays the clip a quarter faster: the edited frames come earlier.
    for (auto& time : clip.frameTimes)
        time *= 0.75f;
    // The fixture laid out its boxes from the old frame times, so they are rebuilt after the edit.
    panel.rebuildNoteBoxes();
    panel.doubleClickPreviewSound = true;
    doc.document->setBypassState (true, true);

    const float time = (float) (1.0 + 500 * secondsPerFrame);
    const auto& placement = *doc.model.findPlacement (3);
    // Evenly spaced frames put this time at frame 500 of the clip, the shortened times near frame
    // 667 (500 / 0.75). If both lookups agreed here, the last check could not tell which one the
    // preview used.
    ASSERT_NE (placement.timeToFrameIndex (time), placement.timeToNearestFrame (time));

    const juce::Point<float> at (time * panel.pixelsPerSecond, (float) panel.getHeight() - 5.0f);
    doc.pointer.move (at, 0);
    doc.pointer.press (at, 0);
    doc.pointer.release (at, 30);
    doc.pointer.press (at, 100, Pointer::left, 2);
    doc.pointer.release (at, 130, Pointer::left, 2);

    ASSERT_TRUE (runUntil ([&] { return doc.document->isPreviewPlaying(); }));
    EXPECT_EQ (doc.document->previewRendering.getCurrentFrame(), placement.timeToFrameIndex (time));
}

TEST (BypassedCanvas, HidesTheActualPitchTrackInThePitchAndNotesModesWhenAsked)
{
    for (const int mode : { 0, 4 })
        for (const bool hide : { true, false })
        {
            SCOPED_TRACE (juce::String ("mode ") + juce::String (mode) + (hide ? ", hidden" : ", shown"));
            PaintCanvas canvas;
            // A voiced clip at 60 without notes: only the pitch track draws on its row.
            canvas.addClip (1, 400, 60.0f, 0.3f, {});
            canvas.place (0, 1, 0.0);
            canvas.panel.setEditMode (mode, false);
            canvas.document->setBypassState (true, true);
            ASSERT_TRUE (canvas.panel.bypassDisplay);
            canvas.document->bypassSettings.pitchModesOverlay = 0;
            canvas.document->bypassSettings.hideActualPitchTrack = hide;

            const auto withTrack = gui::PixelProbe (canvas.paint (canvas.panel.getLocalBounds()));
            // The same canvas with the clip's curve far below the probed row.
            std::fill (canvas.document->editModel.noteModels.at (1)->pitch.begin(),
                       canvas.document->editModel.noteModels.at (1)->pitch.end(), 35.0f);
            const auto without = gui::PixelProbe (canvas.paint (canvas.panel.getLocalBounds()));

            // At 0.58 px per frame, columns 50 to 199 lie over frames 86 to 343, inside the 400 of
            // the clip. Of these 150 x 9 pixels a shown track must change more than 150, over one
            // per column on average.
            int differing = 0;
            for (int x = 50; x < 200; ++x)
                for (int y = (int) pitchY (60.0f) - 4; y <= (int) pitchY (60.0f) + 4; ++y)
                    differing += gui::PixelProbe::difference (withTrack.at (x, y), without.at (x, y)) > 16 ? 1 : 0;

            if (hide)
                EXPECT_EQ (differing, 0);
            else
                EXPECT_GT (differing, 150);
        }
}

} // namespace
} // namespace kaloret
