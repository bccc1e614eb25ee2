/*
 * Paints a rounded plate with an outline and no glyph. getGlyphColour supplies the colour for a
 * glyph drawn over it.
 */
#include "look/buttons/DefaultEditButton.h"

#include "look/BrightnessManager.h"

namespace kaloret
{

DefaultEditButton::DefaultEditButton()
    : juce::Button (juce::String())
{
    setWantsKeyboardFocus (false);
    setMouseClickGrabsKeyboardFocus (false);
}

void DefaultEditButton::paintButton (juce::Graphics& g, bool highlighted, bool pressed)
{
    const auto w = (float) getWidth(), h = (float) getHeight();

    // Hover and press share one flat, lighter fill in place of the gradient. The toggle state
    // plays no part.
    if (highlighted || pressed)
        g.setColour (BrightnessManager::adjust (juce::Colour (0xff3c3c3c)));
    else
        g.setGradientFill ({ BrightnessManager::adjust (juce::Colour (0xff323232)), 0.0f, 0.0f,
                             BrightnessManager::adjust (juce::Colour (0xff2d2d2d)), 0.0f, h, false });

    g.fillRoundedRectangle (0.0f, 0.0f, w, h, 3.5f);
    g.setColour (BrightnessManager::adjust (juce::Colour (0xff202020)));
    g.drawRoundedRectangle (0.0f, 0.0f, w, h, 3.5f, 1.0f);
}

juce::Colour DefaultEditButton::getGlyphColour() const
{
    // The colour depends on the enabled state alone, so hovering or pressing changes the plate and
    // not the glyph.
    return juce::Colour (isEnabled() ? 0xffe6e6e6 : 0xff787878);
}

} // namespace kaloret
