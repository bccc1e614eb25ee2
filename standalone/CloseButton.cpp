/*
 * Draws a cross as two diagonals over the same 9 x 9 unit square.
 */
#include "standalone/CloseButton.h"

namespace kaloret
{

void CloseButton::paintGlyph (juce::Graphics& g, bool)
{
    g.setColour (juce::Colour (0xfffafafa));
    g.drawLine (12.0f, 5.5f, 21.0f, 14.5f, 1.2f);
    g.drawLine (12.0f, 14.5f, 21.0f, 5.5f, 1.2f);
}

} // namespace kaloret
