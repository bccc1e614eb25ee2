/*
 * Paints the toggle plate, then a power symbol, then a small chevron while highlighted. The plate
 * must come first because the glyphs lie on top of it.
 */
#include "look/buttons/BypassButton.h"

#include "look/buttons/ButtonGlyphs.h"
#include "look/buttons/GlyphColours.h"

namespace kaloret
{

BypassButton::BypassButton() = default;

void BypassButton::paintButton (juce::Graphics& g, bool highlighted, bool pressed)
{
    constexpr auto pi = juce::MathConstants<float>::pi;
    const auto w = (float) getWidth(), h = (float) getHeight();
    const auto cx = w / 2.0f, cy = h / 2.0f, radius = 5.5f;

    drawToggleBackground (g, highlighted, pressed);
    g.setColour (GlyphColours::hover (highlighted));

    // The stem is measured from half the width, as the glyph was drawn for its square-ish size.
    juce::Path power;
    // The angle falls from 7 pi/4 to pi/4, so the arc passes through the bottom and leaves a
    // quarter-turn gap at the top for the stem.
    power.addCentredArc (cx, cy, radius, radius, 0.0f, 7.0f * pi / 4.0f, pi / 4.0f, true);
    power.startNewSubPath (cx, w / 2.0f - 7.0f);
    // At a width of 26 the stem runs from y 6 to 12.5.
    power.lineTo (cx, w / 2.0f - 0.5f);
    strokeSoftGlyph (g, power, 1.4f);

    if (highlighted)
    {
        juce::Path chevron;
        chevron.startNewSubPath (4.0f, h - 6.0f);
        chevron.lineTo (6.0f, h - 3.5f);
        chevron.lineTo (8.0f, h - 6.0f);
        strokeSoftGlyph (g, chevron, 1.25f);
    }
}

} // namespace kaloret
