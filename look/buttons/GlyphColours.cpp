/*
 * Maps button states to fixed glyph colours without keeping any state, so callers pass in the
 * flags they were painted with.
 */
#include "look/buttons/GlyphColours.h"

namespace kaloret
{

juce::Colour GlyphColours::hover (bool highlighted) noexcept
{
    return juce::Colour (highlighted ? 0xffffffff : 0xfffafafa);
}

juce::Colour GlyphColours::hoverGreyedWhenDisabled (bool enabled, bool highlighted) noexcept
{
    // The disabled grey wins over the highlight.
    return enabled ? hover (highlighted) : juce::Colour (0xff787878);
}

juce::Colour GlyphColours::pressedDim (bool onOrPressed) noexcept
{
    return juce::Colour (onOrPressed ? 0xffc8c8c8 : 0xfffafafa);
}

juce::Colour GlyphColours::soft (bool onOrPressed) noexcept
{
    // Dims to the same grey as pressedDim, but from a darker resting colour, so the change is
    // smaller.
    return juce::Colour (onOrPressed ? 0xffc8c8c8 : 0xffe6e6e6);
}

juce::Colour GlyphColours::light (bool onOrPressed) noexcept
{
    return juce::Colour (onOrPressed ? 0xffe6e6e6 : 0xfffafafa);
}

juce::Colour GlyphColours::harmony (bool onOrPressed) noexcept
{
    return juce::Colour (onOrPressed ? 0xffb4b4b4 : 0xffdcdcdc);
}

} // namespace kaloret
