/*
 * Paints the pitch-drawing layers with the pointer at a fixed spot, once free and once with the
 * drawing snap, and checks where the pen's circle lands. The circle is told from the other
 * recorded fills by its plain colour, and exactly one must match.
 */
#include "CanvasModelSupport.h"
#include "CanvasPaintFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kaloret
{
namespace
{

using namespace viewtest;

TEST (PenCircle, TouchesThePointerAndWithTheDrawingSnapSitsOnTheRowsMiddle)
{
    for (const bool snap : { false, true })
    {
        SCOPED_TRACE (snap ? "snapped" : "free");
        PaintCanvas canvas;
        auto& panel = canvas.panel;
        canvas.addClip (1, 400, 60.0f, 0.3f, { { 20, 380 } });
        canvas.place (0, 1, 0.0);
        panel.setEditMode (2, false);
        panel.drawSnapToSemitones = snap;
        panel.rebuildNoteBoxes();

        // Between two rows' middles: 10 px per semitone, the pointer 3 px into a row.
        const juce::Point<float> at (150.0f, 10.0f * 20.0f + 3.0f);
        Pointer pointer (panel);
        pointer.move (at, 0);
        const auto context = canvas.record (panel.getLocalBounds(), [&] (juce::Graphics& g) { panel.paintPitchDrawingLayers (g); });

        std::vector<juce::Rectangle<float>> circles;
        for (const auto& op : context->getFills())
            if (! op.isGradient() && op.getColour() == juce::Colour (0xfffafafa))
                circles.push_back (op.bounds);
        ASSERT_EQ (circles.size(), 1u);

        const float c = 11.0f;
        EXPECT_NEAR (circles[0].getCentreX(), at.x - c / 2.0f + 1.0f, 0.01f);
        // Snapped, y is (20 + 0.5) * 10 = 205; free, it is 203 - 5.5 + 1 = 198.5. The snap leaves
        // x at 145.5 in both cases.
        const float centreY = snap ? (std::floor (at.y / 10.0f) + 0.5f) * 10.0f : at.y - c / 2.0f + 1.0f;
        EXPECT_NEAR (circles[0].getCentreY(), centreY, 0.01f);
    }
}

} // namespace
} // namespace kaloret
