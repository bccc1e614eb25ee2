/*
 * Checks the drawing and placing of tooltips, progress bars, table headers, wrapped labels,
 * message bubbles, lassos and resizer bars. The drawing tests record one painting and compare its
 * fills, and where there is text its glyphs, with the expected order, colours and bounds. Most of
 * them call the look's method directly, and the look is attached to a component only where an
 * Unset guard detaches it again. Tooltip sizes are not fixed numbers: the tests measure the text
 * with layoutTooltipText and derive the box from it. Expected colours go through adjusted() where
 * the look has to adjust them and are left raw where it must not.
 */
#include "look/BubbleMessageLookAndFeel.h"
#include "look/LassoLookAndFeel.h"
#include "look/ProgressBarLookAndFeel.h"
#include "look/ResizerLookAndFeel.h"
#include "look/TableHeaderLookAndFeel.h"
#include "look/TextLayoutLabelLookAndFeel.h"
#include "look/ToolTipLookAndFeel.h"

#include "LookTestFixture.h"

#include <set>

namespace kaloret
{

using namespace looktest;

namespace
{
    // The placing tests depend on the width of this text: its box has to be wider than 94 and
    // narrower than 190 pixels, which one of them asserts.
    const juce::String shortTip = "Snap to the grid";
    // Has to be wider than 400 pixels on one line, or the wrapping test has nothing to wrap.
    const juce::String longTip = "Drag the edges of a note to change where it starts and ends; hold Shift to move "
                                 "every selected note at once, or Alt to move it freely without the grid.";

    /** Releases a component's look before the look goes. */
    struct Unset
    {
        juce::Component& component;
        // Runs before the component and the look are destroyed as long as the guard is declared
        // after both. It may be declared before the look is attached, as only its destructor acts.
        ~Unset() { component.setLookAndFeel (nullptr); }
    };

    std::vector<Operation> pathFills (const Recording& context)
    {
        std::vector<Operation> found;
        for (auto& fill : context.getFills())
            if (fill.kind == Kind::fillPath)
                found.push_back (fill);
        return found;
    }

    using SmallLooksTest = LookTest;
}

//==============================================================================
TEST_F (SmallLooksTest, TheTooltipOpensBesideTheMouseAwayFromTheNearerEdges)
{
    ToolTipLookAndFeel look;
    const juce::Rectangle<int> area (0, 0, 1000, 800);
    const auto layout = ToolTipLookAndFeel::layoutTooltipText (look, shortTip, juce::Colours::black);
    // The box adds 14 to the text's width and 8 to its height, and then drops the fraction: a text
    // 100.6 wide gives a box of 114.
    const auto w = (int) (layout.getWidth() + 14.0f), h = (int) (layout.getHeight() + 8.0f);

    struct Case { const char* quarter; juce::Point<int> mouse; juce::Point<int> expected; };
    // Right of the centre (500, 400) the box ends 12 left of the mouse, otherwise it starts 24
    // right of it. Below the centre it ends 6 above the mouse, otherwise it starts 6 below it. The
    // comparison is strict: the centre itself counts as upper left, giving (524, 406), while one
    // pixel further flips both directions.
    const Case cases[] = {
        { "lower right", { 700, 600 }, { 700 - w - 12, 600 - h - 6 } },
        { "upper left", { 100, 100 }, { 124, 106 } },
        { "upper right", { 700, 100 }, { 700 - w - 12, 106 } },
        { "lower left", { 100, 600 }, { 124, 600 - h - 6 } },
        { "the centre itself", { 500, 400 }, { 524, 406 } },
        { "just right of and below the centre", { 501, 401 }, { 501 - w - 12, 401 - h - 6 } },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.quarter);
        EXPECT_EQ (look.getTooltipBounds (shortTip, c.mouse, area), juce::Rectangle<int> (c.expected.x, c.expected.y, w, h));
    }
}

