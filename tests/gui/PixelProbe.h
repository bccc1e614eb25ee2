#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace kaloret::gui
{

//==============================================================================
/** Reads the pixels of an image that a component painted.

    Colours are compared channel by channel (alpha, red, green, blue): two colours are within
    a tolerance t when no channel differs by more than t.
*/
class PixelProbe
{
public:
    /** Probes an image as it is. */
    explicit PixelProbe (juce::Image image);

    /** Paints the component and its children with paintEntireComponent into an ARGB image of
        its size, first filled with the background. */
    static PixelProbe ofPainting (juce::Component& component,
                                  juce::Colour background = juce::Colours::transparentBlack);

    /** The component's createComponentSnapshot of its whole area, at scale 1. */
    static PixelProbe ofSnapshot (juce::Component& component);

    //==============================================================================
    /** The colour at a pixel (not premultiplied); transparent black outside the image. */
    juce::Colour at (int x, int y) const;

    /** The number of pixels within the area for which the test holds. */
    int count (juce::Rectangle<int> area, const std::function<bool (juce::Colour)>& test) const;

    /** The number of pixels within the area that are not within the tolerance of the colour. */
    int countDifferentFrom (juce::Rectangle<int> area, juce::Colour colour, int tolerance = 0) const;

    /** True when every pixel of the area is within the tolerance of the colour. */
    bool isUniform (juce::Rectangle<int> area, juce::Colour colour, int tolerance = 0) const;

    /** The smallest rectangle holding every pixel that is not within the tolerance of the
        colour (empty when there is none): where something was drawn over a background. */
    juce::Rectangle<int> findDrawnArea (juce::Colour background, int tolerance = 0) const;

    /** The whole image's area. */
    juce::Rectangle<int> getBounds() const   { return image.getBounds(); }

    /** The image probed. */
    const juce::Image& getImage() const noexcept   { return image; }

    /** The largest difference of one channel between two colours, 0 to 255. */
    static int difference (juce::Colour a, juce::Colour b) noexcept;

private:
    juce::Image image;
};

} // namespace kaloret::gui
