/*
 * Paints a "+" on a raised background, both following the toggle and press states.
 */
#include "look/buttons/VoicePlusButton.h"

#include "look/buttons/ButtonGlyphs.h"
#include "look/buttons/GlyphColours.h"
#include "look/buttons/RaisedBackground.h"

namespace kaloret
{

VoicePlusButton::VoicePlusButton()
    : juce::Button (juce::String())
{
    setWantsKeyboardFocus (false);
    setMouseClickGrabsKeyboardFocus (false);
}

void VoicePlusButton::paintButton (juce::Graphics& g, bool, bool pressed)
{
    const auto onOrPressed = getToggleState() || pressed;
    RaisedBackground().paint (g, (float) getWidth(), (float) getHeight(), onOrPressed);
    g.setColour (GlyphColours::pressedDim (onOrPressed));
    // The text size is fixed at 15.5, so a larger button gets a larger background but not a larger
    // sign.
    drawGlyphText (g, "+", 15.5f, getLocalBounds().toFloat());
}

} // namespace kaloret
