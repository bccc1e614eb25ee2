/*
 * Outlines a rounded box between two vertical lines, all drawn after the toggle plate so that it
 * stays behind them.
 */
#include "look/buttons/FreeSelectionButton.h"

#include "look/buttons/GlyphColours.h"

namespace kaloret
{

FreeSelectionButton::FreeSelectionButton() = default;

void FreeSelectionButton::paintButton (juce::Graphics& g, bool highlighted, bool pressed)
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    drawToggleBackground (g, highlighted, pressed);
    g.setColour (GlyphColours::hover (highlighted));
    // At 30 by 28 the box is 13 by 9, starting 2 px inside the left line.
    g.drawRoundedRectangle (8.5f, 9.5f, w - 17.0f, h - 19.0f, 2.5f, 1.0f);
    g.drawLine (6.5f, 5.0f, 6.5f, h - 5.0f, 1.0f);
    g.drawLine (w - 6.5f, 5.0f, w - 6.5f, h - 5.0f, 1.0f);
}

} // namespace kaloret
