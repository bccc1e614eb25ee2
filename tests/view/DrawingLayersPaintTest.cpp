/*
 * Paints the canvas with editing state set by hand and checks what appears, through recorded paint
 * operations or, in the harmony test, real pixels. Each test builds a ModeCanvas, writes tool,
 * pointer and note state straight into the panel or its models, and only then records, because a
 * recording holds just what was painted at that moment. Operations are picked out by exact colour,
 * and their count, bounds or path tell what was shown. Expected positions follow from 100 px per
 * second and 10 px per row, so 1 s at row 20.5 lies at (100, 205).
 */
#include "CanvasPaintFixture.h"

#include "gui/PixelProbe.h"
#include "look/BrightnessManager.h"
#include "model/EditModel.h"
#include "view/CanvasPaintConstants.h"

#include <gtest/gtest.h>

namespace kaloret
{
namespace
{

using namespace viewtest;
using Operation = gui::RecordingGraphicsContext::Operation;
using Kind = gui::RecordingGraphicsContext::Kind;
namespace pc = paintconstants;

// Matches stay in painting order, which lets a test take points[0] as the first entry of
// drawingPoints. Gradient fills are skipped, since they have no single colour to compare.
std::vector<Operation> fillsOfColour (const gui::RecordingGraphicsContext& context, juce::Colour colour)
{
    std::vector<Operation> found;
    for (const auto& op : context.getFills())
        if (! op.isGradient() && op.getColour() == colour)
            found.push_back (op);
    return found;
}

// A line can be recorded as a stroke, a filled path or a thin rectangle. All three kinds count, so
// the tests do not depend on which one a layer uses.
std::vector<Operation> linesOfColour (const gui::RecordingGraphicsContext& context, juce::Colour colour)
{
    std::vector<Operation> found;
    for (const auto& op : context.getOperations())
        if ((op.kind == Kind::drawLine || op.kind == Kind::fillPath || op.kind == Kind::fillRect) && ! op.isGradient()
            && op.getColour() == colour)
            found.push_back (op);
    return found;
}

/** A canvas with one clip of 400 frames at pitch 60 placed at 0 s, in the given mode. */
struct ModeCanvas : PaintCanvas
{
    // Clip 1 is added before placement 0 refers to it. The 5 s time line spans 500 px, which
    // bounds the pointer positions the tests choose.
    explicit ModeCanvas (int mode)
    {
        addClip (1, 400, 60.0f, 0.3f, { { 20, 380 } });
        place (0, 1, 0.0);
        panel.timelineLength = 5.0f;
        panel.setEditMode (mode, false);
        panel.currentPlacement = 0;
    }
};

TEST (PitchDrawingLayer, ThePenShowsNeitherPointsNorThePenCircle)
{
    for (const bool pen : { false, true })
    {
        SCOPED_TRACE (pen ? "pen" : "sine");
        ModeCanvas canvas (2);
        auto& panel = canvas.panel;
        // The two tools are set as opposites by hand. Without notifications no button handler
        // runs, so the panel only sees the toggle states when it paints.
        panel.editControlBar.penTool.setToggleState (pen, juce::dontSendNotification);
        panel.editControlBar.sineTool.setToggleState (! pen, juce::dontSendNotification);
        panel.drawingPoints = { { 1.0f, 20.5f, {}, 172, false } };
        panel.lastMousePosition = { 250, 300 };

        const auto context = canvas.record (panel.getLocalBounds());
        const auto points = fillsOfColour (*context, juce::Colour (pc::drawingPointColour));
        const auto circles = fillsOfColour (*context, juce::Colour (pc::penCircleColour));
        EXPECT_EQ (points.size(), pen ? 0u : 1u);
        EXPECT_EQ (circles.size(), pen ? 0u : 1u);
        if (! pen)
        {
            EXPECT_NEAR (points[0].bounds.getCentreX(), 100.0f, 0.5f);
            EXPECT_NEAR (points[0].bounds.getCentreY(), 205.0f, 0.5f);
            // The circle's lower right touches the pointer.
            EXPECT_NEAR (circles[0].bounds.getCentreX(), 250.0f - 11.0f / 2.0f + 1.0f, 0.5f);
            // For the pointer at (250, 300) the 11 px circle is centred on (245.5, 295.5), so its
            // box ends at (251, 301), one pixel past the pointer.
            EXPECT_NEAR (circles[0].bounds.getCentreY(), 300.0f - 11.0f / 2.0f + 1.0f, 0.5f);
        }
    }
}

TEST (PitchDrawingLayer, TheHoveredPointIsFilledAndHidesThePenCircle)
{
    ModeCanvas canvas (2);
    auto& panel = canvas.panel;
    // No mouse event runs here, so the hover is set up by hand: the flag in the first point, the
    // index 0 below and the pointer on that point's centre have to agree.
    panel.drawingPoints = { { 1.0f, 20.5f, {}, 172, true }, { 2.0f, 20.5f, {}, 344, false } };
    panel.hoveredDrawingPoint = 0;
    panel.lastMousePosition = { 100, 205 };

    const auto context = canvas.record (panel.getLocalBounds());
    const auto points = fillsOfColour (*context, juce::Colour (pc::drawingPointColour));
    ASSERT_EQ (points.size(), 2u);
    // The filled disc covers its whole circle; an outline leaves the middle empty.
    EXPECT_TRUE (points[0].path.contains (100.0f, 205.0f));
    // The second point at 2 s is not hovered, so its path is a ring and its centre at x 200 is
    // outside the path.
    EXPECT_FALSE (points[1].path.contains (200.0f, 205.0f));
    EXPECT_TRUE (fillsOfColour (*context, juce::Colour (pc::penCircleColour)).empty());
}

TEST (PitchDrawingLayer, NoPenCirclePastTheTimeLinesEnd)
{
    // The end lies at 5 - 0.3 = 4.7 s, which is 470 px, so x 460 and x 480 fall 10 px to either
    // side of it.
    struct Case
    {
        int x;
        bool shown;
    };

    // The time line ends at 5 s less its 0.3 s margin.
    for (const auto& c : { Case { 460, true }, Case { 480, false } })
    {
        SCOPED_TRACE (c.x);
        ModeCanvas canvas (2);
        canvas.panel.lastMousePosition = { c.x, 300 };
        const auto context = canvas.record (canvas.panel.getLocalBounds());
        EXPECT_EQ (fillsOfColour (*context, juce::Colour (pc::penCircleColour)).size(), c.shown ? 1u : 0u);
    }
}

//==============================================================================
TEST (TemporaryNoteLayer, ADrawnSpanIsShadedOverTheWholeHeightWithoutTheStartLine)
{
    ModeCanvas canvas (3);
    auto& panel = canvas.panel;
    panel.lastMousePosition = { 150, 300 };
    const auto startLine = juce::Colour (pc::temporaryNoteStartLineColour);

    {
        const auto context = canvas.record (panel.getLocalBounds());
        const auto lines = linesOfColour (*context, startLine);
        ASSERT_EQ (lines.size(), 1u) << "without a span the start line follows the pointer";
        // The tolerance of 0.6 accepts a one pixel line that covers 149 to 150 as well as one
        // centred on 150.
        EXPECT_NEAR (lines[0].bounds.getCentreX(), 149.5f, 0.6f);
    }

    // The pointer stays at x 150, inside the span from 100 to 200, so the start line can only
    // vanish because of the span itself.
    panel.temporaryNoteLeft = 100;
    panel.temporaryNoteRight = 200;
    const auto context = canvas.record (panel.getLocalBounds());
    const auto spans = fillsOfColour (*context, juce::Colour (pc::temporaryNoteSpanColour));
    ASSERT_EQ (spans.size(), 1u);
    EXPECT_EQ (spans[0].bounds, juce::Rectangle<float> (100.0f, 0.0f, 100.0f, 600.0f));
    EXPECT_TRUE (linesOfColour (*context, startLine).empty());
}

TEST (TemporaryNoteLayer, TheNoteShowsAsALightBoxWithItsHandles)
{
    ModeCanvas canvas (3);
    auto& panel = canvas.panel;
    // The model gets its segment first, then the flag is set and the box is updated, so that the
    // box can follow the new segment. The checks below read that box instead of computing pixels
    // from frames 100 to 200.
    canvas.document->editModel.noteModels.at (1)->updateTemporaryNote (100, 200);
    panel.temporaryNoteActive = true;
    panel.updateTemporaryNoteBox();
    panel.lastMousePosition = { 900, 300 };

    const auto context = canvas.record (panel.getLocalBounds());
    const auto fills = fillsOfColour (*context, juce::Colour (pc::temporaryNoteFillColour));
    ASSERT_EQ (fills.size(), 1u);
    EXPECT_NEAR (fills[0].bounds.getX(), (float) panel.temporaryNoteBox.getX() - 0.5f, 0.01f);
    EXPECT_EQ (fillsOfColour (*context, juce::Colour (pc::temporaryNoteOutlineColour)).size(), 1u);
    // The area behind the note is painted in a brightness-adjusted colour, while the fill and
    // outline above are matched unadjusted.
    EXPECT_EQ (fillsOfColour (*context, BrightnessManager::adjust (juce::Colour (pc::temporaryNoteAreaColour))).size(), 1u);
    EXPECT_EQ (linesOfColour (*context, juce::Colour (pc::temporaryNoteStartLineColour)).size(), 1u)
        << "far from the note the start line shows";

    // Only the pointer moves between the two recordings, so the missing start line is due to its
    // place over the note.
    panel.lastMousePosition = panel.temporaryNoteBox.getCentre();
    const auto near = canvas.record (panel.getLocalBounds());
    EXPECT_TRUE (linesOfColour (*near, juce::Colour (pc::temporaryNoteStartLineColour)).empty());
}

//==============================================================================
TEST (HarmonyLayer, TheStripShowsTheRowsRangesAndWithoutARowStaysEmpty)
{
    for (const int row : { 0, -1 })
    {
        SCOPED_TRACE (row);
        ModeCanvas canvas (6);
        // One row with one range from 1 s to 2 s, which covers x 100 to 200. The probes at x 150
        // are therefore inside it and the one at x 350 is outside.
        canvas.document->editModel.harmonyRows = { { { 1.0f, 2.0f } } };
        canvas.panel.harmonyRow = row;

        // The strip lies at the top of the visible area, wherever the canvas is scrolled.
        const auto probe = gui::PixelProbe (canvas.paint ({ 0, -canvas.panel.getY(), 400, 30 }));
        const auto strip = probe.at (350, 10);
        const auto inRange = probe.at (150, 10);
        const auto belowStrip = probe.at (150, 25);
        EXPECT_NE (strip, belowStrip) << "the strip covers the top 20 px";
        if (row < 0)
            EXPECT_LE (gui::PixelProbe::difference (inRange, strip), 3);
        else
        {
            // The limits leave a wide gap: a difference up to 3 counts as the same colour, and
            // only one above 40 counts as a visible range.
            EXPECT_GT (gui::PixelProbe::difference (inRange, strip), 40);
            EXPECT_GT (inRange.getRed(), inRange.getBlue());
            EXPECT_LE (gui::PixelProbe::difference (probe.at (150, 3), strip), 3) << "the range keeps 5 px from the strip's top";
        }
    }
}

} // namespace
} // namespace kaloret
