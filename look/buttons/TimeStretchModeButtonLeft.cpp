/*
 * Paints the toggle plate, then strokes a chevron and a bar as one path, whose white is slightly
 * brighter while the button is on or pressed.
 */
#include "look/buttons/TimeStretchModeButtonLeft.h"

#include "look/buttons/ButtonGlyphs.h"

namespace kaloret
{

TimeStretchModeButtonLeft::TimeStretchModeButtonLeft() = default;

void TimeStretchModeButtonLeft::paintButton (juce::Graphics& g, bool highlighted, bool pressed)
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    const auto c = (float) (getHeight() / 2);   // whole pixels: odd heights put the tip half a pixel high
    drawToggleBackground (g, highlighted, pressed);

    juce::Path glyph;
    glyph.startNewSubPath (7.0f, 7.8f);
    glyph.lineTo (w - 12.0f, c);
    glyph.lineTo (7.0f, h - 7.8f);
    // A new subpath keeps the bar unconnected to the chevron; it stands 3.6 px right of the tip at
    // every width.
    glyph.startNewSubPath (w - 8.4f, 7.8f);
    glyph.lineTo (w - 8.4f, h - 7.8f);

    g.setColour (juce::Colour (getToggleState() || pressed ? 0xffffffff : 0xfffafafa));
    strokeSoftGlyph (g, glyph, 1.6f);
}

} // namespace kaloret
