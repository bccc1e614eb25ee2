/*
 * Paints the toggle plate, then strokes a rounded bar that grows with the button, in a colour that
 * depends on hover alone.
 */
#include "look/buttons/NoteModeButton.h"

#include "look/buttons/GlyphColours.h"

namespace kaloret
{

NoteModeButton::NoteModeButton() = default;

void NoteModeButton::paintButton (juce::Graphics& g, bool highlighted, bool pressed)
{
    drawToggleBackground (g, highlighted, pressed);
    g.setColour (GlyphColours::hover (highlighted));
    g.drawRoundedRectangle (6.0f, 8.0f, (float) getWidth() - 12.0f, (float) getHeight() - 16.0f, 5.0f, 1.3f);
}

} // namespace kaloret
