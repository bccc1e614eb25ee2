/*
 * Draws the minimise button's glyph, a light line one pixel thick.
 */
#include "standalone/MinimizeButton.h"

namespace kaloret
{

void MinimizeButton::paintGlyph (juce::Graphics& g, bool)
{
    g.setColour (juce::Colour (0xfffafafa));
    g.drawLine (12.0f, 11.5f, 21.0f, 11.5f, 1.0f);
}

} // namespace kaloret
