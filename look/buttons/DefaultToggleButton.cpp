/*
 * Keeps icon toggles from taking the focus and paints the plate that subclasses draw their glyphs
 * over, so they call drawToggleBackground first.
 */
#include "look/buttons/DefaultToggleButton.h"

#include "look/BrightnessManager.h"

namespace kaloret
{

DefaultToggleButton::DefaultToggleButton()
{
    setWantsKeyboardFocus (false);
    setMouseClickGrabsKeyboardFocus (false);
}

void DefaultToggleButton::drawToggleBackground (juce::Graphics& g, bool, bool pressed)
{
    if (! getToggleState() && ! pressed)
        return;

    const auto m = BrightnessManager::getTogglePlateMultiplier();
    // The plate is inset 3 px at the sides and 2 px above and below: a 30 by 24 button gets a 24
    // by 20 plate.
    const auto plate = juce::Rectangle<float> (3.0f, 2.0f, (float) getWidth() - 6.0f, (float) getHeight() - 4.0f);

    g.setColour (BrightnessManager::adjustWith (juce::Colour (0xff646464), m));
    g.fillRoundedRectangle (plate, 2.0f);
    g.setColour (BrightnessManager::adjustWith (juce::Colour (0xff6c6c6c), m));
    g.drawRoundedRectangle (plate, 2.0f, 0.7f);
}

} // namespace kaloret
