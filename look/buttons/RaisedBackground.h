#pragma once

#include <juce_graphics/juce_graphics.h>

namespace kaloret
{

//==============================================================================
/** The raised background of the icon and voice buttons: a gradient-filled rounded rectangle
    over the whole button with a darker outline, half of which the bounds clip away.

    On or pressed, the gradient runs from the top-left corner to (4, 20), the same short
    slanted span at every size; off, it runs down the button's height unless the variant
    asks for the slanted span too. Every colour is brightness-adjusted.
*/
class RaisedBackground
{
public:
    /** The standard background: off 0xff373737 down to 0xff2d2d2d, on or pressed 0xff2d2d2d
        to 0xff282828, fill corner 1, outline 0xff282828 with corner 3. */
    RaisedBackground() = default;

    /** A variant with its own colours (literals, adjusted when painted) and corners. */
    RaisedBackground (juce::uint32 offTop, juce::uint32 offBottom, juce::uint32 onTop, juce::uint32 onBottom,
                      float fillCorner, juce::uint32 outline, float outlineCorner) noexcept;

    /** The same background with its off gradient over the slanted span to (4, 20). */
    RaisedBackground withSlantedOffGradient() const noexcept;

    /** Fills and outlines the background of a button of w x h. */
    void paint (juce::Graphics& g, float w, float h, bool onOrPressed) const;

private:
    juce::uint32 offTop = 0xff373737, offBottom = 0xff2d2d2d;
    juce::uint32 onTop = 0xff2d2d2d, onBottom = 0xff282828;
    float fillCorner = 1.0f;
    juce::uint32 outline = 0xff282828;
    float outlineCorner = 3.0f;
    bool offGradientSlanted = false;
};

} // namespace kaloret
