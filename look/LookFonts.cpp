/*
 * Builds plain fonts by face name; the kerned variant widens the unkerned one's spacing by 0.04 of
 * its height, 0.58 pixels at 14.5.
 */
#include "look/LookFonts.h"

namespace kaloret
{

juce::Font LookFonts::arial (float height)
{
    return arialWithoutKerning (height).withExtraKerningFactor (arialKerning);
}

juce::Font LookFonts::arialWithoutKerning (float height)
{
    return juce::Font ("Arial", height, juce::Font::plain);
}

juce::Font LookFonts::defaultSans (float height)
{
    return juce::Font (juce::Font::getDefaultSansSerifFontName(), height, juce::Font::plain);
}

} // namespace kaloret
