/*
 * Strokes an 11 px rounded square centred at (15, 12) whatever the button's size, coloured by
 * hover and enabled state but not by a press.
 */
#include "look/buttons/StopButton.h"

#include "look/buttons/GlyphColours.h"

namespace kaloret
{

StopButton::StopButton()
    : juce::Button (juce::String())
{
    setWantsKeyboardFocus (false);
    setMouseClickGrabsKeyboardFocus (false);
}

void StopButton::paintButton (juce::Graphics& g, bool highlighted, bool)
{
    g.setColour (GlyphColours::hoverGreyedWhenDisabled (isEnabled(), highlighted));
    g.drawRoundedRectangle (9.5f, 6.5f, 11.0f, 11.0f, 2.0f, 1.3f);
}

} // namespace kaloret