TEST_F (SmallLooksTest, ATooltipThatWouldLeaveTheAreaIsPushedBackInside)
{
    ToolTipLookAndFeel look;
    const juce::Rectangle<int> area (0, 0, 200, 50);
    const auto layout = ToolTipLookAndFeel::layoutTooltipText (look, shortTip, juce::Colours::black);
    const auto w = (int) (layout.getWidth() + 14.0f), h = (int) (layout.getHeight() + 8.0f);
    // Makes the second case leave the area: 105 - 12 - w is below zero once w passes 93. The first
    // case then leaves it too, as 90 + 24 + w is more than 200.
    ASSERT_GT (w, 94);
    ASSERT_LT (w, 190);
    ASSERT_LT (h, 40);

    struct Case { const char* what; juce::Point<int> mouse; juce::Point<int> expected; };
    // The side is chosen first, around the centre (100, 25), and the box is moved only afterwards.
    // At (90, 10) it would start at x = 114 and run past 200, so it ends up at 200 - w. At (10,
    // 25) it would start at y = 31, and is moved up so that it ends at 50.
    const Case cases[] = {
        { "pushed left from 24 right of the mouse", { 90, 10 }, { 200 - w, 16 } },
        { "pushed right from left of the mouse", { 105, 10 }, { 0, 16 } },
        { "pushed up from below the mouse", { 10, 25 }, { 34, 50 - h } },
        { "inside as it is", { 150, 40 }, { 150 - w - 12, 40 - h - 6 } },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_EQ (look.getTooltipBounds (shortTip, c.mouse, area), juce::Rectangle<int> (c.expected.x, c.expected.y, w, h));
    }
}

TEST_F (SmallLooksTest, ALongTipWrapsIntoBalancedLinesOfAtMost400PixelsAndItsWindowFitsTheLayout)
{
    ToolTipLookAndFeel look;
    const auto layout = ToolTipLookAndFeel::layoutTooltipText (look, longTip, juce::Colours::black);

    ASSERT_GE (layout.getNumLines(), 2);
    EXPECT_LE (layout.getWidth(), 400.0f);

    // Start values that the first line's width replaces, whatever it is.
    float shortest = 1.0e6f, longest = 0.0f;
    for (int i = 0; i < layout.getNumLines(); ++i)
    {
        // The horizontal extent of the line's own text, not the width available to it.
        const auto width = layout.getLine (i).getLineBoundsX().getLength();
        shortest = juce::jmin (shortest, width);
        longest = juce::jmax (longest, width);
    }
    // Plain wrapping can leave a single word on the last line. Requiring the shortest line to have
    // more than three quarters of the longest one's width rules that out.
    EXPECT_GT (shortest, 0.75f * longest);

    const auto bounds = look.getTooltipBounds (longTip, { 10, 10 }, { 0, 0, 1920, 1080 });
    // The same 14 and 8 pixels are added as for a short tip, so the window has to use the wrapped
    // layout's size.
    EXPECT_EQ (bounds.getWidth(), (int) (layout.getWidth() + 14.0f));
    EXPECT_EQ (bounds.getHeight(), (int) (layout.getHeight() + 8.0f));
    EXPECT_GT (bounds.getHeight(), (int) (2.0f * look.getFont().getHeight()));
}

TEST_F (SmallLooksTest, ATooltipIsADarkRoundedBoxWithALightOutlineAndText)
{
    ToolTipLookAndFeel look;
    setFactor (1.5f);

    const auto context = record (120, 24, [&] (juce::Graphics& g) { look.drawTooltip (g, "Loop", 120, 24); });
    const auto fills = context.getFills();
    ASSERT_EQ (fills.size(), 3u);
    EXPECT_EQ (fills[0].getColour(), adjusted (0xff323232));
    // The first fill covers the whole window, and the second is half a pixel smaller on each side.
    EXPECT_EQ (fills[0].bounds, juce::Rectangle<float> (0, 0, 120, 24));
    EXPECT_EQ (fills[1].getColour(), adjusted (0xff262626));
    EXPECT_EQ (fills[1].bounds, juce::Rectangle<float> (0.5f, 0.5f, 119, 23));
    EXPECT_EQ (fills[2].getColour(), juce::Colour (0xd9bebebe));
    // The outline is 1.5 thick and centred on an edge at x = 0.5, so it reaches 0.75 further left,
    // to -0.25.
    EXPECT_NEAR (fills[2].bounds.getX(), 0.5f - 0.75f, 0.01f);

    const auto glyphs = context.getOperations (Kind::drawGlyph);
    // One glyph for each letter of "Loop".
    ASSERT_EQ (glyphs.size(), 4u);
    EXPECT_EQ (glyphs[0].getColour(), juce::Colour (0xffdcdcdc));
    EXPECT_EQ (glyphs[0].font.getTypefaceName(), "Arial");
    EXPECT_EQ (glyphs[0].font.getHeight(), 13.5f);
    // Half of the width of 120. The tolerance allows for the uneven space around the letters.
    EXPECT_NEAR (glyphArea (context).getCentreX(), 60.0f, 1.0f);
}

