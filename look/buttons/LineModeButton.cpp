/*
 * Samples a table into a step curve in resized, then strokes it over the toggle plate when
 * painting, adding a chevron on hover.
 */
#include "look/buttons/LineModeButton.h"

#include "look/buttons/GlyphColours.h"

namespace kaloret
{

LineModeButton::LineModeButton()
    : table (makeLineModeTable())
{
}

void LineModeButton::resized()
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    // The curve's height between the margins: at 28 px high b is 14, so table value 0 lies at y =
    // 21 and 1 at y = 7.
    const auto b = h - 14.0f;
    // Without clearing, the step of the former size would stay in the path.
    curve.clear();
    curve.startNewSubPath (7.0f, b + 7.0f - b * table[0]);

    // Index 20 lands on the right margin, x = w - 7.
    for (size_t i = 1; i < table.size(); ++i)
        curve.lineTo (7.0f + (float) i * (w - 14.0f) / 20.0f, b + 7.0f - b * table[i]);
}

void LineModeButton::paintButton (juce::Graphics& g, bool highlighted, bool pressed)
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    // A pending right click does not show the plate as a press would, but a toggle that is on
    // still shows it.
    drawToggleBackground (g, highlighted, pressed && ! isRightClickPending());
    g.setColour (GlyphColours::hover (highlighted));
    strokeGlyph (g, curve, 1.3f);

    if (highlighted)
    {
        juce::Path chevron;
        chevron.startNewSubPath (w - 7.0f, h - 8.0f);
        chevron.lineTo (w - 9.0f, h - 5.5f);
        chevron.lineTo (w - 11.0f, h - 8.0f);
        strokeSoftGlyph (g, chevron, 1.25f);
    }
}

} // namespace kaloret
