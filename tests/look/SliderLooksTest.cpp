/*
 * Paints sliders through several looks and checks what was drawn: which parts appear, in what
 * order, where and in which colour. The usual path is makeSlider, then values, then recordSlider,
 * and then fillsOf, which picks out one part of the recording by its colour. An expected colour
 * wrapped in adjusted() is one the look has to adjust, while a bare juce::Colour has to arrive
 * unchanged. Positions along a track come from the slider itself through getPositionOfValue. Looks
 * live on the stack before the sliders that use them, so a slider must let go of its look before
 * the look is destroyed.
 */
#include "look/ColouredSliderLookAndFeel.h"
#include "look/CrossFaderLookAndFeel.h"
#include "look/LinearSliderGeometry.h"
#include "look/MagZoomSliderLookAndFeel.h"
#include "look/OvertoneMagSliderLookAndFeel.h"
#include "look/SideBarSliderLookAndFeel.h"
#include "look/ZoomSliderLookAndFeel.h"

#include "LookTestFixture.h"

#include <memory>

namespace kaloret
{

using namespace looktest;

namespace
{
    using Style = juce::Slider::SliderStyle;

    // The three values differ from one another, so a recorded fill can be assigned to the thumb,
    // background or track by colour alone. Making two of them equal would merge parts in the
    // counts that fillsOf gives.
    constexpr juce::uint32 thumb = 0xffc8c8c8, background = 0xff303030, track = 0xff2060a0;

    /** A slider of 0 to 100 with the given look and distinct colours. */
    std::unique_ptr<juce::Slider> makeSlider (juce::LookAndFeel& look, Style style, int w, int h,
                                              juce::Slider::TextEntryBoxPosition textBox = juce::Slider::NoTextBox)
    {
        auto slider = std::make_unique<juce::Slider> (style, textBox);
        // The slider only refers to the look and does not own it, so the caller must keep the look
        // alive and detach it before it goes.
        slider->setLookAndFeel (&look);
        // Colours set on the component win over the look's own defaults, so these three are used
        // even with a look that brings its own slider colours.
        slider->setColour (juce::Slider::thumbColourId, juce::Colour (thumb));
        slider->setColour (juce::Slider::backgroundColourId, juce::Colour (background));
        slider->setColour (juce::Slider::trackColourId, juce::Colour (track));
        slider->setRange (0.0, 100.0);
        // Sizing makes the slider ask its look for a layout. Until then getPositionOfValue has no
        // track to measure along, so callers read positions only from the finished slider.
        slider->setBounds (0, 0, w, h);
        return slider;
    }

    /** What the slider itself paints (its text box is a child, left out). */
    Recording recordSlider (juce::Slider& slider)
    {
        // The recording has the slider's own size and origin, so recorded bounds can be compared
        // directly with getPositionOfValue.
        return record (slider.getWidth(), slider.getHeight(), [&] (juce::Graphics& g) { slider.paint (g); });
    }

    std::vector<Operation> fillsOf (const Recording& context, juce::Colour colour)
    {
        // The result is empty when nothing was filled in that colour, and some tests use this to
        // show that a part is not painted.
        return withColour (context.getFills(), colour);
    }

    /** Releases the slider's look before the look goes. */
    struct Unset
    {
        // Held by reference, so the component must be declared before its Unset and outlive it.
        juce::Component& component;
        // Locals are destroyed in reverse order: with look, slider and Unset declared in that
        // order, this runs first, while both others still exist. JUCE asserts in debug builds when
        // a look is destroyed while a component still refers to it.
        ~Unset() { component.setLookAndFeel (nullptr); }
    };