//==============================================================================
TEST_F (SmallLooksTest, AnIndeterminateProgressFillsNothingAndShowsTheLooksText)
{
    ProgressBarLookAndFeel look ("Preparing");
    double progress = -1.0;
    // The bar keeps a reference to the variable, so progress must be declared before the bar and
    // outlive it.
    juce::ProgressBar bar (progress);
    Unset unset { bar };
    bar.setLookAndFeel (&look);
    bar.setBounds (0, 0, 200, 20);

    // A progress outside 0 to 1 means that it is unknown. The text "12%" is passed on purpose, as
    // the look has to show its own text in its place.
    const auto context = record (200, 20, [&] (juce::Graphics& g) { look.drawProgressBar (g, bar, 200, 20, -1.0, "12%"); });
    const auto fills = context.getFills();
    // Only the background is filled.
    ASSERT_EQ (fills.size(), 1u);
    EXPECT_EQ (fills[0].getColour(), adjusted (0xff232323));
    EXPECT_EQ (fills[0].bounds, juce::Rectangle<float> (0, 0, 200, 20));
    EXPECT_EQ (context.getText(), "Preparing");
}

TEST_F (SmallLooksTest, AKnownProgressFillsItsShareOfTheBarWithTheGivenText)
{
    ProgressBarLookAndFeel look ("Preparing");
    double progress = 0.0;
    juce::ProgressBar bar (progress);
    bar.setBounds (0, 0, 200, 20);

    struct Case { double progress; float width; };
    // The filled width is the progress times the bar's width: 0.25 * 200 = 50 and 1.0 * 200 = 200.
    const Case cases[] = { { 0.25, 50.0f }, { 1.0, 200.0f } };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.progress);
        // Both cases pass "25%", so the look has to show the text it is given and not work one out
        // from the progress.
        const auto context = record (200, 20, [&] (juce::Graphics& g) { look.drawProgressBar (g, bar, 200, 20, c.progress, "25%"); });
        const auto fills = context.getFills();
        ASSERT_EQ (fills.size(), 2u);
        ASSERT_TRUE (fills[1].isGradient());
        EXPECT_EQ (fills[1].bounds, juce::Rectangle<float> (0, 0, c.width, 20));

        const auto& gradient = *fills[1].fill.gradient;
        EXPECT_EQ (gradient.getColourAtPosition (0.0), adjusted (0xcc646464));
        EXPECT_EQ (gradient.getColourAtPosition (1.0), adjusted (0xcc505050));
        // The gradient runs from the top of the bar down to its full height of 20, whatever the
        // filled width.
        EXPECT_EQ (gradient.point2, juce::Point<float> (0, 20));

        const auto glyphs = context.getOperations (Kind::drawGlyph);
        EXPECT_EQ (context.getText(), "25%");
        ASSERT_FALSE (glyphs.empty());
        EXPECT_EQ (glyphs[0].getColour(), juce::Colour (0xfff0f0f0));
        EXPECT_NEAR (glyphs[0].font.getHeight(), 12.0f, 0.001f);
    }

    // No progress at all fills nothing either.
    const auto none = record (200, 20, [&] (juce::Graphics& g) { look.drawProgressBar (g, bar, 200, 20, 0.0, "0%"); });
    // The single fill is the background: at 0 there must be no second fill, not even an empty one.
    EXPECT_EQ (none.getFills().size(), 1u);
}

