/*
 * Paints the toggle plate, then two bent runs, then an arrowhead at the end of each.
 */
#include "look/buttons/CycleButton.h"

#include "look/buttons/ButtonGlyphs.h"

namespace kaloret
{

CycleButton::CycleButton() = default;

void CycleButton::paintButton (juce::Graphics& g, bool highlighted, bool pressed)
{
    constexpr auto pi = juce::MathConstants<float>::pi;
    drawToggleBackground (g, highlighted, pressed);

    if (isEnabled())
        g.setColour (juce::Colour (0xfffafafa));
    else
        g.setColour (juce::Colour (getToggleState() ? 0xffa0a0a0 : 0xff787878));

    // These mark the right side and the bottom run of the loop. At 34 x 26 they are 25 and 18.5,
    // so the upper run goes from (25, 13) round to (12.5, 7.5) and the lower from (9, 13) round to
    // (21.5, 18.5).
    const auto x = (float) getWidth() - 9.0f;
    const auto y = (float) getHeight() - 7.5f;

    juce::Path loop;
    loop.startNewSubPath (x, 13.0f);
    loop.addCentredArc (x - 2.25f, 9.75f, 2.25f, 2.25f, 0.0f, pi / 2.0f, 0.0f, false);
    loop.lineTo (12.5f, 7.5f);
    loop.startNewSubPath (9.0f, y - 5.5f);
    loop.addCentredArc (11.25f, y - 2.25f, 2.25f, 2.25f, 0.0f, -pi / 2.0f, -pi, false);
    loop.lineTo (x - 3.5f, y);
    strokeGlyph (g, loop, 1.3f);

    strokeGlyph (g, drawTransportGlyph (8.5f, 5.0f, 12.5f, 10.0f, 0.5f, true), 1.3f);
    strokeGlyph (g, drawTransportGlyph (x - 3.5f, y - 2.5f, x + 0.5f, y + 2.5f, 0.5f, false), 1.3f);
}

} // namespace kaloret