    using SliderLooksTest = LookTest;
}

//==============================================================================
TEST (LinearSliderGeometry, TheTrackRunsAlongTheMiddleLineOfTheArea)
{
    struct Case
    {
        // One row gives the style and area handed to LinearSliderGeometry::of and the geometry
        // expected back.
        Style style;
        int x, y, w, h;
        bool horizontal;
        // The expected widths are a quarter of the area's thickness, limited to 6: 20 gives 5, 18
        // gives 4.5 and 8 gives 2, but 40 gives 6 and not 10. The thickness is the height of a
        // horizontal slider and the width of a vertical one.
        float trackWidth;
        // A vertical track starts at the bottom, as its values grow upwards: for y = 10 and h =
        // 100 the start is at y = 110 and the end at y = 10. The middle line is half the thickness
        // in from the area's edge, so x = 20 and w = 40 give 40.
        juce::Point<float> start, end, value, minimum, maximum;
    };

    // Positions p = 50, pmin = 30, pmax = 70 along the track.
    const Case cases[] = {
        { juce::Slider::LinearHorizontal, 10, 0, 100, 20, true, 5.0f, { 10, 10 }, { 110, 10 }, { 50, 10 }, { 30, 10 }, { 70, 10 } },
        { juce::Slider::LinearHorizontal, 10, 0, 100, 40, true, 6.0f, { 10, 20 }, { 110, 20 }, { 50, 20 }, { 30, 20 }, { 70, 20 } },
        { juce::Slider::TwoValueHorizontal, 10, 16, 100, 20, true, 5.0f, { 10, 26 }, { 110, 26 }, { 50, 26 }, { 30, 26 }, { 70, 26 } },
        { juce::Slider::ThreeValueHorizontal, 0, 0, 100, 8, true, 2.0f, { 0, 4 }, { 100, 4 }, { 50, 4 }, { 30, 4 }, { 70, 4 } },
        { juce::Slider::LinearBar, 1, 1, 98, 18, true, 4.5f, { 1, 10 }, { 99, 10 }, { 50, 10 }, { 30, 10 }, { 70, 10 } },
        { juce::Slider::LinearVertical, 0, 10, 16, 100, false, 4.0f, { 8, 110 }, { 8, 10 }, { 8, 50 }, { 8, 30 }, { 8, 70 } },
        { juce::Slider::TwoValueVertical, 20, 10, 40, 100, false, 6.0f, { 40, 110 }, { 40, 10 }, { 40, 50 }, { 40, 30 }, { 40, 70 } },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE ((int) c.style);
        // The three positions are pixels already and are not scaled. They must come back unchanged
        // as x on a horizontal track and as y on a vertical one, with the middle line as the other
        // coordinate.
        const auto geometry = LinearSliderGeometry::of (c.x, c.y, c.w, c.h, 50.0f, 30.0f, 70.0f, c.style);
        EXPECT_EQ (geometry.horizontal, c.horizontal);
        EXPECT_FLOAT_EQ (geometry.trackWidth, c.trackWidth);
        EXPECT_EQ (geometry.start, c.start);
        EXPECT_EQ (geometry.end, c.end);
        EXPECT_EQ (geometry.value, c.value);
        EXPECT_EQ (geometry.minimum, c.minimum);
        EXPECT_EQ (geometry.maximum, c.maximum);
    }
}

//==============================================================================
TEST_F (SliderLooksTest, ABarStyleSliderFillsOnlyUpToTheValue)
{
    // Declared before both sliders, so it outlives them and their Unset guards.
    SideBarSliderLookAndFeel look;
    setFactor (1.5f);

    auto horizontal = makeSlider (look, juce::Slider::LinearBar, 200, 20, juce::Slider::TextBoxLeft);
    Unset unsetHorizontal { *horizontal };
    horizontal->setValue (25.0);
    // Taking the pixel from the slider keeps the layout arithmetic out of the test. The position
    // depends on the range and the size, not on the current value.
    const auto p = horizontal->getPositionOfValue (25.0);

    const auto context = recordSlider (*horizontal);
    // One operation in all means that a bar has no separate background track, thumb or outline.
    ASSERT_EQ (context.getOperations().size(), 1u);
    const auto& bar = context.getOperations()[0];
    EXPECT_EQ (bar.kind, Kind::fillRect);
    EXPECT_EQ (bar.getColour(), adjusted (track));
    // The bar runs from x = 1 to p, since 1 + (p - 1) = p, and from y = 1.5 to 18.5 in a slider 20
    // high.
    EXPECT_EQ (bar.bounds, juce::Rectangle<float> (1.0f, 1.5f, p - 1.0f, 17.0f));

    auto vertical = makeSlider (look, juce::Slider::LinearBarVertical, 20, 200, juce::Slider::TextBoxLeft);
    Unset unsetVertical { *vertical };
    vertical->setValue (25.0);
    const auto q = vertical->getPositionOfValue (25.0);

    const auto verticalContext = recordSlider (*vertical);
    ASSERT_EQ (verticalContext.getOperations().size(), 1u);
    EXPECT_EQ (verticalContext.getOperations()[0].getColour(), adjusted (track));
    // A vertical bar grows from the bottom: its top is at q and its bottom at q + (199 - q) = 199,
    // so a value of 25 fills about the lowest quarter.
    EXPECT_EQ (verticalContext.getOperations()[0].bounds, juce::Rectangle<float> (1.5f, q, 17.0f, 199.0f - q));
}

TEST_F (SliderLooksTest, ASideBarSliderAdjustsItsTracksButNotItsThumb)
{
    SideBarSliderLookAndFeel look;
    // The factor is set before painting, as the look has to apply it while it draws.
    setFactor (1.5f);

    auto slider = makeSlider (look, juce::Slider::LinearHorizontal, 200, 24);
    Unset unset { *slider };
    slider->setValue (40.0);
    const auto p = slider->getPositionOfValue (40.0);
    const auto context = recordSlider (*slider);

    // Slider area (12, 0, 176, 24): track 6 thick on y = 12, thumb 12 across.
    const auto backgroundTrack = fillsOf (context, adjusted (background));
    ASSERT_EQ (backgroundTrack.size(), 1u);
    // The ends are rounded and reach half the track's thickness past the area: 12 - 3 = 9 on the
    // left, and a width of 176 + 6 = 182. The top is at 12 - 3 = 9.
    EXPECT_EQ (backgroundTrack[0].bounds, juce::Rectangle<float> (9, 9, 182, 6));

    const auto valueTrack = fillsOf (context, adjusted (track));
    ASSERT_EQ (valueTrack.size(), 1u);
    // The value track has the same round ends, so it stops 3 past p. For a value of 40, p = 12 +
    // 0.4 * 176 = 82.4, and the track is 82.4 + 3 - 9 = 76.4 wide.
    EXPECT_EQ (valueTrack[0].bounds, juce::Rectangle<float> (9, 9, p + 3.0f - 9.0f, 6));

    // The thumb is looked up in its raw colour, so an adjusted thumb would not be found here.
    const auto thumbs = fillsOf (context, juce::Colour (thumb));
    ASSERT_EQ (thumbs.size(), 1u);
    EXPECT_EQ (thumbs[0].bounds, juce::Rectangle<float> (12, 12).withCentre ({ p, 12 }));
    // Background track, value track and thumb account for the whole painting, so an extra outline
    // or marker would fail here.
    EXPECT_EQ (context.getFills().size(), 3u);
}

TEST_F (SliderLooksTest, MultiValueSideBarSlidersTrackTheirRangeAndCarryTriangleMarkers)
{
    SideBarSliderLookAndFeel look;

    // roundThumb is true for the three-value style, which has a current value between its minimum
    // and its maximum.
    struct Case { Style style; bool roundThumb; };
    const Case cases[] = { { juce::Slider::TwoValueHorizontal, false }, { juce::Slider::ThreeValueHorizontal, true } };

    for (auto& c : cases)
    {
        SCOPED_TRACE ((int) c.style);
        auto slider = makeSlider (look, c.style, 200, 24);
        Unset unset { *slider };
        // The range has to be set before the value, because a three-value slider keeps its value
        // between its current minimum and maximum. In the other order the 50 would be clipped to
        // the old range.
        slider->setMinAndMaxValues (20.0, 80.0);
        slider->setValue (50.0);

        const auto pmin = slider->getPositionOfValue (20.0), pmax = slider->getPositionOfValue (80.0);
        const auto p = slider->getPositionOfValue (50.0);
        const auto context = recordSlider (*slider);

        const auto valueTrack = fillsOf (context, adjusted (track));
        ASSERT_EQ (valueTrack.size(), 1u);
        EXPECT_FLOAT_EQ (valueTrack[0].bounds.getX(), pmin - 3.0f);
        // With three values the track ends at the current value and not at the maximum. On an area
        // from 12 to 188, p is 100 and pmax is 152.8, so the right end is 103 for three values and
        // 155.8 for two.
        EXPECT_FLOAT_EQ (valueTrack[0].bounds.getRight(), (c.roundThumb ? p : pmax) + 3.0f);

        // Two triangles of 2t = 12 and, for three values only, the round thumb.
        const auto thumbColoured = fillsOf (context, juce::Colour (thumb));
        ASSERT_EQ (thumbColoured.size(), c.roundThumb ? 3u : 2u);

        // The round thumb is painted before the markers, so it comes first in the list and the
        // markers start at index 1.
        if (c.roundThumb)
            EXPECT_EQ (thumbColoured[0].bounds, juce::Rectangle<float> (12, 12).withCentre ({ p, 12 }));

        // Without a round thumb the markers start at index 0. A height of 12 is twice the track's
        // thickness of 6.
        for (size_t i = c.roundThumb ? 1 : 0; i < thumbColoured.size(); ++i)
            EXPECT_NEAR (thumbColoured[i].bounds.getHeight(), 12.0f, 0.01f);
    }
}

//==============================================================================
TEST_F (SliderLooksTest, TheColouredSlidersLineTakesItsColourFromItsPlaceNotItsValues)
{
    ColouredSliderLookAndFeel look;
    auto slider = makeSlider (look, juce::Slider::TwoValueHorizontal, 220, 24);
    Unset unset { *slider };

    // Sets the range and then paints the same state twice: once as a recording, to look at the
    // gradient, and once as an image, to compare real pixels. The slider is shared, so each call
    // returns its own copy of the results.
    const auto paintAt = [&] (double minimum, double maximum)
    {
        slider->setMinAndMaxValues (minimum, maximum);
        return std::make_pair (recordSlider (*slider),
                               gui::PixelProbe (paintImage (220, 24, [&] (juce::Graphics& g) { slider->paint (g); })));
    };

    const auto [whole, wholeImage] = paintAt (0.0, 100.0);
    // On a line from 12 to 208, the range 30 to 70 covers x = 70.8 to 149.2. Pixels 90 and 110,
    // compared below, therefore lie on the line in both images.
    const auto [part, partImage] = paintAt (30.0, 70.0);

    for (auto* context : { &whole, &part })
    {
        std::vector<Operation> gradients;
        for (auto& fill : context->getFills())
            if (fill.isGradient())
                gradients.push_back (fill);

        // The line is the only gradient in the painting, so it can be found without knowing its
        // place in the order.
        ASSERT_EQ (gradients.size(), 1u);
        const auto& gradient = *gradients[0].fill.gradient;
        EXPECT_EQ (gradient.getColourAtPosition (0.0), adjusted (0xff3700e6));
        EXPECT_EQ (gradient.getColourAtPosition (1.0), adjusted (0xffe60046));
        // The gradient is tied to the ends of the slider area, 12 and 220 - 12 = 208, for both
        // ranges. Tying it to the minimum and maximum would move the colours along with the
        // values.
        EXPECT_EQ (gradient.point1.x, 12.0f);
        EXPECT_EQ (gradient.point2.x, 208.0f);
        EXPECT_NEAR (gradients[0].bounds.getHeight(), 1.75f, 0.01f);
    }

    // The same pixel of the line is the same colour whatever the range.
    EXPECT_EQ (wholeImage.at (110, 12), partImage.at (110, 12));
    EXPECT_EQ (wholeImage.at (90, 12), partImage.at (90, 12));
    // Two different places must differ in colour, or else a line of one flat colour would pass the
    // two comparisons above.
    EXPECT_NE (wholeImage.at (90, 12), wholeImage.at (130, 12));
}

TEST_F (SliderLooksTest, TheTwoValueColouredSliderHasHalfDiscsAndNoRoundThumb)
{
    ColouredSliderLookAndFeel look;
    auto slider = makeSlider (look, juce::Slider::TwoValueHorizontal, 220, 24);
    Unset unset { *slider };
    slider->setMinAndMaxValues (25.0, 75.0);
    const auto pmin = slider->getPositionOfValue (25.0), pmax = slider->getPositionOfValue (75.0);

    const auto context = recordSlider (*slider);
    const auto discs = fillsOf (context, juce::Colour (thumb));
    // Exactly two fills in the thumb's colour, so there is no room for a round thumb beside the
    // half discs.
    ASSERT_EQ (discs.size(), 2u);

    // 0.65 * 24 = 15.6 pixels across, so each half is 7.8 wide.
    const auto d = 0.65f * 24.0f;
    EXPECT_NEAR (discs[0].bounds.getHeight(), d, 0.05f);
    EXPECT_NEAR (discs[0].bounds.getWidth(), d / 2.0f, 0.05f);
    // The left half disc ends at pmin and the right one starts at pmax, so both lie outside the
    // range with their flat sides towards each other. With pmin = 61 and pmax = 159 they cover
    // 53.2 to 61 and 159 to 166.8.
    EXPECT_NEAR (discs[0].bounds.getRight(), pmin, 0.01f);
    EXPECT_NEAR (discs[0].bounds.getCentreY(), 12.0f, 0.05f);
    EXPECT_NEAR (discs[1].bounds.getHeight(), d, 0.05f);
    EXPECT_NEAR (discs[1].bounds.getX(), pmax, 0.01f);
    EXPECT_NEAR (discs[1].bounds.getWidth(), d / 2.0f, 0.05f);

    // Each disc is outlined, half a pixel thick, in an adjusted dark grey.
    EXPECT_EQ (fillsOf (context, adjusted (0xff282828)).size(), 2u);
}

TEST_F (SliderLooksTest, AThreeValueColouredSliderKeepsItsThumbAndTakesThumbSizedDiscs)
{
    ColouredSliderLookAndFeel look;
    auto slider = makeSlider (look, juce::Slider::ThreeValueHorizontal, 220, 24);
    Unset unset { *slider };
    slider->setMinAndMaxValues (25.0, 75.0);
    slider->setValue (50.0);

    const auto context = recordSlider (*slider);
    const auto thumbColoured = fillsOf (context, juce::Colour (thumb));
    // One round thumb and two half discs, with the thumb painted first.
    ASSERT_EQ (thumbColoured.size(), 3u);
    EXPECT_EQ (thumbColoured[0].bounds, juce::Rectangle<float> (12, 12).withCentre ({ slider->getPositionOfValue (50.0), 12 }));
    // The discs take the thumb's diameter of 12 here, not the 15.6 that the two-value style has at
    // the same height. Half a disc is then 6 wide.
    EXPECT_NEAR (thumbColoured[1].bounds.getHeight(), 12.0f, 0.05f);
    EXPECT_NEAR (thumbColoured[2].bounds.getWidth(), 6.0f, 0.05f);
}

TEST_F (SliderLooksTest, AVerticalMultiValueColouredSliderKeepsTheTriangles)
{
    ColouredSliderLookAndFeel look;
    auto slider = makeSlider (look, juce::Slider::TwoValueVertical, 24, 200);
    Unset unset { *slider };
    slider->setMinAndMaxValues (25.0, 75.0);

    const auto context = recordSlider (*slider);
    const auto markers = fillsOf (context, juce::Colour (thumb));
    ASSERT_EQ (markers.size(), 2u);
    // For a vertical slider the size across the track is the marker's width: 12, twice a track
    // thickness of 6.
    EXPECT_NEAR (markers[0].bounds.getWidth(), 12.0f, 0.01f);
    // The half discs are outlined in this colour, so finding none of it shows that the triangles
    // were drawn instead.
    EXPECT_TRUE (fillsOf (context, adjusted (0xff282828)).empty());
}

//==============================================================================
TEST_F (SliderLooksTest, ZoomSlidersHaveAPlateAndARoundedThumbAcrossTheirTrack)
{
    ZoomSliderLookAndFeel look;
    // These are the look's defaults, read from the look itself. The sliders below get other
    // colours from makeSlider, which is why the fills are compared with the test's constants.
    EXPECT_EQ (look.findColour (juce::Slider::thumbColourId), juce::Colour (0xffbebebe));
    EXPECT_EQ (look.findColour (juce::Slider::backgroundColourId), juce::Colour (0xff1e1e1e));
    EXPECT_EQ (look.findColour (juce::Slider::trackColourId), juce::Colour (0xff1e1e1e));

    setFactor (1.5f);

    // The thumb is half the slider's thickness across the track and 0.3 of it along the track. A
    // height of 20 gives 6 by 10, and a width of 18 gives 9 by 5.4.
    struct Case { Style style; int w, h; juce::Point<float> thumbSize; };
    const Case cases[] = {
        { juce::Slider::LinearHorizontal, 160, 20, { 6.0f, 10.0f } },
        { juce::Slider::LinearVertical, 18, 160, { 9.0f, 5.4f } },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE ((int) c.style);
        auto slider = makeSlider (look, c.style, c.w, c.h);
        Unset unset { *slider };
        slider->setValue (60.0);
        const auto context = recordSlider (*slider);
        const auto fills = context.getFills();
        // The order is fixed, and the indices below depend on it: two fills for the plate, the
        // background track, the value track, the thumb and a last dark fill.
        ASSERT_EQ (fills.size(), 6u);

        EXPECT_EQ (fills[0].getColour(), adjusted (0xff282828));
        EXPECT_EQ (fills[0].bounds, juce::Rectangle<float> (0, 0, (float) c.w, (float) c.h));
        EXPECT_EQ (fills[1].getColour(), adjusted (0xbf232323));
        // Adjusting changes the shade but must keep the alpha, or the half-transparent layer would
        // cover the plate differently.
        EXPECT_EQ (fills[1].getColour().getAlpha(), 0xbf);
        EXPECT_EQ (fills[2].getColour(), adjusted (background));
        EXPECT_EQ (fills[3].getColour(), adjusted (track));

        const auto p = slider->getPositionOfValue (60.0);
        // The thumb's centre is at p along the track and at half the slider's thickness across it.
        const auto centre = c.style == juce::Slider::LinearHorizontal ? juce::Point<float> (p, c.h / 2.0f)
                                                                      : juce::Point<float> (c.w / 2.0f, p);
        EXPECT_EQ (fills[4].getColour(), juce::Colour (thumb));
        EXPECT_NEAR (fills[4].bounds.getWidth(), c.thumbSize.x, 0.01f);
        EXPECT_NEAR (fills[4].bounds.getHeight(), c.thumbSize.y, 0.01f);
        EXPECT_NEAR (fills[4].bounds.getCentreX(), centre.x, 0.01f);
        EXPECT_NEAR (fills[4].bounds.getCentreY(), centre.y, 0.01f);
        // The same dark grey as the plate, but unadjusted, as the thumb is.
        EXPECT_EQ (fills[5].getColour(), juce::Colour (0xff282828));
    }
}

TEST_F (SliderLooksTest, TheMagnificationSliderHasARoundThumb)
{
    MagZoomSliderLookAndFeel look;
    auto slider = makeSlider (look, juce::Slider::LinearVertical, 18, 160);
    Unset unset { *slider };
    slider->setValue (30.0);

    const auto context = recordSlider (*slider);
    const auto thumbs = fillsOf (context, juce::Colour (thumb));
    ASSERT_EQ (thumbs.size(), 1u);

    // Half of the slider's width of 18.
    const auto size = 9.0f;
    EXPECT_EQ (thumbs[0].bounds, juce::Rectangle<float> (size, size).withCentre ({ 9.0f, slider->getPositionOfValue (30.0) }));
    EXPECT_TRUE (thumbs[0].path.contains (9.0f, slider->getPositionOfValue (30.0)));
    // Bounds alone cannot tell a disc from a square, so a point near the corner is tested too. It
    // is 4 pixels from the centre both ways, about 5.66 in all, and so outside a radius of 4.5.
    EXPECT_FALSE (thumbs[0].path.contains (thumbs[0].bounds.getX() + 0.5f, thumbs[0].bounds.getY() + 0.5f));
}

//==============================================================================
TEST_F (SliderLooksTest, OvertoneMarkersPointOutwardsFromTheMiddleLineAndNoThumbIsDrawn)
{
    OvertoneMagSliderLookAndFeel look;
    setFactor (1.5f);

    auto slider = makeSlider (look, juce::Slider::TwoValueHorizontal, 240, 20);
    Unset unset { *slider };
    slider->setMinAndMaxValues (20.0, 70.0);
    const auto pmin = slider->getPositionOfValue (20.0), pmax = slider->getPositionOfValue (70.0);
    const auto context = recordSlider (*slider);

    const auto fills = context.getFills();
    // Guards the two indexed reads below. The exact number of fills is left open, and the parts
    // are counted by colour instead.
    ASSERT_GE (fills.size(), 2u);
    EXPECT_EQ (fills[0].getColour(), adjusted (0xe6282828));
    EXPECT_EQ (fills[1].getColour(), adjusted (0x40232323));

    // Tracks drawn as they are.
    EXPECT_EQ (fillsOf (context, juce::Colour (background)).size(), 1u);
    // Unlike the side bar look, this one must leave the track colours alone, and with the factor
    // set the raw colours are what is looked for.
    EXPECT_EQ (fillsOf (context, juce::Colour (track)).size(), 1u);

    const auto markers = fillsOf (context, juce::Colour (thumb));
    // Two fills in the thumb's colour are the two markers, which leaves none for a thumb.
    ASSERT_EQ (markers.size(), 2u);

    for (auto& marker : markers)
    {
        // 0.7 * 20 = 14 high around y = 10, so a marker reaches from 3 to 17.
        EXPECT_NEAR (marker.bounds.getHeight(), 0.7f * 20.0f, 0.01f);
        EXPECT_NEAR (marker.bounds.getWidth(), 20.0f / 2.0f, 0.01f);
        EXPECT_NEAR (marker.bounds.getCentreY(), 10.0f, 0.01f);
    }

    // The left marker lies wholly left of pmin and the right one wholly right of pmax, so neither
    // covers the chosen range.
    EXPECT_NEAR (markers[0].bounds.getRight(), pmin, 0.01f);
    EXPECT_NEAR (markers[1].bounds.getX(), pmax, 0.01f);
    EXPECT_EQ (fillsOf (context, juce::Colour (0xff191919)).size(), 2u);
}

//==============================================================================
TEST_F (SliderLooksTest, TheCrossFaderLeavesRoomForItsIconsAndHasNoTextBox)
{
    CrossFaderLookAndFeel look;

    struct Case { int w, h; juce::Rectangle<int> sliderBounds; };
    // 22 pixels are kept free on either side: 200 - 44 = 156. At a width of 44 nothing is left,
    // and at 30 the result must be 0 and not 30 - 44 = -14.
    const Case cases[] = {
        { 200, 20, { 22, 0, 156, 20 } },
        { 44, 20, { 22, 0, 0, 20 } },
        { 30, 18, { 22, 0, 0, 18 } },
    };

    for (auto& c : cases)
    {
        // The look is asked directly and never attached to the slider, so no Unset is needed. A
        // text box is requested on purpose, as the layout has to leave it empty.
        juce::Slider slider (juce::Slider::LinearHorizontal, juce::Slider::TextBoxRight);
        slider.setBounds (0, 0, c.w, c.h);
        const auto layout = look.getSliderLayout (slider);
        EXPECT_EQ (layout.sliderBounds, c.sliderBounds);
        EXPECT_TRUE (layout.textBoxBounds.isEmpty());
    }
}

TEST_F (SliderLooksTest, TheCrossFaderDrawsItsIconsCentreMarksTrackAndThumbButNoValueTrack)
{
    CrossFaderLookAndFeel look;
    setFactor (1.5f);

    auto slider = makeSlider (look, juce::Slider::LinearHorizontal, 200, 20);
    Unset unset { *slider };
    // Replaces the range from makeSlider with one around zero. The slider area runs from 22 to
    // 178, so -50 lies a quarter of the way along it, at 22 + 39 = 61.
    slider->setRange (-100.0, 100.0);
    slider->setValue (-50.0);
    const auto context = recordSlider (*slider);

    EXPECT_EQ (context.getFills()[0].getColour(), adjusted (0xe6282828));

    // Voice at the left, music at the right (heads, stems and beam).
    const auto icons = fillsOf (context, juce::Colour (0xffaaaaaa));
    // The first three fills belong to the voice icon and the other five to the music icon. The two
    // loops below rely on that order.
    ASSERT_EQ (icons.size(), 8u);
    // Each union starts from the icon's own first part, so that no unrelated rectangle can widen
    // it.
    juce::Rectangle<float> voice = icons[0].bounds, music = icons[3].bounds;
    for (size_t i = 0; i < 3; ++i)
        voice = voice.getUnion (icons[i].bounds);
    for (size_t i = 3; i < icons.size(); ++i)
        music = music.getUnion (icons[i].bounds);
    // The icon ends at x = 15, inside the 22 pixels that the layout keeps free on the left.
    EXPECT_EQ (voice, juce::Rectangle<float> (5, 4, 10, 12));
    // The music icon must lie between 185 and 197, right of the slider area, which ends at 178.
    EXPECT_GE (music.getX(), 200.0f - 14.0f - 1.0f);
    EXPECT_LE (music.getRight(), 200.0f - 3.0f);

    // Centre marks above and below the track at the middle of the slider area.
    const auto marks = fillsOf (context, juce::Colour (0xffb4b4b4));
    ASSERT_EQ (marks.size(), 2u);
    // The middle of the slider area is 22 + 156 / 2 = 100, which is also the slider's centre, as
    // both sides keep the same room.
    EXPECT_NEAR (marks[0].bounds.getCentreX(), 100.0f, 0.01f);
    EXPECT_NEAR (marks[1].bounds.getBottom(), 19.0f, 0.01f);

    EXPECT_EQ (fillsOf (context, adjusted (background)).size(), 1u);
    EXPECT_TRUE (fillsOf (context, adjusted (track)).empty());
    // The track colour is looked for both adjusted and raw, so a value track would be noticed
    // either way.
    EXPECT_TRUE (fillsOf (context, juce::Colour (track)).empty());

    const auto thumbs = fillsOf (context, juce::Colour (thumb));
    ASSERT_EQ (thumbs.size(), 1u);
    EXPECT_NEAR (thumbs[0].bounds.getWidth(), 6.0f, 0.01f);
    EXPECT_NEAR (thumbs[0].bounds.getHeight(), 10.0f, 0.01f);
    EXPECT_NEAR (thumbs[0].bounds.getCentreX(), slider->getPositionOfValue (-50.0), 0.01f);
    EXPECT_EQ (fillsOf (context, juce::Colour (0xff191919)).size(), 1u);
}

//==============================================================================
TEST_F (SliderLooksTest, SliderTextBoxesTakeTheSlidersColoursAndPassTheWheelOn)
{
    SideBarSliderLookAndFeel look;

    struct Case { Style style; bool bar; };
    const Case cases[] = { { juce::Slider::LinearHorizontal, false }, { juce::Slider::LinearBar, true } };

    for (auto& c : cases)
    {
        auto slider = makeSlider (look, c.style, 200, 20, juce::Slider::TextBoxRight);
        Unset unset { *slider };
        // The colours are set before the box is created below, and the new box has to carry them.
        slider->setColour (juce::Slider::textBoxTextColourId, juce::Colour (0xffeeeeee));
        slider->setColour (juce::Slider::textBoxBackgroundColourId, juce::Colour (0xff101010));
        slider->setColour (juce::Slider::textBoxOutlineColourId, juce::Colour (0xff505050));
        slider->setColour (juce::Slider::textBoxHighlightColourId, juce::Colour (0x80ff0000));

        // The caller owns the label that createSliderTextBox returns. It is a separate one and not
        // the text box that the slider holds as its child.
        std::unique_ptr<juce::Label> label (look.createSliderTextBox (*slider));
        auto* box = dynamic_cast<SideBarSliderLookAndFeel::SliderLabelComp*> (label.get());
        ASSERT_NE (box, nullptr);

        EXPECT_EQ (box->getJustificationType(), juce::Justification::centred);
        EXPECT_EQ (box->findColour (juce::Label::textColourId), juce::Colour (0xffeeeeee));
        EXPECT_EQ (box->findColour (juce::TextEditor::textColourId), juce::Colour (0xffeeeeee));
        // A child is painted over its parent, so on a bar slider an opaque label would hide the
        // bar beneath it. The editor, open only while typing, keeps the background colour at 0.7
        // alpha.
        EXPECT_EQ (box->findColour (juce::Label::backgroundColourId),
                   c.bar ? juce::Colours::transparentBlack : juce::Colour (0xff101010));
        EXPECT_EQ (box->findColour (juce::TextEditor::backgroundColourId),
                   juce::Colour (0xff101010).withAlpha (c.bar ? 0.7f : 1.0f));
        EXPECT_EQ (box->findColour (juce::Label::outlineColourId), juce::Colour (0xff505050));
        EXPECT_EQ (box->findColour (juce::TextEditor::outlineColourId), juce::Colour (0xff505050));
        EXPECT_EQ (box->findColour (juce::TextEditor::highlightColourId), juce::Colour (0x80ff0000));
        EXPECT_EQ (look.getLabelFont (*box).getTypefaceName(), "Arial");
        EXPECT_EQ (look.getLabelFont (*box).getHeight(), 13.0f);

        auto handler = box->createAccessibilityHandler();
        ASSERT_NE (handler, nullptr);
        // An ignored handler keeps the box out of what screen readers are offered.
        EXPECT_TRUE (handler->isIgnored());
    }

    // The slider's own text box: wheeling over it moves the slider.
    auto slider = makeSlider (look, juce::Slider::LinearHorizontal, 200, 20, juce::Slider::TextBoxRight);
    Unset unset { *slider };
    slider->setValue (50.0);
    juce::Label* box = nullptr;
    // Looks for the text box that the slider made through its look, as only a child of the slider
    // can pass the wheel on to it.
    for (auto* child : slider->getChildren())
        if (auto* label = dynamic_cast<SideBarSliderLookAndFeel::SliderLabelComp*> (child))
            box = label;
    ASSERT_NE (box, nullptr);

    const auto now = juce::Time::getCurrentTime();
    // No real mouse is involved, so the event is built by hand with the box as the component it
    // happened on.
    const juce::MouseEvent event (juce::Desktop::getInstance().getMainMouseSource(), { 5.0f, 5.0f },
                                  juce::ModifierKeys(), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, box, box, now,
                                  { 5.0f, 5.0f }, now, 0, false);
    // The braces set every field to zero or false, so deltaY below is the only movement and its
    // direction is not reversed.
    juce::MouseWheelDetails wheel {};
    wheel.deltaY = 0.5f;
    box->mouseWheelMove (event, wheel);
    // Only the direction is checked, not the size of the step. Starting from 50 leaves room to
    // move.
    EXPECT_GT (slider->getValue(), 50.0);
}

TEST_F (SliderLooksTest, TextEditorsFillTheirBackgroundAdjusted)
{
    SideBarSliderLookAndFeel look;
    juce::TextEditor editor;
    editor.setBounds (0, 0, 60, 20);
    editor.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xb0303030));

    const auto context = record (60, 20, [&] (juce::Graphics& g) { look.fillTextEditorBackground (g, 60, 20, editor); });
    ASSERT_EQ (context.getFills().size(), 1u);
    // The half-transparent colour must be adjusted too, with its alpha included in the comparison.
    EXPECT_EQ (context.getFills()[0].getColour(), adjusted (0xb0303030));
}