//==============================================================================
TEST_F (SmallLooksTest, TheTableHeaderIsAnAdjustedGradientInAFrame)
{
    TableHeaderLookAndFeel look;
    juce::TableHeaderComponent header;
    header.setBounds (0, 0, 300, 24);

    const auto context = record (300, 24, [&] (juce::Graphics& g) { look.drawTableHeaderBackground (g, header); });
    const auto fills = context.getFills();
    // One gradient for the background and four fills for the frame, one for each side.
    ASSERT_EQ (fills.size(), 5u);
    ASSERT_TRUE (fills[0].isGradient());
    EXPECT_EQ (fills[0].bounds, juce::Rectangle<float> (0, 0, 300, 24));

    const auto& gradient = *fills[0].fill.gradient;
    EXPECT_EQ (gradient.getColourAtPosition (0.0), adjusted (0xff313131));
    EXPECT_EQ (gradient.getColourAtPosition (1.0), adjusted (0xff2e2e2e));
    EXPECT_EQ (gradient.point1, juce::Point<float> (0, 0));
    // The gradient ends at half of the height of 24, so the lower half has the end colour
    // throughout.
    EXPECT_EQ (gradient.point2, juce::Point<float> (0, 12));

    for (size_t i = 1; i < fills.size(); ++i)
        EXPECT_EQ (fills[i].getColour(), adjusted (0xff232323));
}

TEST_F (SmallLooksTest, OnlyASortedHeaderColumnHasAnArrowAndItTakesItsRoomFromTheText)
{
    using Header = juce::TableHeaderComponent;
    TableHeaderLookAndFeel look;
    Header header;
    header.setBounds (0, 0, 300, 24);
    // Too long for the column on purpose: the text is cut where its room ends, so its right edge
    // shows how much room it was given.
    const juce::String name = "A file name far too long for its column";

    // The text ends 4 pixels before the column's right edge, at 116. An arrow takes another 12,
    // half of the height of 24, so the text then ends at 104.
    struct Case { int flags; bool arrow; float textEnd; };
    const Case cases[] = {
        { Header::visible, false, 120.0f - 4.0f },
        { Header::visible | Header::sortedForwards, true, 120.0f - 4.0f - 12.0f },
        { Header::visible | Header::sortedBackwards, true, 120.0f - 4.0f - 12.0f },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.flags);

        // Stands for both mouse over and mouse down, and the expectations are the same for either
        // value.
        for (auto mouse : { false, true })
        {
            const auto context = record (120, 24, [&] (juce::Graphics& g)
            {
                look.drawTableHeaderColumn (g, header, name, 1, 120, 24, mouse, mouse, c.flags);
            });

            const auto text = glyphArea (context);
            EXPECT_LE (text.getRight(), c.textEnd + 0.01f);
            // Together with the line above, this puts the text's end between 104 and 116 without
            // an arrow and between 92 and 104 with one, so the two layouts cannot be confused.
            EXPECT_GT (text.getRight(), c.textEnd - 12.0f);
            EXPECT_GE (text.getX(), 5.0f);

            const auto glyphs = context.getOperations (Kind::drawGlyph);
            ASSERT_FALSE (glyphs.empty());
            EXPECT_EQ (glyphs[0].getColour(), juce::Colour (0xfffafafa));
            EXPECT_EQ (glyphs[0].font.getTypefaceName(), "Arial");
            EXPECT_EQ (glyphs[0].font.getHeight(), 13.0f);

            // Nothing marks the mouse: only the arrow and the column's right edge are filled.
            const auto fills = context.getFills();
            ASSERT_EQ (fills.size(), c.arrow ? 2u : 1u);
            EXPECT_EQ (fills.back().getColour(), adjusted (0xff1e1e1e));
            // The right edge is one pixel wide at x = 120 - 1 = 119, and it is painted last.
            EXPECT_EQ (fills.back().bounds, juce::Rectangle<float> (119, 0, 1, 24));

            if (c.arrow)
            {
                // In (tw + 6, 2, m - 4, h - 4) with tw = 100 and m = 12, proportions kept.
                const auto& arrow = fills[0];
                EXPECT_EQ (arrow.getColour(), juce::Colour (0xfffafafa));
                EXPECT_NEAR (arrow.bounds.getX(), 106.0f, 0.01f);
                EXPECT_NEAR (arrow.bounds.getWidth(), 8.0f, 0.01f);
                // The width of 8 limits the size, and the arrow's shape then gives a height of
                // 6.4. It is centred in the room 20 high, at y = 12.
                EXPECT_NEAR (arrow.bounds.getHeight(), 6.4f, 0.01f);
                EXPECT_NEAR (arrow.bounds.getCentreY(), 12.0f, 0.01f);

                // Sorted forwards points up, so the wide edge is at the bottom. Sorted backwards
                // has it at the top.
                const auto pointsUp = (c.flags & Header::sortedForwards) != 0;
                const auto wideEdge = pointsUp ? arrow.bounds.getBottom() - 0.3f : arrow.bounds.getY() + 0.3f;
                // A point 1 pixel in from the side is inside the triangle only near its wide edge.
                // At the tip the shape is too narrow to reach it, so an arrow pointing the wrong
                // way fails.
                EXPECT_TRUE (arrow.path.contains (arrow.bounds.getX() + 1.0f, wideEdge));
            }
        }
    }
}

