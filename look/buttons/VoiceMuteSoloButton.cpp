/*
 * Paints a mute or solo letter on a raised background that changes while the toggle is on or held
 * down.
 */
#include "look/buttons/VoiceMuteSoloButton.h"

#include "look/buttons/ButtonGlyphs.h"
#include "look/buttons/GlyphColours.h"
#include "look/buttons/RaisedBackground.h"

namespace kaloret
{

// The choice is kept only as the button's text, which paintButton reads back, so changing the text
// changes the letter shown.
VoiceMuteSoloButton::VoiceMuteSoloButton (bool solo)
    : juce::ToggleButton (solo ? "S" : "M")
{
    setWantsKeyboardFocus (false);
    setMouseClickGrabsKeyboardFocus (false);
}

void VoiceMuteSoloButton::paintButton (juce::Graphics& g, bool, bool pressed)
{
    const auto onOrPressed = getToggleState() || pressed;
    RaisedBackground().paint (g, (float) getWidth(), (float) getHeight(), onOrPressed);
    g.setColour (GlyphColours::pressedDim (onOrPressed));
    drawGlyphText (g, getButtonText(), 12.0f, getLocalBounds().toFloat());
}

} // namespace kaloret
