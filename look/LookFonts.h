#pragma once

#include <juce_graphics/juce_graphics.h>

namespace kaloret
{

//==============================================================================
/** The fonts the looks write text in. "Arial" resolves to the embedded Liberation Sans
    through the default look (BaseLookAndFeel). */
class LookFonts
{
public:
    /** The extra kerning factor of the program's "Arial" text. */
    static constexpr float arialKerning = 0.04f;

    /** "Arial", plain, at the height in pixels, with the extra kerning. */
    static juce::Font arial (float height);

    /** "Arial", plain, at the height in pixels, without extra kerning. */
    static juce::Font arialWithoutKerning (float height);

    /** The framework's default sans-serif face, plain, at the height, without extra kerning. */
    static juce::Font defaultSans (float height);
};

} // namespace kaloret
