/*
 * Checks the pure layout arithmetic of the document and the canvas overlay, and the text form of
 * the auto-zoom options. Sizes and flags go in and rectangles come out, so no component is
 * created. Expected rectangles are written out in full, which means that a changed margin shows up
 * in several tests at once. Edge cases cover sizes on both sides of a limit and documents too
 * small for their contents.
 */
#include "view/AutoZoomOptions.h"
#include "view/DocumentLayout.h"
#include "view/TrackPanelOverlayLayout.h"

#include <gtest/gtest.h>

namespace kaloret
{
namespace
{

using Rect = juce::Rectangle<int>;

//==============================================================================
TEST (AutoZoomOptionText, StoredTextsAndTheOptionsTheySwitchOn)
{
    struct Case
    {
        const char* text;
        std::vector<int> on;
    };

    const Case cases[] = {
        { "3", { 3 } },
        { "", {} },
        { "3,x,9", { 0, 3 } },   // a piece that is no number counts as 0; 9 has no option
        { "0,3,7", { 0, 3, 7 } },
        { "7,1", { 1, 7 } },
        { "-1,8", {} },
        { "2, 5", { 2, 5 } },
    };

    for (const auto& c : cases)
    {
        // The position in the array is the option's number; collecting the positions that are on
        // gives a sorted list, so "7,1" is expected as 1, 7.
        const auto states = AutoZoomOptions::fromText (c.text);
        std::vector<int> on;
        for (int i = 0; i < (int) states.size(); ++i)
            if (states[(size_t) i])
                on.push_back (i);
        EXPECT_EQ (on, c.on) << '"' << c.text << '"';
    }
}

TEST (AutoZoomOptionText, TheTextListsTheOptionsThatAreOnInOrder)
{
    AutoZoomOptions::States states {};
    EXPECT_EQ (AutoZoomOptions::toText (states), "");

    // Switched on out of order on purpose: the text follows the option numbers.
    states[7] = states[0] = states[3] = true;
    EXPECT_EQ (AutoZoomOptions::toText (states), "0,3,7");
    // Reading the written text must give the same states back.
    EXPECT_EQ (AutoZoomOptions::fromText (AutoZoomOptions::toText (states)), states);
}

//==============================================================================
TEST (DocumentLayoutRules, WithoutSideBarTheAreasSpanTheWidthBelowTheRulers)
{
    const auto layout = DocumentLayout::compute ({ 1000, 600, false, 1270, false });
    EXPECT_EQ (layout.controlBar, Rect (0, 0, 1000, 90));
    EXPECT_FALSE (layout.sideBarVisible);
    EXPECT_EQ (layout.sideBarWidth, 0);
    // The areas start at 84, below the 50 px offset and the 34 px time ruler, which leaves 516 of
    // 600. The ruler loses 36 px at the left and 10 at the right: 1000 - 46 = 954.
    EXPECT_EQ (layout.areas, Rect (0, 84, 1000, 516));
    EXPECT_EQ (layout.timeBarViewport, Rect (36, 50, 954, 34));
    EXPECT_EQ (layout.overviewHeight, 0);
}

TEST (DocumentLayoutRules, TheSideBarTakesItsWidthAtTheRight)
{
    struct Case
    {
        int height, minimum, contentHeight;
    };

    // The content is as high as the larger of its minimum and the viewport, which is the height
    // less 50. At 1600 the viewport has 1550, more than 1264; at 900 it has only 850, so the
    // minimum of 1284 holds.
    const Case cases[] = {
        { 800, 1270, 1270 },   // the content scrolls
        { 1600, 1264, 1550 },  // tall enough: the content fills the viewport
        { 900, 1284, 1284 },
    };

    for (const auto& c : cases)
    {
        const auto layout = DocumentLayout::compute ({ 1200, c.height, true, c.minimum, false });
        // 240 of the 1200 px go to the side bar, so the areas and the ruler are computed from the
        // remaining 960.
        EXPECT_EQ (layout.sideBarViewport, Rect (960, 50, 240, c.height - 50));
        EXPECT_EQ (layout.sideBarContent, Rect (0, 0, 240, c.contentHeight));
        EXPECT_EQ (layout.areas, Rect (0, 84, 960, c.height - 84));
        EXPECT_EQ (layout.timeBarViewport, Rect (36, 50, 914, 34));
    }
}

TEST (DocumentLayoutRules, TheOverviewTakesThirteenPercentWithinItsLimits)
{
    struct Case
    {
        int height, overview;
    };

    // The share is rounded and then kept within 90 .. 160: 700 gives 91, 692 gives 89.96 and so
    // 90, 1231 gives 160.03 and so 160. A height of 0 still gets the minimum.
    const Case cases[] = { { 600, 90 }, { 692, 90 }, { 700, 91 }, { 1000, 130 }, { 1231, 160 }, { 2000, 160 }, { 0, 90 } };

    for (const auto& c : cases)
    {
        EXPECT_EQ (DocumentLayout::overviewHeightFor (c.height), c.overview) << c.height;
        EXPECT_EQ (DocumentLayout::compute ({ 1000, c.height, false, 0, true }).overviewHeight, c.overview);
    }
}

TEST (DocumentLayoutRules, TheUpperAreaHoldsCanvasRulerAndOverview)
{
    // The overview takes its 130 px from the bottom, leaving 386 for the canvas. Its own rectangle
    // is inset by 5 px above and below, hence 120 high from y 391.
    const auto withOverview = DocumentLayout::layOutUpperArea ({ 1000, 516 }, 130);
    EXPECT_EQ (withOverview.trackViewport, Rect (36, 0, 964, 386));
    EXPECT_EQ (withOverview.noteBarViewport, Rect (0, 0, 36, 386));
    EXPECT_EQ (withOverview.overview, Rect (5, 391, 985, 120));

    const auto without = DocumentLayout::layOutUpperArea ({ 1000, 516 }, 0);
    EXPECT_EQ (without.trackViewport, Rect (36, 0, 964, 516));
    EXPECT_EQ (without.noteBarViewport, Rect (0, 0, 36, 506));   // ends at the scroll bar
    EXPECT_TRUE (without.overview.isEmpty());

    // The harmonizer covers the full width, including the 36 px that the overtone view leaves to
    // the frequency bar.
    const auto lower = DocumentLayout::layOutLowerArea ({ 800, 200 });
    EXPECT_EQ (lower.overtoneViewport, Rect (36, 0, 764, 200));
    EXPECT_EQ (lower.frequencyBarViewport, Rect (0, 0, 36, 200));
    EXPECT_EQ (lower.harmonizerViewport, Rect (0, 0, 800, 200));
}

TEST (DocumentLayoutRules, ATinyDocumentGetsNoNegativeSizes)
{
    // Smaller than the side bar's width and the rulers' height, so plain subtraction would go
    // below zero.
    const auto layout = DocumentLayout::compute ({ 20, 30, true, 1270, true });
    EXPECT_GE (layout.areas.getWidth(), 0);
    EXPECT_GE (layout.areas.getHeight(), 0);
    EXPECT_GE (layout.timeBarViewport.getWidth(), 0);
    EXPECT_GE (layout.sideBarViewport.getHeight(), 0);

    // The overview alone is higher than this area, and the left ruler wider.
    const auto upper = DocumentLayout::layOutUpperArea ({ 10, 20 }, 90);
    EXPECT_GE (upper.trackViewport.getWidth(), 0);
    EXPECT_GE (upper.trackViewport.getHeight(), 0);
    EXPECT_GE (upper.overview.getWidth(), 0);
}

//==============================================================================
TEST (CanvasOverlayLayout, ControlsStayInTheVisibleArea)
{
    TrackPanelOverlayLayout::Input in;
    in.panelPosition = { -500, -300 };
    in.parentBounds = { 0, 0, 800, 400 };
    const auto layout = TrackPanelOverlayLayout::compute (in);

    // Visible area: L 500, T 300, R 1300, B 700.
    EXPECT_EQ (layout.correctionButton, Rect (1270, 306, 22, 22));
    // Controls are placed from the visible edges, not from the canvas origin: the right end of
    // this slider is 1111 + 145 = 1256, 44 px inside R. The clip order control is centred on L
    // plus half the parent's width, 500 + 400 = 900.
    EXPECT_EQ (layout.horizontalZoom, Rect (1111, 672, 145, 20));
    EXPECT_EQ (layout.verticalZoom, Rect (1268, 530, 20, 100));
    EXPECT_EQ (layout.amplitudeZoom, Rect (1268, 450, 20, 70));
    EXPECT_EQ (layout.overtoneMag, Rect (550, 307, 120, 18));
    EXPECT_EQ (layout.verticalAutoZoom, Rect (1266, 639, 24, 22));
    EXPECT_EQ (layout.clipOrder, Rect (850, 672, 100, 18));
    EXPECT_EQ (layout.overviewButton, Rect (1266, 670, 24, 22));
    EXPECT_EQ (layout.trackChooser, Rect (506, 306, 22, 22));
    // The input names no background track, so there is nothing to fade between.
    EXPECT_FALSE (layout.crossFaderVisible);
    EXPECT_FALSE (layout.editBarVisible);
    EXPECT_FALSE (layout.harmonyBarVisible);
}

TEST (CanvasOverlayLayout, ShortVisibleAreasHideTheVerticalSliders)
{
    struct Case
    {
        int visibleHeight;
        bool correctionButton, verticalZoom, amplitudeZoom;
    };

    // Each pair of neighbouring heights brackets a limit. The vertical zoom needs 170 px and the
    // amplitude zoom 80 more, which is its height of 70 and a gap of 10. A correction button
    // raises both limits by 28, to 198 and 250 + 28 = 278.
    const Case cases[] = {
        { 400, false, true, true },
        { 250, false, true, true },
        { 249, false, true, false },
        { 170, false, true, false },
        { 169, false, false, false },
        { 278, true, true, true },
        { 277, true, true, false },
        { 198, true, true, false },
        { 197, true, false, false },
    };

    for (const auto& c : cases)
    {
        TrackPanelOverlayLayout::Input in;
        in.panelPosition = { -40, -700 };
        in.parentBounds = { 0, 0, 900, c.visibleHeight };
        in.correctionButtonVisible = c.correctionButton;
        const auto layout = TrackPanelOverlayLayout::compute (in);
        SCOPED_TRACE (juce::String (c.visibleHeight) + (c.correctionButton ? " with a correction button" : ""));
        EXPECT_EQ (layout.verticalZoomVisible, c.verticalZoom);
        EXPECT_EQ (layout.amplitudeZoomVisible, c.amplitudeZoom);
    }
}

TEST (CanvasOverlayLayout, ModeDependentPlaces)
{
    // An empty editBar stands for a bar that is hidden in that mode and is not compared.
    struct Case
    {
        int editMode;
        Rect crossFader, trackChooser, editBar;
        bool editBarVisible, harmonyBarVisible;
    };

    // Visible area: L 100, T 50, R 900, B 450; half the parent's width is 400.
    const Case cases[] = {
        { 0, Rect (710, 57, 150, 20), Rect (106, 56, 22, 22), Rect(), false, false },
        { 1, Rect (740, 57, 150, 20), Rect (106, 56, 22, 22), Rect (472, 60, 56, 28), true, false },
        { 2, Rect (740, 57, 150, 20), Rect (106, 56, 22, 22), Rect (445, 60, 110, 30), true, false },
        { 6, Rect (740, 77, 150, 20), Rect (106, 76, 22, 22), Rect(), false, true },
    };

    for (const auto& c : cases)
    {
        TrackPanelOverlayLayout::Input in;
        in.panelPosition = { -100, -50 };
        in.parentBounds = { 0, 0, 800, 400 };
        in.editMode = c.editMode;
        in.hasBackgroundTrack = true;
        const auto layout = TrackPanelOverlayLayout::compute (in);
        // Both edit bars are centred on x 500: 472 + 28 and 445 + 55. In mode 6 the cross-fader
        // and the track chooser sit 20 px lower than in the other modes, level with the harmony
        // bar's strip, and mode 0 puts the fader 30 px further left.
        SCOPED_TRACE (c.editMode);
        EXPECT_TRUE (layout.crossFaderVisible);
        EXPECT_EQ (layout.crossFader, c.crossFader);
        EXPECT_EQ (layout.trackChooser, c.trackChooser);
        EXPECT_EQ (layout.editBarVisible, c.editBarVisible);
        if (c.editBarVisible)
            EXPECT_EQ (layout.editBar, c.editBar);
        EXPECT_EQ (layout.harmonyBarVisible, c.harmonyBarVisible);
        if (c.harmonyBarVisible)
            EXPECT_EQ (layout.harmonyBar, Rect (441, 78, 86, 24));
    }
}

TEST (CanvasOverlayLayout, TheCorrectionPanelSitsAtTheTopRight)
{
    TrackPanelOverlayLayout::Input in;
    in.panelPosition = { -100, -50 };
    in.parentBounds = { 0, 0, 800, 400 };
    in.correctionPanelSize = { 300, 200 };
    // The panel keeps 6 px to the right and top edges of the visible area: 900 - 300 - 6 = 594 and
    // 50 + 6 = 56.
    EXPECT_EQ (TrackPanelOverlayLayout::compute (in).correctionPanel, Rect (594, 56, 300, 200));

    // An empty size means that there is no panel, so the result must be empty too, not a bare
    // position.
    in.correctionPanelSize = {};
    EXPECT_TRUE (TrackPanelOverlayLayout::compute (in).correctionPanel.isEmpty());
}

} // namespace
} // namespace kaloret
