/*
 * Paints the toggle plate, then strokes two chevrons as one path, whose white is slightly brighter
 * while the button is on or pressed.
 */
#include "look/buttons/TimeStretchModeButtonRight.h"

#include "look/buttons/ButtonGlyphs.h"

namespace kaloret
{

TimeStretchModeButtonRight::TimeStretchModeButtonRight() = default;

void TimeStretchModeButtonRight::paintButton (juce::Graphics& g, bool highlighted, bool pressed)
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    const auto c = (float) (getHeight() / 2);   // whole pixels: odd heights put the tips half a pixel high
    drawToggleBackground (g, highlighted, pressed);

    juce::Path glyph;
    glyph.startNewSubPath (7.0f, 7.8f);
    glyph.lineTo (w - 12.0f, c);
    glyph.lineTo (7.0f, h - 7.8f);
    // The second chevron is the first moved 6 px right, starting at 13 instead of 7 and ending at
    // w - 6 instead of w - 12.
    glyph.startNewSubPath (13.0f, 7.8f);
    glyph.lineTo (w - 6.0f, c);
    glyph.lineTo (13.0f, h - 7.8f);

    g.setColour (juce::Colour (getToggleState() || pressed ? 0xffffffff : 0xfffafafa));
    strokeSoftGlyph (g, glyph, 1.6f);
}

} // namespace kaloret
