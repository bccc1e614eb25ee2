/*
 * Paints the hover plate before calling paintGlyph, so the glyph stays visible, and leaves
 * keyboard focus with the other components.
 */
#include "standalone/TitleBarButton.h"

namespace kaloret
{

TitleBarButton::TitleBarButton()
    : juce::Button ({})
{
    setWantsKeyboardFocus (false);
}

void TitleBarButton::paintButton (juce::Graphics& g, bool highlighted, bool)
{
    if (highlighted)
    {
        g.setColour (juce::Colour (hoverColour));
        g.fillRect (getLocalBounds());
    }

    paintGlyph (g, highlighted);
}

} // namespace kaloret