//==============================================================================
TEST_F (SmallLooksTest, AMultiLineLabelWrapsItsTextAndAdjustsNoColour)
{
    TextLayoutLabelLookAndFeel look;
    setFactor (1.5f);

    juce::Label label ("help", "Press a key to assign it to the command, or Escape to keep the old one");
    Unset unset { label };
    label.setLookAndFeel (&look);
    label.setBounds (0, 0, 120, 80);
    // The order is top, left, bottom, right. With 4 on either side of a label 120 wide, the text
    // has to stay between 4 and 116, as checked at the end.
    label.setBorderSize (juce::BorderSize<int> (2, 4, 2, 4));
    label.setFont (juce::Font ("Arial", 13.0f, juce::Font::plain));
    label.setColour (juce::Label::backgroundColourId, juce::Colour (0xff303030));
    label.setColour (juce::Label::textColourId, juce::Colour (0xffe0e0e0));
    label.setColour (juce::Label::outlineColourId, juce::Colour (0xff505050));

    for (auto enabled : { true, false })
    {
        SCOPED_TRACE (enabled);
        label.setEnabled (enabled);
        const auto context = record (label);
        // Being disabled halves the alpha of the text and the outline, while the background below
        // keeps its full colour.
        const auto alpha = enabled ? 1.0f : 0.5f;

        const auto fills = context.getFills();
        // The background and four fills for the outline, one for each side.
        ASSERT_EQ (fills.size(), 5u);
        EXPECT_EQ (fills[0].getColour(), juce::Colour (0xff303030));
        for (size_t i = 1; i < fills.size(); ++i)
            EXPECT_EQ (fills[i].getColour(), juce::Colour (0xff505050).withMultipliedAlpha (alpha));

        const auto glyphs = context.getOperations (Kind::drawGlyph);
        ASSERT_FALSE (glyphs.empty());
        EXPECT_EQ (glyphs[0].getColour(), juce::Colour (0xffe0e0e0).withMultipliedAlpha (alpha));

        // Wrapped inside the border, on several lines.
        std::set<float> baselines;
        // Glyphs on one line share the same y, and the set keeps each y once, so its size is the
        // number of lines.
        for (auto& glyph : glyphs)
            baselines.insert (glyph.glyphOrigin.y);
        EXPECT_GE (baselines.size(), 3u);

        const auto text = glyphArea (context);
        EXPECT_GE (text.getX(), 4.0f);
        EXPECT_LE (text.getRight(), 116.0f);
    }
}

//==============================================================================
TEST_F (SmallLooksTest, TheMessageBubbleAdjustsItsBackgroundButNotItsOutline)
{
    // BubbleComponent is abstract, so this class supplies the two methods it requires. The tip and
    // the body are passed straight to drawBubble below.
    struct Bubble : juce::BubbleComponent
    {
        void getContentSize (int& w, int& h) override   { w = 100; h = 30; }
        void paintContent (juce::Graphics&, int, int) override {}
    };

    BubbleMessageLookAndFeel look;
    setFactor (0.5f);
    Bubble bubble;
    bubble.setColour (juce::BubbleComponent::backgroundColourId, juce::Colour (0xff222222));
    bubble.setColour (juce::BubbleComponent::outlineColourId, juce::Colour (0xffd2d2d2));

    const juce::Rectangle<float> body (10, 20, 100, 30);
    // The tip (60, 5) lies above the body, which starts at y = 20, so the arrow has to point
    // upwards.
    const auto context = record (140, 60, [&] (juce::Graphics& g) { look.drawBubble (g, bubble, { 60, 5 }, body); });

    const auto fills = context.getFills();
    ASSERT_EQ (fills.size(), 2u);
    EXPECT_EQ (fills[0].getColour(), adjusted (0xff222222));
    EXPECT_EQ (fills[1].getColour(), juce::Colour (0xffd2d2d2));

    // The body and the arrow up to the tip.
    EXPECT_TRUE (fills[0].path.contains (60, 35));
    EXPECT_NEAR (fills[0].bounds.getY(), 5.0f, 0.6f);
    // The body ends at 20 + 30 = 50, and the shape stops half a pixel short of that.
    EXPECT_NEAR (fills[0].bounds.getBottom(), 49.5f, 0.01f);
}

