#pragma once

#include <juce_graphics/juce_graphics.h>

namespace kaloret
{

//==============================================================================
/** The colour schemes of the painted buttons' glyphs. Glyphs are drawn as these colours at
    every brightness: none of them is adjusted.
*/
class GlyphColours
{
public:
    /** 0xfffafafa, white while highlighted. */
    static juce::Colour hover (bool highlighted) noexcept;

    /** As hover, but 0xff787878 whenever the button is disabled, under the pointer or not. */
    static juce::Colour hoverGreyedWhenDisabled (bool enabled, bool highlighted) noexcept;

    /** 0xfffafafa, dimmed to 0xffc8c8c8 while on or pressed. */
    static juce::Colour pressedDim (bool onOrPressed) noexcept;

    /** 0xffe6e6e6, dimmed to 0xffc8c8c8 while on or pressed. */
    static juce::Colour soft (bool onOrPressed) noexcept;

    /** 0xfffafafa, dimmed to 0xffe6e6e6 while on or pressed. */
    static juce::Colour light (bool onOrPressed) noexcept;

    /** The harmony timeline's 0xffdcdcdc, dimmed to 0xffb4b4b4 while on or pressed. */
    static juce::Colour harmony (bool onOrPressed) noexcept;
};

} // namespace kaloret
