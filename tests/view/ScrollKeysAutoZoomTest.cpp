/*
 * Presses the left and right scroll keys with vertical auto zoom switched on and checks that the
 * pitch zoom follows the view. Each key gets a fresh document, whose layout is settled before its
 * position, pitch range and zoom are recorded. After the press the view must have moved by one
 * scroll bar step, and the zoom must equal what a direct fit gives there.
 */
#include "CanvasModelSupport.h"

#include "commands/ShortcutKey.h"
#include "platform/KeyCodes.h"

#include <gtest/gtest.h>

namespace kaloret
{
namespace
{

using namespace viewtest;

TEST (ScrollKeys, WithVerticalAutoZoomOnTheSidewaysScrollFitsTheNotesOfTheNewView)
{
    for (const int key : { KeyCodes::leftKey, KeyCodes::rightKey })
    {
        SCOPED_TRACE (key == KeyCodes::leftKey ? "Scroll Left" : "Scroll Right");
        NoteDocument doc;
        auto& clip = doc.addClip (1, 3, 1.0, 2000, { { 100, 1900, 60.0f } });
        // A steep rise: every scroll step sees another band of pitches.
        for (size_t f = 0; f < clip.pitch.size(); ++f)
            clip.pitch[f] = 40.0f + 0.02f * (float) f;
        auto& panel = doc.panel;
        panel.pixelsPerSecond = 300.0f;
        panel.pixelsPerSemitone = 20.0f;
        panel.updateSize();
        panel.rebuildNoteBoxes();
        doc.document->setSize (900, 600);
        runMessageLoop (20);

        auto& viewport = doc.document->trackViewport;
        // Starting at 1500 leaves room on both sides, so neither key is stopped by an edge of the
        // canvas.
        viewport.setViewPosition (1500, viewport.getViewPositionY());
        runMessageLoop (20);
        panel.verticalAutoZoomButton.setToggleState (true, juce::dontSendNotification);
        const auto before = viewport.getViewPositionX();
        const auto rangeBefore = panel.getVisiblePitchRange();
        const double zoomBefore = panel.verticalZoomSlider.getValue();
        const double step = viewport.getHorizontalScrollBar().getSingleStepSize();

        ASSERT_TRUE (doc.document->keyPressed (ShortcutKey (key).toKeyPress()));
        // Read before the message loop runs, so the fit has to happen inside the key press itself
        // and has to use the new view position, not the old one.
        const double zoomed = panel.verticalZoomSlider.getValue();
        runMessageLoop (20);
        EXPECT_EQ (viewport.getViewPositionX() - before, (int) ((key == KeyCodes::leftKey ? -1 : 1) * step));
        EXPECT_NE (zoomed, zoomBefore);
        ASSERT_NE (panel.getVisiblePitchRange(), rangeBefore);

        // The fit of the view the key scrolled to: a second fit there changes nothing.
        panel.autoZoomVertically();
        EXPECT_EQ (zoomed, panel.verticalZoomSlider.getValue());
    }
}

} // namespace
} // namespace kaloret