// The choice depends on four flags only and the method is static, so it is tested without a
// fixture, an editor or real keyboard focus.
TEST (SideBarSliderLookAndFeel, OnlyAFocusedEditableTextEditorGetsTheFocusOutline)
{
    using Outline = SideBarSliderLookAndFeel::TextEditorOutline;
    struct Case { bool enabled, inAlertWindow, focused, readOnly; Outline outline; };

    // Being disabled or in an alert window comes first and gives no outline, even with focus.
    // Otherwise focus gives the focus outline unless the editor is read-only, and the remaining
    // cases get the plain one.
    const Case cases[] = {
        { true, false, true, false, Outline::focus },
        { true, false, true, true, Outline::plain },
        { true, false, false, false, Outline::plain },
        { true, false, false, true, Outline::plain },
        { false, false, true, false, Outline::none },
        { false, false, false, false, Outline::none },
        { true, true, true, false, Outline::none },
        { true, true, false, false, Outline::none },
    };

    for (auto& c : cases)
        EXPECT_EQ (SideBarSliderLookAndFeel::chooseTextEditorOutline (c.enabled, c.inAlertWindow, c.focused, c.readOnly),
                   c.outline)
            << c.enabled << c.inAlertWindow << c.focused << c.readOnly;
}

TEST_F (SliderLooksTest, TheFocusOutlineIsTwoPixelsAsItIsAndThePlainOneOneAdjustedPixel)
{
    using Outline = SideBarSliderLookAndFeel::TextEditorOutline;
    SideBarSliderLookAndFeel look;
    setFactor (1.5f);

    juce::TextEditor editor;
    editor.setBounds (0, 0, 80, 24);
    editor.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colour (0xff3080c0));
    editor.setColour (juce::TextEditor::outlineColourId, juce::Colour (0xff404040));

    // The thickness is the number of pixels, counted inwards from the edge, that must have the
    // colour.
    struct Case { Outline outline; juce::Colour colour; int thickness; };
    const Case cases[] = {
        { Outline::focus, juce::Colour (0xff3080c0), 2 },
        { Outline::plain, adjusted (0xff404040), 1 },
        { Outline::none, {}, 0 },
    };

    for (auto& c : cases)
    {
        const auto probe = gui::PixelProbe (paintImage (80, 24, [&] (juce::Graphics& g)
        {
            // The outline is passed in directly, so the painting is tested for all three without
            // having to bring the editor into each state.
            SideBarSliderLookAndFeel::paintTextEditorOutline (g, 80, 24, editor, c.outline);
        }));

        for (int i = 0; i < 3; ++i)
        {
            // Three pixels are probed inwards from the left edge and from the bottom edge. For the
            // focus outline, pixels 0 and 1 are coloured and pixel 2 must still be transparent, so
            // a thicker line fails as well as a thinner one.
            const auto expected = i < c.thickness ? c.colour : juce::Colours::transparentBlack;
            EXPECT_EQ (probe.at (i, 12), expected) << i;
            EXPECT_EQ (probe.at (40, 23 - i), expected) << i;
        }
    }

    // An unfocused editor gets the plain outline, a disabled one none.
    const auto drawn = [&]
    {
        // Records the editor in whatever state it is in at the time of the call, so it can be used
        // again after the editor is disabled.
        return record (80, 24, [&] (juce::Graphics& g) { look.drawTextEditorOutline (g, 80, 24, editor); });
    };

    const auto plain = drawn();
    // One fill for each side of the rectangle.
    ASSERT_EQ (plain.getFills().size(), 4u);
    EXPECT_EQ (plain.getFills()[0].getColour(), adjusted (0xff404040));

    editor.setEnabled (false);
    EXPECT_TRUE (drawn().getOperations().empty());
}

} // namespace kaloret
