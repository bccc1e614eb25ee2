#include "view/CanvasCoordinates.h"
#include "view/ViewConstants.h"
#include "view/ZoomMath.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kaloret
{
namespace
{

namespace vc = viewconstants;

//==============================================================================
TEST (CanvasCoordinates, PitchesSitAtTheirRowCentresAndScrollingUsesTheLowerEdge)
{
    struct Case
    {
        double pitch, pixelsPerSemitone, centreY, lowerEdgeY;
    };

    // A canvas 60 rows high: pitch 89's row is the top one, pitch 30's the bottom one.
    const Case cases[] = {
        { 89.0, 10.0, 5.0, 10.0 },
        { 30.0, 10.0, 595.0, 600.0 },
        { 60.0, 10.0, 295.0, 300.0 },
        { 60.5, 10.0, 290.0, 295.0 },
        { 69.0, 35.0, 717.5, 735.0 },
        { 90.0, 35.0, -17.5, 0.0 },
    };

    for (const auto& c : cases)
    {
        const double height = vc::pitchSpan * c.pixelsPerSemitone;
        SCOPED_TRACE (c.pitch);
        EXPECT_DOUBLE_EQ (CanvasCoordinates::pitchToY (c.pitch, c.pixelsPerSemitone, height), c.centreY);
        EXPECT_DOUBLE_EQ (CanvasCoordinates::yToPitch (c.centreY, c.pixelsPerSemitone, height), c.pitch);
        EXPECT_DOUBLE_EQ (CanvasCoordinates::rowLowerEdgeY (c.pitch, c.pixelsPerSemitone), c.lowerEdgeY);
        // The lower edge lies half a row below the centre.
        EXPECT_DOUBLE_EQ (c.lowerEdgeY - c.centreY, c.pixelsPerSemitone * 0.5);
    }
}

TEST (CanvasCoordinates, TimesAndVisibleRanges)
{
    EXPECT_DOUBLE_EQ (CanvasCoordinates::timeToX (2.5, 300.0), 750.0);
    EXPECT_DOUBLE_EQ (CanvasCoordinates::xToTime (750.0, 300.0), 2.5);
    EXPECT_DOUBLE_EQ (CanvasCoordinates::xToTime (750.0, 0.0), 0.0);

    const auto times = CanvasCoordinates::visibleTimeRange (-600, 900, 300.0);
    EXPECT_DOUBLE_EQ (times.start, 2.0);
    EXPECT_DOUBLE_EQ (times.end, 5.0);

    // Scrolled down by 10 rows of 35 pixels, 20 rows visible: pitches 80 down to 60.
    const auto pitches = CanvasCoordinates::visiblePitchRange (-350, 700, 35.0);
    EXPECT_DOUBLE_EQ (pitches.start, 80.0);
    EXPECT_DOUBLE_EQ (pitches.end, 60.0);
}

//==============================================================================
TEST (ZoomMath, TimelineLength)
{
    struct Case
    {
        double latestEnd;
        float length;
    };

    const Case cases[] = {
        { 0.0, 60.0f },
        { 100.0, 105.3f },
        { 20.0, 22.3f },
        { 50.0, 55.3f },    // a tenth reaches the 5 s limit
        { 200.0, 205.3f },
        { 1.0, 1.4f },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (ZoomMath::timelineLengthFor (c.latestEnd), c.length, 1.0e-4f) << c.latestEnd;
}

TEST (ZoomMath, TheSmallestScalesStayPositiveAndBelowTheLargest)
{
    struct Case
    {
        int viewportWidth;
        float timelineLength, minimum;
    };

    const Case cases[] = {
        { 1010, 60.0f, 1000.0f / 60.0f },
        { 610, 60.0f, 10.0f },
        { 10, 60.0f, vc::minimumScaleFloor },   // nothing left beside the scroll bar
        { 4, 60.0f, vc::minimumScaleFloor },    // narrower than the scroll bar
        { 0, 60.0f, vc::minimumScaleFloor },    // not laid out yet
        { 2010, 1.4f, vc::maxPixelsPerSecond }, // a short time line in a wide viewport
    };

    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (ZoomMath::minimumPixelsPerSecond (c.viewportWidth, c.timelineLength), c.minimum) << c.viewportWidth;

    EXPECT_FLOAT_EQ (ZoomMath::minimumPixelsPerSemitone (600), 10.0f);
    EXPECT_FLOAT_EQ (ZoomMath::minimumPixelsPerSemitone (0), vc::minimumScaleFloor);
    EXPECT_FLOAT_EQ (ZoomMath::minimumPixelsPerSemitone (9000), vc::maxPixelsPerSemitone);
}

TEST (ZoomMath, SliderMappingsAndTheirInverses)
{
    struct Case
    {
        double slider;
        float pixelsPerSecond, pixelsPerSemitone;
    };

    // Minimum 50 px/s and 16 px per semitone.
    const Case cases[] = {
        { 0.0, 50.0f, 16.0f },
        { 250.0, 50.0f + 950.0f / 16.0f, 42.0f },
        { 500.0, 50.0f + 950.0f / 4.0f, 68.0f },
        { 1000.0, 1000.0f, 120.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.slider);
        EXPECT_FLOAT_EQ (ZoomMath::pixelsPerSecondFor (c.slider, 50.0f, 1000.0f), c.pixelsPerSecond);
        EXPECT_NEAR (ZoomMath::horizontalSliderFor (c.pixelsPerSecond, 50.0f, 1000.0f), c.slider, 1.0e-3);
        EXPECT_FLOAT_EQ (ZoomMath::pixelsPerSemitoneFor (c.slider, 16.0f, 120.0f), c.pixelsPerSemitone);
        EXPECT_NEAR (ZoomMath::verticalSliderFor (c.pixelsPerSemitone, 16.0f, 120.0f), c.slider, 1.0e-3);
    }

    // The plug-in start: a quarter of the way up.
    EXPECT_FLOAT_EQ (ZoomMath::pixelsPerSemitoneFor (250.0, 10.0f, 120.0f), 10.0f + 0.25f * 110.0f);
    // A scale below the minimum has no slider value.
    EXPECT_TRUE (std::isnan (ZoomMath::horizontalSliderFor (40.0, 50.0f, 1000.0f)));

    EXPECT_FLOAT_EQ (ZoomMath::noteAmplitudeScaleFor (500.0, 35.0f), 1.35f * 35.0f);
    EXPECT_FLOAT_EQ (ZoomMath::noteAmplitudeScaleFor (0.0, 20.0f), 0.35f * 20.0f);
}

TEST (ZoomMath, TheAmplitudeCurveScale)
{
    EXPECT_FLOAT_EQ (ZoomMath::amplitudeCurveScaleFor (500, 0.5f), 500.0f * 1.6f * 0.45f);
    EXPECT_FLOAT_EQ (ZoomMath::amplitudeCurveScaleFor (500, 0.05f), 500.0f * 0.8f * 0.45f);
    EXPECT_FLOAT_EQ (ZoomMath::amplitudeCurveScaleFor (500, 0.0f), 500.0f * 0.8f * 0.45f);
    // The loudest frame reaches 0.36 of the visible height.
    EXPECT_FLOAT_EQ (ZoomMath::amplitudeCurveScaleFor (500, 0.25f) * 0.25f, 0.36f * 500.0f);
}

TEST (ZoomMath, PanelSizesRoundHalvesAwayFromZero)
{
    EXPECT_EQ (ZoomMath::panelSizeFor (60.0f, 300.0f, 35.0f), juce::Point<int> (18000, 2100));
    EXPECT_EQ (ZoomMath::panelSizeFor (0.5f, 5.0f, 0.025f), juce::Point<int> (3, 2));   // 2.5 and 1.5 round up
    // Slider 0 fits the time line into the viewport less its scroll bar.
    const float length = ZoomMath::timelineLengthFor (20.0);
    const float minimum = ZoomMath::minimumPixelsPerSecond (810, length);
    EXPECT_EQ (ZoomMath::panelSizeFor (length, ZoomMath::pixelsPerSecondFor (0.0, minimum, 1000.0f), 35.0f).x, 800);
}

TEST (ZoomMath, AnAnchoredZoomKeepsThePointUnderTheAnchor)
{
    struct Case
    {
        int oldPosition, oldSize, newSize, visibleSize;
        float fraction;
    };

    const Case cases[] = {
        { -1000, 6000, 9000, 800, 1.0f },   // the centre
        { -1000, 6000, 3000, 800, 1.0f },
        { -250, 2000, 2600, 600, 0.5f },    // a pointer a quarter of the way in
        { 0, 1000, 4000, 500, 2.0f },       // the right edge
        { -400, 3000, 3000, 700, 1.3f },    // no change
    };

    for (const auto& c : cases)
    {
        const double anchor = c.visibleSize * 0.5 * c.fraction;
        const double share = (anchor - c.oldPosition) / c.oldSize;
        const int position = ZoomMath::anchoredPosition (c.oldPosition, c.oldSize, c.newSize, c.visibleSize, c.fraction);
        EXPECT_NEAR ((anchor - position) / c.newSize, share, 0.5 / c.newSize) << c.newSize;
    }

    EXPECT_EQ (ZoomMath::anchoredPosition (-30, 0, 500, 400, 1.0f), -30);

    EXPECT_FLOAT_EQ (ZoomMath::anchorFraction (-200, 500, 600), 1.0f);
    EXPECT_FLOAT_EQ (ZoomMath::anchorFraction (0, 900, 600), 2.0f);
    EXPECT_FLOAT_EQ (ZoomMath::anchorFraction (0, -50, 600), 0.0f);
    EXPECT_FLOAT_EQ (ZoomMath::anchorFraction (0, 50, 0), 1.0f);
}

TEST (ZoomMath, FittingPitchesAndCentringThem)
{
    // 10 semitones into 400 pixels: 40 px per semitone.
    EXPECT_NEAR (ZoomMath::verticalSliderToFit (400, 70.0, 60.0, 16.0f, 120.0f), 1000.0 * 24.0 / 104.0, 1.0e-9);
    EXPECT_TRUE (std::isnan (ZoomMath::verticalSliderToFit (400, 60.0, 60.0, 16.0f, 120.0f)));

    // Pitch 65 (lower edge at 25 rows) in the middle of 400 pixels at 40 px: -(1000 - 200).
    EXPECT_EQ (ZoomMath::positionCentringPitch (65.0, 40.0f, 400), -800);
    EXPECT_EQ (ZoomMath::positionCentringPitch (65.3, 40.0f, 401), -(int) std::trunc (24.7 * 40.0 - 200.5));

    EXPECT_EQ (ZoomMath::positionShowingTime (2.0, 300.0f, 800, false), -600);
    EXPECT_EQ (ZoomMath::positionShowingTime (2.0, 300.0f, 801, true), 400 - 600);
    EXPECT_EQ (ZoomMath::positionShowingTime (0.0033, 300.0f, 800, false), 0);
}

TEST (ZoomMath, FollowingTheCursor)
{
    struct Case
    {
        double previous, time;
        bool forwardOnly, follows;
    };

    // Visible from 10 s to 20 s.
    const Case cases[] = {
        { 12.0, 15.0, false, false },
        { 15.0, 21.0, false, true },
        { 15.0, 5.0, false, true },    // a jump back out of view
        { 15.0, 21.0, true, true },    // crossing the right edge
        { 15.0, 5.0, true, false },    // forward only ignores the jump back
        { 25.0, 26.0, true, false },   // already past the edge
        { 15.0, 20.0, true, false },   // on the edge is not past it
    };

    for (const auto& c : cases)
        EXPECT_EQ (ZoomMath::shouldFollowCursor (c.previous, c.time, 10.0, 20.0, c.forwardOnly), c.follows)
            << c.previous << " -> " << c.time << (c.forwardOnly ? " forward only" : "");
}

TEST (ZoomMath, ThePlayCursorRepaintsTheStripBetweenItsPositions)
{
    EXPECT_EQ (ZoomMath::playCursorStrip (1.0, 1.1, 100.0f, -50, 400), juce::Rectangle<int> (99, -50, 42, 400));
    EXPECT_EQ (ZoomMath::playCursorStrip (1.1, 1.0, 100.0f, 0, 400), juce::Rectangle<int> (99, 0, 42, 400));
    EXPECT_EQ (ZoomMath::playCursorStrip (0.0, 0.0, 100.0f, 0, 10), juce::Rectangle<int> (-1, 0, 32, 10));
}

} // namespace
} // namespace kaloret
