/*
 * Feeds synthetic mouse gestures to the time bar and checks the marker, the cycle, snapping,
 * labels, painting and, in a plug-in without a host track, processing regions. A gesture changes
 * the bar's own fields at once; the document learns of it when the pending change message is
 * dispatched, which is why many tests deliver before they look at the document. At 100 pixels per
 * second, x divided by 100 is the time in seconds. One half of the bar sets the marker and the
 * other edits the cycle, and an option swaps them. The fixture's clock is shared by the gestures
 * of a test and must only move forward.
 */
#include "SyntheticMouse.h"
#include "ViewTestSupport.h"

#include "gui/PixelProbe.h"
#include "gui/RecordingGraphicsContext.h"
#include "support/RecordingHostTrack.h"
#include "view/ViewConstants.h"

#include <gtest/gtest.h>

namespace kaloret
{
namespace
{

using namespace viewtest;
namespace vc = viewconstants;

// Heights inside the upper and the lower half of the bar; by default the upper one sets the
// marker.
constexpr float markerY = 8.0f, cycleY = 26.0f;

/** A standalone document's time bar at 100 pixels per second over a 60 s time line, without
    the tempo grid and without snapping. */
struct TimeBarFixture : ::testing::Test
{
    // The flag chooses between a standalone and a plug-in document, and the derived fixture passes
    // false.
    explicit TimeBarFixture (bool standalone = true) : document (makeDocument (standalone, nullptr)) {}

    void SetUp() override
    {
        document->trackPanel.pixelsPerSecond = 100.0f;
        document->trackPanel.showTempoGrid = false;
        document->trackPanel.snapCycle = false;
        bar.setBounds (0, 0, 6000, vc::timeBarHeight);
    }

    /** Delivers the bar's change message to the document. */
    void deliver()   { bar.dispatchPendingMessages(); }

    void drawCycle (float fromX, float toX, bool shift = false)
    {
        // Moving the clock on by a second keeps this gesture well apart from the one before it.
        // The middle point adds a move between press and end.
        mouse.dragAlong ({ { fromX, cycleY }, { (fromX + toX) / 2, cycleY }, { toX, cycleY } }, time += 1000, false, shift);
        deliver();
    }

    /** The text the bar draws over its whole width. */
    juce::String paintedText()
    {
        // Nothing is rasterised: the context records the drawing calls, so the labels come back as
        // one string in drawing order, without separators.
        gui::RecordingGraphicsContext context (bar.getLocalBounds());
        juce::Graphics g (context);
        bar.paintEntireComponent (g, false);
        return context.getText();
    }

