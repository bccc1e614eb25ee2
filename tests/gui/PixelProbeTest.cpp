/*
 * Checks PixelProbe on two images whose pixels are known beforehand. One is painted from a small
 * component through both factory functions, which must meet the same expectations. The other is
 * set pixel by pixel to pin down what the tolerance lets through.
 */
#include "gui/PixelProbe.h"

#include <gtest/gtest.h>

namespace kaloret::gui
{

namespace
{
    /** A half-transparent component: a grey frame of known colour with a red square inside. */
    struct Swatch : juce::Component
    {
        Swatch()   { setBounds (0, 0, 30, 20); }

        void paint (juce::Graphics& g) override
        {
            g.setColour (juce::Colour (0xff454545));
            g.fillRect (0, 0, 30, 10);
            g.setColour (juce::Colours::red);
            g.fillRect (12, 4, 5, 3);
        }
    };
}

TEST (PixelProbe, PaintingAndSnapshotShowTheSamePixels)
{
    Swatch swatch;

    for (const auto& probe : { PixelProbe::ofPainting (swatch), PixelProbe::ofSnapshot (swatch) })
    {
        EXPECT_EQ (probe.getBounds(), juce::Rectangle<int> (0, 0, 30, 20));
        EXPECT_EQ (probe.at (0, 0), juce::Colour (0xff454545));
        EXPECT_EQ (probe.at (12, 4), juce::Colours::red);
        EXPECT_EQ (probe.at (5, 15), juce::Colours::transparentBlack);
        EXPECT_EQ (probe.at (-1, 0), juce::Colours::transparentBlack);

        // The red square covers 5 x 3 = 15 pixels of the grey band.
        EXPECT_EQ (probe.countDifferentFrom ({ 0, 0, 30, 10 }, juce::Colour (0xff454545)), 15);
        EXPECT_TRUE (probe.isUniform ({ 0, 10, 30, 10 }, juce::Colours::transparentBlack));
        EXPECT_EQ (probe.findDrawnArea (juce::Colours::transparentBlack), juce::Rectangle<int> (0, 0, 30, 10));
        // Measured against grey, the red starts at row 4 and the unpainted rows 10 to 19 differ
        // over the full width, so the union runs from row 4 to the bottom, 16 rows high.
        EXPECT_EQ (probe.findDrawnArea (juce::Colour (0xff454545), 0), juce::Rectangle<int> (0, 4, 30, 16));
    }

    const auto onBlack = PixelProbe::ofPainting (swatch, juce::Colours::black);
    EXPECT_TRUE (onBlack.isUniform ({ 0, 10, 30, 10 }, juce::Colours::black));
}

TEST (PixelProbe, ColoursWithinTheToleranceCountAsTheSame)
{
    juce::Image image (juce::Image::ARGB, 4, 1, true);
    // The four pixels lie 0, 3, 3 and 8 away from 0xff404040, the third by its alpha.
    image.setPixelAt (0, 0, juce::Colour (0xff404040));
    image.setPixelAt (1, 0, juce::Colour (0xff434040));
    image.setPixelAt (2, 0, juce::Colour (0xfc404040));
    image.setPixelAt (3, 0, juce::Colour (0xff404048));
    const PixelProbe probe (image);

    EXPECT_EQ (probe.countDifferentFrom (probe.getBounds(), juce::Colour (0xff404040), 0), 3);
    EXPECT_EQ (probe.countDifferentFrom (probe.getBounds(), juce::Colour (0xff404040), 3), 1);
    // The tolerance is inclusive: the blue of the last pixel is off by exactly 8 and still passes.
    EXPECT_TRUE (probe.isUniform (probe.getBounds(), juce::Colour (0xff404040), 8));
    EXPECT_EQ (PixelProbe::difference (juce::Colour (0x00000000), juce::Colour (0xff000000)), 255);
}

} // namespace kaloret::gui