TEST_F (SmallLooksTest, TheLassoIsARoundedRectangleInItsOwnColours)
{
    LassoLookAndFeel look;
    setFactor (1.5f);
    juce::Component lasso;
    lasso.setBounds (0, 0, 80, 40);
    // A plain component stands in for the lasso, so its colours are set by number. The first is
    // expected for the area and the second for the line around it.
    lasso.setColour (0x1000440, juce::Colour (0x3380c0ff));
    lasso.setColour (0x1000441, juce::Colour (0xcc80c0ff));

    const auto context = record (80, 40, [&] (juce::Graphics& g) { look.drawLasso (g, lasso); });
    const auto fills = context.getFills();
    ASSERT_EQ (fills.size(), 2u);
    EXPECT_EQ (fills[0].getColour(), juce::Colour (0x3380c0ff));
    EXPECT_EQ (fills[0].bounds, juce::Rectangle<float> (0, 0, 80, 40));
    // A point this close to the corner lies inside a square rectangle but outside a rounded one.
    EXPECT_FALSE (fills[0].path.contains (0.3f, 0.3f));
    EXPECT_EQ (fills[1].getColour(), juce::Colour (0xcc80c0ff));
    // The line is centred on the edge at x = 0, so half of its thickness of 1.5 lies outside.
    EXPECT_NEAR (fills[1].bounds.getX(), -0.75f, 0.01f);
}

TEST_F (SmallLooksTest, TheResizerShowsItsGripOnlyWhileHoveredOrDragged)
{
    ResizerLookAndFeel look;

    struct Case { bool over, dragging; };
    // All four combinations: either flag alone is enough for the grip, and both together still
    // draw it once.
    const Case cases[] = { { false, false }, { true, false }, { false, true }, { true, true } };

    for (auto vertical : { false, true })
    {
        for (auto& c : cases)
        {
            // The three digits are vertical, over and dragging, so "101" is a vertical bar that is
            // dragged but not hovered.
            SCOPED_TRACE (juce::String ((int) vertical) + juce::String ((int) c.over) + juce::String ((int) c.dragging));
            const auto context = record (300, 9, [&] (juce::Graphics& g)
            {
                // The size stays 300 by 9 for both directions, so the expected bounds do not
                // depend on the vertical flag.
                look.drawStretchableLayoutResizerBar (g, 300, 9, vertical, c.over, c.dragging);
            });

            const auto fills = context.getFills();
            const auto grip = c.over || c.dragging;
            // The background is always there and comes first. The grip is the second fill, so
            // fills[1] may be read only when there is one.
            ASSERT_EQ (fills.size(), grip ? 2u : 1u);
            EXPECT_EQ (fills[0].getColour(), adjusted (0xff232323));
            EXPECT_EQ (fills[0].bounds, juce::Rectangle<float> (0, 0, 300, 9));

            if (grip)
            {
                // A horizontal line 1.5 thick through y = 4.5, whichever way the bar runs.
                EXPECT_EQ (fills[1].getColour(), adjusted (0xff646464));
                EXPECT_NEAR (fills[1].bounds.getCentreY(), 4.5f, 0.01f);
                EXPECT_NEAR (fills[1].bounds.getHeight(), 1.5f, 0.01f);
                EXPECT_NEAR (fills[1].bounds.getWidth(), 300.0f, 0.01f);
            }
        }
    }
}

} // namespace kaloret