    // Members are initialised in this order: the bar refers into the document and the mouse to the
    // bar, so the document has to come first.
    std::unique_ptr<MainComponent> document;
    TimeBar& bar = document->timeBar;
    SyntheticMouse mouse { bar };
    juce::int64 time = 10'000;
};

//==============================================================================
TEST_F (TimeBarFixture, AClickInTheMarkerHalfMovesTheDocumentThere)
{
    mouse.move (300.0f, markerY, time);
    mouse.press (300.0f, markerY, time + 10);
    // The press alone files the request; the document's position follows with the message.
    EXPECT_FLOAT_EQ (bar.requestedMarker, 3.0f);
    deliver();
    EXPECT_FLOAT_EQ (document->cursorPosition.load(), 3.0f);
    // A value of -1 means that no request is waiting.
    EXPECT_FLOAT_EQ (bar.requestedMarker, -1.0f) << "the document takes the request once";
    mouse.release (300.0f, markerY, time + 20);
    EXPECT_FALSE (bar.cycleOn);
}

TEST_F (TimeBarFixture, DrawnCyclesTakeTheirRangeFromPressAndPointer)
{
    // The from and to values are pixels, start and end are seconds.
    struct Case { const char* name; float from, to, start, end; };
    // For the short drag from 300 to 305 the middle is 3.025 s, and 0.05 s to either side gives
    // 2.975 to 3.075. From 0 to 3 the middle is 0.015 s, so the start would be -0.035 s; it is
    // held at 0 and the end becomes 0.1 s.
    const Case cases[] = {
        { "to the right", 200.0f, 500.0f, 2.0f, 5.0f },
        { "to the left: the pointer starts it", 300.0f, 100.0f, 1.0f, 3.0f },
        { "left of the time line: it starts at 0", 300.0f, -50.0f, 0.0f, 3.0f },
        { "shorter than 0.1 s: 0.1 s around its middle", 300.0f, 305.0f, 2.975f, 3.075f },
        { "short at the start: it starts at 0", 0.0f, 3.0f, 0.0f, 0.1f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        bar.setCycle (-1000.0f, -1000.0f, false);
        // Without this reset a press could land on an edge of the previous case's cycle and drag
        // that edge instead of drawing.
        bar.cycleStart = bar.cycleEnd = bar.dragStart = bar.dragEnd = vc::noCycle;
        drawCycle (c.from, c.to);
        EXPECT_NEAR (bar.cycleStart, c.start, 1e-4f);
        EXPECT_NEAR (bar.cycleEnd, c.end, 1e-4f);
        EXPECT_TRUE (bar.cycleOn);
        EXPECT_TRUE (document->cycleEnabled);
        EXPECT_NEAR (document->cycleStart, c.start, 1e-4f);
        // Stopped, a new cycle brings the play position to its start.
        EXPECT_NEAR (document->cursorPosition.load(), c.start, 1e-4f);
    }
}

TEST_F (TimeBarFixture, TheEdgesStopShortOfTheOtherEdgeAndOfTheBarsEnd)
{
    bar.setCycle (2.0f, 5.0f, true);

    // The start edge follows to 4.8 s, then stops 0.1 s before the end.
    mouse.dragAlong ({ { 200.0f, cycleY }, { 480.0f, cycleY }, { 495.0f, cycleY } }, time);
    // At 495 only 0.05 s would be left, so that move is not taken and the edge keeps its last
    // valid place.
    EXPECT_FLOAT_EQ (bar.cycleStart, 4.8f);
    EXPECT_FLOAT_EQ (bar.cycleEnd, 5.0f);

    // The end edge stops at the bar's end.
    mouse.dragAlong ({ { 500.0f, cycleY }, { 3000.0f, cycleY }, { 90000.0f, cycleY } }, time += 1000);
    // 90000 px would be 900 s; the bar is 6000 px wide, which limits the edge to 60 s.
    EXPECT_FLOAT_EQ (bar.cycleEnd, bar.getWidth() / 100.0f);
    EXPECT_LT (bar.cycleEnd, 900.0f);

    // Moving keeps the length.
    bar.setCycle (2.0f, 5.0f, true);
    // The press is 1 s inside the cycle, away from both edges, so the whole range moves by 100 px,
    // or 1 s.
    mouse.dragAlong ({ { 300.0f, cycleY }, { 400.0f, cycleY } }, time += 1000);
    EXPECT_FLOAT_EQ (bar.cycleStart, 3.0f);
    EXPECT_FLOAT_EQ (bar.cycleEnd, 6.0f);

    // ... and stops at the time line's start.
    mouse.dragAlong ({ { 400.0f, cycleY }, { 0.0f, cycleY } }, time += 1000);
    // Going 4 s left would put the start at -1 s. The range then stays where it was, at 3 s,
    // rather than sliding on to 0.
    EXPECT_FLOAT_EQ (bar.cycleStart, 3.0f);
}

TEST_F (TimeBarFixture, RightClickRemovesTheCycleAndDoubleClickInsideTogglesIt)
{
    bar.setCycle (2.0f, 5.0f, true);
    deliver();

    mouse.doubleClick (300.0f, cycleY, time);
    deliver();
    // Switching off keeps the range, so the next double click brings the same cycle back.
    EXPECT_FALSE (bar.cycleOn);
    EXPECT_FALSE (document->cycleEnabled);
    EXPECT_FLOAT_EQ (bar.cycleStart, 2.0f) << "the first click of a double click changes no range";

    mouse.doubleClick (300.0f, cycleY, time += 1000);
    deliver();
    EXPECT_TRUE (bar.cycleOn);

    // Outside the cycle a double click toggles nothing.
    mouse.doubleClick (100.0f, cycleY, time += 1000);
    EXPECT_TRUE (bar.cycleOn);

    // The last argument makes this a press of the right button, which clears the range as well as
    // the switch.
    mouse.press (300.0f, cycleY, time += 1000, true);
    mouse.release (300.0f, cycleY, time + 10);
    deliver();
    EXPECT_FALSE (bar.cycleOn);
    EXPECT_FLOAT_EQ (bar.cycleStart, vc::noCycle);
    EXPECT_FLOAT_EQ (bar.dragEnd, vc::noCycle);
    EXPECT_FALSE (document->cycleEnabled);
}

TEST_F (TimeBarFixture, AClickInTheCycleHalfWithoutACycleLeavesItOff)
{
    mouse.move (300.0f, cycleY, time);
    mouse.press (300.0f, cycleY, time + 10);
    // A press and release without a drag draws nothing, whereas a drag of even a few pixels is
    // widened to 0.1 s.
    mouse.release (300.0f, cycleY, time + 20);
    deliver();
    EXPECT_FALSE (bar.cycleOn);
    EXPECT_FLOAT_EQ (bar.cycleStart, vc::noCycle);
    EXPECT_FALSE (document->cycleEnabled);

    // With a cycle, a click outside it draws none either.
    bar.setCycle (2.0f, 5.0f, false);
    mouse.press (800.0f, cycleY, time += 1000);
    mouse.release (800.0f, cycleY, time + 10);
    EXPECT_FALSE (bar.cycleOn);
    EXPECT_FLOAT_EQ (bar.cycleStart, 2.0f);
}

TEST_F (TimeBarFixture, WithTheCycleAboveTheHalvesAndTheLabelRowSwap)
{
    const auto lowestGlyphTop = [this]
    {
        gui::RecordingGraphicsContext context (bar.getLocalBounds());
        juce::Graphics g (context);
        bar.paintEntireComponent (g, false);
        // Larger than any y in the bar, so the first glyph replaces it; the result is the smallest
        // top edge among the glyphs.
        float top = 1000.0f;
        for (const auto& op : context.getOperations (gui::RecordingGraphicsContext::Kind::drawGlyph))
            top = std::min (top, op.bounds.getY());
        return top;
    };

    const auto belowTop = lowestGlyphTop();
    EXPECT_LT (belowTop, 17.0f) << "the labels sit in the upper half";

    // No repaint request is needed, since the next recording paints the whole bar afresh.
    document->cycleAboveTimeRuler = true;
    const auto aboveTop = lowestGlyphTop();
    EXPECT_GE (aboveTop, 16.0f) << "the labels move to the lower half";

    EXPECT_TRUE (bar.isInCycleHalf (8));
    EXPECT_FALSE (bar.isInCycleHalf (26));

    // The lower half now sets the marker, at the height that drew cycles before the swap.
    mouse.move (300.0f, 26.0f, time);
    mouse.press (300.0f, 26.0f, time + 10);
    EXPECT_FLOAT_EQ (bar.requestedMarker, 3.0f);
    mouse.release (300.0f, 26.0f, time + 20);
    deliver();

    mouse.dragAlong ({ { 200.0f, 8.0f }, { 400.0f, 8.0f } }, time += 1000);
    EXPECT_TRUE (bar.cycleOn);
    EXPECT_FLOAT_EQ (bar.cycleStart, 2.0f);
}

TEST_F (TimeBarFixture, SnappingPutsTheEndsOnLinesAndDropsACycleOfOneLine)
{
    document->trackPanel.snapCycle = true;
    // With the tempo grid off the lines are whole seconds: 1.2 s goes to 1 and 1.8 s to 2.
    drawCycle (120.0f, 180.0f);
    EXPECT_FLOAT_EQ (bar.cycleStart, 1.0f);
    EXPECT_FLOAT_EQ (bar.cycleEnd, 2.0f);

    // Both ends on the 3 s line: no change.
    drawCycle (310.0f, 330.0f);
    EXPECT_FLOAT_EQ (bar.cycleStart, 1.0f);
    EXPECT_FLOAT_EQ (bar.cycleEnd, 2.0f);

    // Shift turns snapping off for the gesture.
    drawCycle (310.0f, 330.0f, true);
    EXPECT_FLOAT_EQ (bar.cycleStart, 3.1f);
    EXPECT_FLOAT_EQ (bar.cycleEnd, 3.3f);
}

TEST_F (TimeBarFixture, SnappingToTheTempoGridUsesItsLines)
{
    auto& panel = document->trackPanel;
    panel.showTempoGrid = true;
    panel.tempo = 120.0;
    panel.gridType = 1;
    // Lines are 0.5 s apart at 120 BPM: 1.3 s is 0.2 s from 1.5 and 0.3 s from 1.0.
    EXPECT_FLOAT_EQ (bar.snapToGrid (1.3f), 1.5f);
    EXPECT_FLOAT_EQ (bar.snapToGrid (-4.0f), 0.0f) << "before the first line its first line";
    EXPECT_FLOAT_EQ (bar.snapToGrid (10000.0f), panel.buildTimeGrid().gridTimes.back());

    // Both ends are nearest to 1.0, so the end is pushed on to the next line. A cycle being drawn
    // onto one line is dropped instead.
    bar.setCycle (1.1f, 1.2f, true);
    bar.snapCycleToGrid();
    EXPECT_FLOAT_EQ (bar.cycleStart, 1.0f);
    EXPECT_FLOAT_EQ (bar.cycleEnd, 1.5f) << "one line apart at least";
}

TEST_F (TimeBarFixture, ACycleJustAheadOfARunningPositionLeavesItPlaying)
{
    // The cycle of each case is one second long, from start to start + 1.
    struct Case { const char* name; bool playing; float position, start; bool moves; };
    // A running position 2 s ahead of the cycle will soon enter it and is left alone; one 9 s
    // ahead is not waited for. A position past the cycle's end, such as 5 s against 3 to 4, has to
    // jump back. The host in the last case gets no such grace.
    const Case cases[] = {
        { "stopped", false, 1.0f, 3.0f, true },
        { "playing, 2 s ahead", true, 1.0f, 3.0f, false },
        { "playing, 9 s ahead", true, 1.0f, 10.0f, true },
        { "playing, behind", true, 5.0f, 3.0f, true },
        { "inside", false, 3.5f, 3.0f, false },
        { "playing under Digital Performer, 2 s ahead", true, 1.0f, 3.0f, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The case's name selects the host, so rewording that name changes what is tested.
        document->hostKind = juce::String (c.name).contains ("Digital Performer") ? HostKind::digitalPerformer : HostKind::unknown;
        document->playing = c.playing ? 1 : 0;
        document->cursorPosition = c.position;
        bar.requestedMarker = -1.0f;
        bar.keepMarkerInCycle (c.start, c.start + 1.0f);
        // A request of 0 or later means that the bar wants the position moved.
        EXPECT_EQ (bar.requestedMarker >= 0.0f, c.moves);
    }
    // The document is left stopped before the fixture destroys it.
    document->playing = 0;
}

TEST_F (TimeBarFixture, ATransportRequestOfTheCanvasBecomesTheCycleAndTheMarker)
{
    auto& panel = document->trackPanel;
    panel.hoverRange = { 2.0f, 4.0f };
    panel.markerRequestTime = 1.5f;
    // The synchronous message lets the bar take the request at once; the deliver after it passes
    // the result on to the document.
    panel.transportRequestBroadcaster.sendSynchronousChangeMessage();
    deliver();
    EXPECT_TRUE (bar.cycleOn);
    EXPECT_FLOAT_EQ (bar.cycleStart, 2.0f);
    EXPECT_FLOAT_EQ (bar.cycleEnd, 4.0f);
    // Both fields return to -1, so the same request cannot be taken twice.
    EXPECT_FLOAT_EQ (panel.hoverRange.first, -1.0f);
    EXPECT_FLOAT_EQ (panel.markerRequestTime, -1.0f);
    // The requested marker wins over the rule that a new cycle brings a stopped position to its
    // start, here 2 s.
    EXPECT_FLOAT_EQ (document->cursorPosition.load(), 1.5f);
}

TEST_F (TimeBarFixture, LabelsAreSecondsWithoutTheGridAndThinnedBarsWithIt)
{
    auto& panel = document->trackPanel;
    panel.pixelsPerSecond = 30.0f;
    bar.setBounds (0, 0, 1800, vc::timeBarHeight);
    // The labels are 5 s, or 150 px, apart: 00:00, 00:05, 00:10 and 00:15 run together.
    EXPECT_TRUE (paintedText().startsWith ("00:0000:0500:1000:15")) << paintedText();

    panel.showTempoGrid = true;
    panel.tempo = 120.0;
    // 2 s bars: 60 px apart, every bar is numbered.
    EXPECT_TRUE (paintedText().startsWith ("1.12.13.1")) << paintedText();
    // 30 px apart: every second bar.
    panel.pixelsPerSecond = 15.0f;
    EXPECT_TRUE (paintedText().startsWith ("1.13.15.1")) << paintedText();
    // Far apart, the beats are numbered too.
    panel.pixelsPerSecond = 100.0f;
    // The string reads 1.2, 1.3, 1.4, 2.2, 2.3: the beats are drawn as a run of their own, without
    // the first beat of each bar.
    EXPECT_TRUE (paintedText().startsWith ("1.21.31.42.22.3")) << paintedText();
}

TEST_F (TimeBarFixture, WhileTheCycleButtonIsDisabledTheCycleHalfEditsNothing)
{
    document->cycleButtonEnabled = false;
    drawCycle (200.0f, 500.0f);
    EXPECT_FALSE (bar.cycleOn);
    EXPECT_FLOAT_EQ (bar.cycleStart, vc::noCycle);

    // The disabled button blocks the mouse only; a cycle set from code still takes effect.
    bar.setCycle (2.0f, 5.0f, true);
    mouse.doubleClick (300.0f, cycleY, time += 1000);
    EXPECT_TRUE (bar.cycleOn);
    bar.snapCycleToGrid();
    EXPECT_FLOAT_EQ (bar.cycleStart, 2.0f);
}

TEST_F (TimeBarFixture, HoverTellsTheCanvasAndNamesTheHalf)
{
    auto& panel = document->trackPanel;
    bar.setCycle (2.0f, 5.0f, true);

    mouse.move (700.0f, cycleY, time);
    // The part is 1 in the cycle half outside the cycle, 2 inside it, 3 at its start edge and 4 at
    // its end edge.
    EXPECT_EQ (bar.hoverPart, 1);
    EXPECT_FLOAT_EQ (panel.hoverTime, 7.0f) << "outside the cycle the canvas shows the time";
    EXPECT_EQ (bar.getTooltip(), "Cycle Area");

    // The edges are at 200 and 500 px, so a pointer 3 px inside still counts as on the edge.
    for (const auto& [x, part] : { std::pair { 300.0f, 2 }, { 203.0f, 3 }, { 497.0f, 4 } })
    {
        mouse.move (x, cycleY, time += 10);
        EXPECT_EQ (bar.hoverPart, part) << x;
    }

    mouse.move (300.0f, markerY, time += 10);
    // Leaving the cycle half takes the time off the canvas again.
    EXPECT_FLOAT_EQ (panel.hoverTime, -1.0f);
    EXPECT_EQ (bar.getTooltip(), "Time Bar (Left-Click sets Marker)");

    // While a range is dragged the canvas shades outside it.
    mouse.move (800.0f, cycleY, time += 10);
    mouse.press (800.0f, cycleY, time += 10);
    mouse.drag (900.0f, cycleY, time += 10);
    EXPECT_EQ (panel.hoverRange, std::make_pair (8.0f, 9.0f));
    mouse.release (900.0f, cycleY, time += 10);
    EXPECT_FLOAT_EQ (panel.hoverRange.first, -1.0f);
}

TEST_F (TimeBarFixture, TheCycleIsDrawnTallWhenOnAndThinWhenOff)
{
    const auto cycleRows = [this]
    {
        // Column 350 is inside the cycle of 200 to 500 px; a row counts when it differs clearly
        // from the same row outside.
        const auto probe = gui::PixelProbe::ofPainting (bar);
        // Column 150 lies between the labels and lines, outside the cycle.
        int rows = 0;
        for (int y = 18; y < 34; ++y)
            rows += gui::PixelProbe::difference (probe.at (350, y), probe.at (150, y)) > 10 ? 1 : 0;
        return rows;
    };

    bar.setCycle (2.0f, 5.0f, true);
    EXPECT_GE (cycleRows(), 11);
    bar.setCycle (2.0f, 5.0f, false);
    const auto thin = cycleRows();
    EXPECT_GE (thin, 2);
    EXPECT_LE (thin, 4);
}

TEST_F (TimeBarFixture, TheWheelScrollsTheTimeLineSideways)
{
    auto& viewport = document->trackViewport;
    // Starts at the left end, so that any sideways scroll shows as a positive x.
    viewport.setViewPosition (0, viewport.getViewPositionY());
    const auto y = viewport.getViewPositionY();
    // Only the vertical wheel delta is set, yet the view moves in x and keeps its y.
    mouse.wheel (300.0f, markerY, 0.0f, -0.5f, time);
    EXPECT_GT (viewport.getViewPositionX(), 0);
    EXPECT_EQ (viewport.getViewPositionY(), y);
}

TEST (HostTrackTimeBar, TheHostMovesWhenItDrivesTheTransport)
{
    // Declared before the document, which holds a plain pointer to it, so it is destroyed after
    // it.
    testsignals::RecordingHostTrack host;
    auto document = makeDocument (false, nullptr);
    auto& bar = document->timeBar;
    document->trackPanel.pixelsPerSecond = 100.0f;
    bar.setSize (6000, vc::timeBarHeight);
    SyntheticMouse mouse (bar);

    // Without a host track nothing moves while the host drives the transport.
    mouse.press (300.0f, markerY, 1000);
    mouse.release (300.0f, markerY, 1010);
    bar.dispatchPendingMessages();
    EXPECT_FLOAT_EQ (document->cursorPosition.load(), 0.0f);

    document->hostTrack = &host;
    mouse.press (400.0f, markerY, 2000);
    mouse.release (400.0f, markerY, 2010);
    bar.dispatchPendingMessages();
    ASSERT_EQ (host.positionRequests.size(), 1u);
    EXPECT_DOUBLE_EQ (host.positionRequests[0], 4.0);

    // Under REAPER a playing host stops, moves and starts again.
    document->hostKind = HostKind::reaper;
    document->playing = 1;
    mouse.press (500.0f, markerY, 3000);
    bar.dispatchPendingMessages();
    // The order matters: the stop comes first, then the start, with the new position requested as
    // well. All of it happens on the press, before the button is released.
    EXPECT_EQ (host.playbackRequests, (std::vector<bool> { false, true }));
    EXPECT_DOUBLE_EQ (host.positionRequests.back(), 5.0);
    mouse.release (500.0f, markerY, 3010);

    // A double click asks a stopped host to start.
    document->playing = 0;
    host.playbackRequests.clear();
    mouse.doubleClick (600.0f, markerY, 4000);
    // The request to start arrives without dispatching messages.
    EXPECT_EQ (host.playbackRequests, (std::vector<bool> { true }));

    // Host-track documents draw cycles.
    mouse.dragAlong ({ { 200.0f, cycleY }, { 300.0f, cycleY } }, 5000);
    EXPECT_TRUE (bar.cycleOn);
    document->hostTrack = nullptr;
}

//==============================================================================
struct PluginTimeBarFixture : TimeBarFixture
{
    PluginTimeBarFixture() : TimeBarFixture (false) {}
};

TEST_F (PluginTimeBarFixture, WithoutAHostTrackTheBarEditsProcessingRegions)
{
    addPlacementEndingAt (*document, 0, 20.0);
    document->setProcessingRegions ({ 0.0f, 10.0f });
    // A right click at 3 s cuts a gap of 0.1 s around it, splitting 0 to 10 s into 0 to 2.95 and
    // 3.05 to 10.
    mouse.press (300.0f, cycleY, time, true);
    mouse.release (300.0f, cycleY, time + 10);

    const auto regions = document->getWorkingProcessingRegions();
    ASSERT_EQ (regions.size(), 2u);
    EXPECT_NEAR (regions[0].second, 2.95f, 1e-5f);
    EXPECT_NEAR (regions[1].first, 3.05f, 1e-5f);
    EXPECT_FALSE (bar.cycleOn) << "no cycle in a plug-in without a host track";

    // The gaps between regions are shaded.
    const auto probe = gui::PixelProbe::ofPainting (bar);
    EXPECT_GT (gui::PixelProbe::difference (probe.at (250, 10), probe.at (300, 10)), 5) << "inside a region against the gap";
    EXPECT_GT (gui::PixelProbe::difference (probe.at (250, 10), probe.at (1500, 10)), 5) << "inside a region against after the last";

    // The end edge of the first region follows a drag.
    mouse.dragAlong ({ { 295.0f, markerY }, { 200.0f, markerY } }, time += 1000);
    EXPECT_NEAR (document->getWorkingProcessingRegions()[0].second, 2.0f, 1e-5f);
}

} // namespace
} // namespace kaloret
