/*
 * Keeps an SVG drawing as text and offers it raw, as a parsed drawable or as a rendered square
 * image. The image is built on the drawable, and each request parses the text anew, so a result
 * that is needed often is best kept by the caller.
 */
#include "look/ProgramLogo.h"

namespace kaloret
{

namespace
{
// Our own artwork, kept as text so that it needs no resource step.
const char* const logoSvg = R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="1024" height="1024" viewBox="0 0 1024 1024">
  <defs>
    <linearGradient id="plate" x1="0" y1="0" x2="0" y2="1">
      <stop offset="0" stop-color="#3c3c3c"/>
      <stop offset="1" stop-color="#1e1e1e"/>
    </linearGradient>
  </defs>
  <rect x="32" y="32" width="960" height="960" rx="180" ry="180" fill="url(#plate)"/>
  <rect x="176" y="560" width="200" height="72" rx="20" ry="20" fill="#e8a13c"/>
  <rect x="412" y="424" width="200" height="72" rx="20" ry="20" fill="#e8a13c"/>
  <rect x="648" y="296" width="200" height="72" rx="20" ry="20" fill="#e8a13c"/>
  <path d="M 150 720 C 250 700 300 600 360 596 C 420 592 430 470 512 460 C 600 450 620 330 700 332 C 780 334 820 300 874 270"
        fill="none" stroke="#f0f0f0" stroke-width="30" stroke-linecap="round"/>
</svg>)svg";
} // namespace

const char* ProgramLogo::getSvgText() noexcept
{
    return logoSvg;
}

std::unique_ptr<juce::Drawable> ProgramLogo::createDrawable()
{
    // Text that is not well-formed XML gives a null element here and falls through to the null
    // return.
    if (auto xml = juce::parseXML (juce::String (logoSvg)))
        return juce::Drawable::createFromSVG (*xml);
    return nullptr;
}

juce::Image ProgramLogo::createImage (int size)
{
    // The last argument clears the pixels to transparent, so if no drawable can be made the caller
    // gets a blank image of the requested size.
    juce::Image image (juce::Image::ARGB, size, size, true);
    if (auto drawable = createDrawable())
    {
        juce::Graphics g (image);
        drawable->drawWithin (g, juce::Rectangle<float> ((float) size, (float) size), juce::RectanglePlacement::centred, 1.0f);
    }
    return image;
}

} // namespace kaloret
