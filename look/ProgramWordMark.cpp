/*
 * Keeps a line drawing as SVG text and turns it into a drawable on request, parsing it again for
 * each call and passing ownership to the caller.
 */
#include "look/ProgramWordMark.h"

namespace kaloret
{

namespace
{
// Our own artwork, kept as text so that it needs no resource step.
const char* const wordMarkSvg = R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="2650" height="600" viewBox="0 0 2650 600">
  <path d="M 110 100 L 110 500 M 370 100 L 110 330 M 200 250 L 380 500 M 460 500 L 610 100 L 760 500 M 520 360 L 700 360 M 840 100 L 840 500 L 1080 500 M 1160 300 C 1160 30 1480 30 1480 300 C 1480 570 1160 570 1160 300 Z M 1560 500 L 1560 100 L 1720 100 C 1860 100 1860 310 1720 310 L 1560 310 M 1700 310 L 1830 500 M 2160 100 L 1910 100 L 1910 500 L 2160 500 M 1910 300 L 2110 300 M 2240 100 L 2540 100 M 2390 100 L 2390 500"
        fill="none" stroke="#f0f0f0" stroke-width="36" stroke-linecap="round" stroke-linejoin="round"/>
</svg>)svg";
} // namespace

const char* ProgramWordMark::getSvgText() noexcept
{
    // Points to static text, which stays valid for the whole run and must not be freed.
    return wordMarkSvg;
}

std::unique_ptr<juce::Drawable> ProgramWordMark::createDrawable()
{
    // Malformed XML gives a null element, so the SVG step is skipped and null is returned.
    if (auto xml = juce::parseXML (juce::String (wordMarkSvg)))
        return juce::Drawable::createFromSVG (*xml);
    return nullptr;
}

} // namespace kaloret
