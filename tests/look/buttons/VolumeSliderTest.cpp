/*
 * Paints a real VolumeSlider at a fixed size and compares the recorded drawing operations with
 * geometry worked out from its width, height and range. A test sets a level or a value, paints
 * through recordPainting and reads the fills in painting order: the dark wedge first, the grey
 * volume part second, the gradient level bars after them. Level and value are separate inputs:
 * setLevel decides how many bars are lit, setValue how far the grey part reaches. Repaint requests
 * are counted in a test of their own, which paints nothing.
 */
#include "look/buttons/ButtonTestSupport.h"
#include "look/buttons/VolumeSlider.h"

#include "gui/PixelProbe.h"
#include "gui/RepaintCounter.h"

#include <limits>

namespace kaloret::buttontest
{

namespace
{
    /** The control bar's volume slider: 120 x 14, range 0 to 1.2, volume 1. */
    class VolumeSliderTest : public ButtonLookTest
    {
    protected:
        void SetUp() override
        {
            // The base set-up runs before the slider is touched. The range enters the expected
            // numbers: with 1.2 at the right edge of 120 pixels, a value of 1.0 sits at x = 100.
            ButtonLookTest::SetUp();
            slider.setRange (0.0, 1.2);
            slider.setValue (1.0, juce::dontSendNotification);
            slider.setBounds (0, 0, 120, 14);
            slider.setVisible (true);
        }

        /** The meter's bars as painted: the gradient-filled rectangles. */
        std::vector<Operation> bars()
        {
            std::vector<Operation> found;

            for (auto& fill : fillsAndGlyphs (recordPainting (slider)))
                if (fill.kind == Kind::fillRect && fill.isGradient())
                    found.push_back (fill);

            return found;
        }

