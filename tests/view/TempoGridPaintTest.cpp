/*
 * Records what the panel's background paints and picks out the tempo grid by line width: 1.8 px
 * for bars and 1 px for subdivisions. The distance between bar lines shows how many bars were
 * skipped at each zoom. Subdivisions are compared with the panel's own time grid, and must vanish
 * when its lines are 4 px apart or closer.
 */
#include "CanvasPaintFixture.h"

#include "view/TempoGridQueries.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace kaloret
{
namespace
{

using namespace viewtest;

/** The x of every vertical line of a width the background draws across the canvas. */
std::vector<float> linesOfWidth (const gui::RecordingGraphicsContext& context, float width, float height)
{
    std::vector<float> xs;
    // A line is a filled rectangle, matched by width within 0.05 px and by nearly full height,
    // which leaves out shorter marks. Sorting makes neighbours in the result neighbours on the
    // canvas.
    for (const auto& op : context.getFills())
        if (std::abs (op.bounds.getWidth() - width) < 0.05f && op.bounds.getHeight() >= height - 1.0f)
            xs.push_back (op.bounds.getCentreX());
    std::sort (xs.begin(), xs.end());
    return xs;
}

TEST (TempoGridPaint, BarLinesThinOutAndSubdivisionsGoBelowFourPixels)
{
    struct Case
    {
        float pixelsPerSecond;
        int barsPerLine;
    };

    // 120 BPM in 4/4: a bar every 2 s, so the bars lie 2 P apart.
    for (const auto& c : { Case { 2.0f, 16 }, Case { 4.0f, 8 }, Case { 8.0f, 4 }, Case { 15.0f, 2 }, Case { 25.0f, 1 } })
    {
        SCOPED_TRACE (c.pixelsPerSecond);
        PaintCanvas canvas;
        auto& panel = canvas.panel;
        panel.pixelsPerSecond = c.pixelsPerSecond;
        // Long enough for two bar lines at the smallest zoom, where they lie 32 s apart.
        panel.timelineLength = 2000.0f;
        panel.tempo = 120.0;
        panel.showTempoGrid = true;

        const auto context = canvas.record (panel.getLocalBounds(), [&] (juce::Graphics& g) { panel.paintBackground (g); });
        const auto bars = linesOfWidth (*context, 1.8f, (float) panel.getHeight());
        ASSERT_GE (bars.size(), 2u);
        EXPECT_NEAR (bars[1] - bars[0], 2.0f * c.pixelsPerSecond * (float) c.barsPerLine, 0.1f);

        const auto grid = panel.buildTimeGrid();
        ASSERT_GE (grid.gridTimes.size(), 2u);
        const float spacing = (grid.gridTimes[1] - grid.gridTimes[0]) * c.pixelsPerSecond;
        const auto subdivisions = linesOfWidth (*context, 1.0f, (float) panel.getHeight());
        if (spacing > 4.0f)
            EXPECT_FALSE (subdivisions.empty()) << spacing;
        else
            EXPECT_TRUE (subdivisions.empty()) << spacing;
    }
}

} // namespace
} // namespace kaloret
