/*
 * Turns a component into an image and answers questions about its colours. A probe starts from a
 * given image, from a painting over a known background or from a snapshot, and afterwards only
 * reads it. countDifferentFrom() and isUniform() rest on count(), while findDrawnArea() makes its
 * own pass. They all measure colours with difference(), as GoldenImage does, so a tolerance means
 * the same throughout.
 */
#include "gui/PixelProbe.h"

#include <cstdlib>

namespace kaloret::gui
{

PixelProbe::PixelProbe (juce::Image imageToProbe)
    : image (std::move (imageToProbe))
{
}

PixelProbe PixelProbe::ofPainting (juce::Component& component, juce::Colour background)
{
    // An image needs at least one pixel each way to be valid, so a component of size zero is
    // painted into 1 x 1.
    juce::Image painted (juce::Image::ARGB, juce::jmax (1, component.getWidth()),
                         juce::jmax (1, component.getHeight()), true);

    {
        juce::Graphics g (painted);
        g.fillAll (background);
        // False keeps the component's own alpha in effect, so a half-transparent component lets
        // the background through.
        component.paintEntireComponent (g, false);
    }

    return PixelProbe (painted);
}

PixelProbe PixelProbe::ofSnapshot (juce::Component& component)
{
    // The scale of 1.0 makes one image pixel match one unit of the component's coordinates.
    return PixelProbe (component.createComponentSnapshot (component.getLocalBounds(), true, 1.0f));
}

//==============================================================================
juce::Colour PixelProbe::at (int x, int y) const
{
    // A point outside reads like an untouched pixel of a clear image, so the colour alone cannot
    // tell the two apart.
    if (! image.getBounds().contains (x, y))
        return juce::Colours::transparentBlack;

    return image.getPixelAt (x, y);
}

int PixelProbe::count (juce::Rectangle<int> area, const std::function<bool (juce::Colour)>& test) const
{
    // BitmapData is read without a range check in release builds, so the area is cut to the image
    // first. An area wholly outside counts 0.
    const auto inside = area.getIntersection (image.getBounds());
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
    int found = 0;

    for (int y = inside.getY(); y < inside.getBottom(); ++y)
        for (int x = inside.getX(); x < inside.getRight(); ++x)
            if (test (pixels.getPixelColour (x, y)))
                ++found;

    return found;
}

int PixelProbe::countDifferentFrom (juce::Rectangle<int> area, juce::Colour colour, int tolerance) const
{
    return count (area, [&] (juce::Colour c) { return difference (c, colour) > tolerance; });
}

bool PixelProbe::isUniform (juce::Rectangle<int> area, juce::Colour colour, int tolerance) const
{
    // An empty area, or one outside the image, holds no pixel that differs and so counts as
    // uniform in any colour.
    return countDifferentFrom (area, colour, tolerance) == 0;
}

juce::Rectangle<int> PixelProbe::findDrawnArea (juce::Colour background, int tolerance) const
{
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
    juce::Rectangle<int> drawn;
    bool any = false;

    for (int y = 0; y < image.getHeight(); ++y)
    {
        for (int x = 0; x < image.getWidth(); ++x)
        {
            // A pixel exactly at the tolerance still counts as background. If none goes beyond it,
            // the area returned is empty.
            if (difference (pixels.getPixelColour (x, y), background) <= tolerance)
                continue;

            const juce::Rectangle<int> pixel (x, y, 1, 1);
            drawn = any ? drawn.getUnion (pixel) : pixel;
            any = true;
        }
    }

    return drawn;
}

int PixelProbe::difference (juce::Colour a, juce::Colour b) noexcept
{
    // The widest gap decides, not the sum: gaps of 0, 4, 0 and 9 give 9. Alpha takes part, so
    // opaque and transparent black are 255 apart.
    return juce::jmax (std::abs ((int) a.getAlpha() - (int) b.getAlpha()),
                       std::abs ((int) a.getRed() - (int) b.getRed()),
                       std::abs ((int) a.getGreen() - (int) b.getGreen()),
                       std::abs ((int) a.getBlue() - (int) b.getBlue()));
}

} // namespace kaloret::gui