        VolumeSlider slider;
    };
}

TEST_F (VolumeSliderTest, LevelsLightOneBarPerSlotOfTheRange)
{
    struct Case { float level; int lit; };
    // The counts fit a level clamped to 0..1, multiplied by 28 slots / 1.2 and rounded: 1.0 gives
    // 23.33, so 23 bars; 0.5 gives 11.67, so 12; 0.02 gives 0.47, so none; 0.03 gives 0.7, so one.
    // NaN must light nothing, while infinity clamps like any level above 1.
    const Case cases[] = { { 1.0f, 23 }, { 1.5f, 23 }, { -0.2f, 0 }, { 0.5f, 12 }, { 0.0f, 0 },
                           { 0.02f, 0 }, { 0.03f, 1 }, { std::numeric_limits<float>::quiet_NaN(), 0 },
                           { std::numeric_limits<float>::infinity(), 23 } };

    for (auto& c : cases)
    {
        slider.setLevel (c.level);
        EXPECT_EQ (slider.getLitSegments(), c.lit) << "level " << c.level;

        // One rectangle per lit bar; the first has no height.
        const auto painted = bars();
        EXPECT_EQ ((int) painted.size(), c.lit) << "level " << c.level;

        if (! painted.empty())
            EXPECT_EQ (painted[0].bounds.getHeight(), 0.0f);
    }
}

TEST_F (VolumeSliderTest, BarsFollowTheWedgeHalfASlotWide)
{
    slider.setLevel (1.0f);
    const auto painted = bars();
    ASSERT_EQ (painted.size(), 23u);

    const auto slot = 120.0f / 28.0f, slope = 14.0f / 120.0f;

    for (size_t n = 0; n < painted.size(); ++n)
    {
        const auto i = (float) n;
        // Slope times slot is 0.5, so bar i is 0.5 * i - 0.75 high and stands on y = 13.5. Bars 0
        // and 1 would come out negative and are held at 0; bar 2 is 0.25 high, bar 22 is 10.25.
        const auto height = juce::jmax (0.0f, slope * i * slot - 0.75f);
        EXPECT_TRUE (nearlyEqual (painted[n].bounds, { i * slot, 14.0f - height - 0.5f, slot / 2.0f, height }, 1e-3f))
            << "bar " << i << " " << painted[n].bounds.toString();
    }

    // Green at the left, yellow in the middle, red at the right, whatever is lit.
    const auto& gradient = *painted[5].fill.gradient;
    EXPECT_EQ (gradient.point1, juce::Point<float> (0.0f, 0.0f));
    EXPECT_EQ (gradient.point2, juce::Point<float> (120.0f, 0.0f));
    EXPECT_EQ (gradient.getColourAtPosition (0.0), juce::Colour (0xcc1eb45a));
    EXPECT_EQ (gradient.getColourAtPosition (0.5), juce::Colour (0xccfafa5a));
    EXPECT_EQ (gradient.getColourAtPosition (1.0), juce::Colour (0xccc81428));
}

TEST_F (VolumeSliderTest, OnlyAChangedBarCountRepaints)
{
    gui::RepaintCounter counter (slider);

    slider.setLevel (0.5f);
    EXPECT_EQ (counter.getWholeRepaints(), 1);

    slider.setLevel (0.5f);    // the same level again
    slider.setLevel (0.51f);   // another level that lights the same 12 bars
    slider.setLevel (0.52f);
    EXPECT_EQ (slider.getLitSegments(), 12);
    EXPECT_EQ (counter.getWholeRepaints(), 1);

    // 0.6 scales to 14 bars, so the count changes and a second repaint is due.
    slider.setLevel (0.6f);
    EXPECT_EQ (counter.getWholeRepaints(), 2);

    slider.setLevel (1.2f);
    slider.setLevel (1.4f);    // both clamp to 23 bars
    EXPECT_EQ (counter.getWholeRepaints(), 3);
    EXPECT_EQ (counter.getPartialRepaints(), 0);
}

TEST_F (VolumeSliderTest, OnlyTheDarkWedgeFollowsTheBrightness)
{
    slider.setValue (0.6, juce::dontSendNotification);
    slider.setLevel (0.4f);

    const auto fillsAt = [this] (float factor)
    {
        setBrightness (factor);
        return fillsAndGlyphs (recordPainting (slider));
    };

    const auto normal = fillsAt (1.0f);
    const auto bright = fillsAt (1.5f);
    ASSERT_EQ (normal.size(), bright.size());
    ASSERT_GE (normal.size(), 3u);

    // The multiplier is the brightness factor plus 0.25, hence 1.25 for factor 1.0 and 1.75 for
    // 1.5.
    EXPECT_EQ (normal[0].getColour(), juce::Colour (0xff232323).withMultipliedBrightness (1.25f));
    EXPECT_EQ (bright[0].getColour(), juce::Colour (0xff232323).withMultipliedBrightness (1.75f));
    EXPECT_GT (bright[0].getColour().getBrightness(), normal[0].getColour().getBrightness());

    for (size_t i = 1; i < normal.size(); ++i)
    {
        EXPECT_EQ (normal[i].fill.colour, bright[i].fill.colour);
        EXPECT_EQ (normal[i].isGradient(), bright[i].isGradient());
    }

    EXPECT_EQ (normal[1].getColour(), juce::Colour (0xcc969696));   // the volume part
}

TEST_F (VolumeSliderTest, TheGreyPartRunsUpToTheVolume)
{
    struct Case { double value; float right; };
    // The right edge is value / 1.2 * 120. The height keeps the wedge's slope: at 1.0 the grey
    // part is 100 wide and 11.67 high, so its top lies at y = 2.33.
    const Case cases[] = { { 1.2, 120.0f }, { 0.6, 60.0f }, { 1.0, 100.0f } };

    for (auto& c : cases)
    {
        slider.setValue (c.value, juce::dontSendNotification);
        const auto fills = fillsAndGlyphs (recordPainting (slider));
        ASSERT_GE (fills.size(), 2u);
        EXPECT_TRUE (nearlyEqual (fills[0].bounds, { 0.0f, 0.0f, 120.0f, 14.0f }));
        EXPECT_TRUE (nearlyEqual (fills[1].bounds, { 0.0f, 14.0f - c.right * 14.0f / 120.0f, c.right, c.right * 14.0f / 120.0f }, 1e-3f));
    }

    // At 0 no grey shows.
    slider.setValue (0.0, juce::dontSendNotification);
    const auto probe = gui::PixelProbe::ofPainting (slider);
    // The threshold separates the two: the grey has red 0x96, the wedge 0x23 before its slight
    // brightening. No level is set in this test, so no coloured bar adds red.
    EXPECT_EQ (probe.count (probe.getBounds(), [] (juce::Colour c) { return c.getRed() > 0x60; }), 0);
}

} // namespace kaloret::buttontest
