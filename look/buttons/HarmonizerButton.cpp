/*
 * Strokes two horizontal lines over the toggle plate, placed symmetrically about the middle.
 */
#include "look/buttons/HarmonizerButton.h"

#include "look/buttons/GlyphColours.h"

namespace kaloret
{

HarmonizerButton::HarmonizerButton() = default;

void HarmonizerButton::paintButton (juce::Graphics& g, bool highlighted, bool pressed)
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    drawToggleBackground (g, highlighted, pressed);
    g.setColour (GlyphColours::hover (highlighted));
    // At 28 px high the lines lie at y = 9.5 and 18.5; at 19 px they would coincide.
    g.drawLine (8.0f, 9.5f, w - 8.0f, 9.5f, 1.3f);
    g.drawLine (8.0f, h - 9.5f, w - 8.0f, h - 9.5f, 1.3f);
}

} // namespace kaloret
