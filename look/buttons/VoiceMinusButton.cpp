/*
 * Paints a raised background with a "-" over it and keeps the index of the voice that the button
 * stands for.
 */
#include "look/buttons/VoiceMinusButton.h"

#include "look/buttons/ButtonGlyphs.h"
#include "look/buttons/GlyphColours.h"
#include "look/buttons/RaisedBackground.h"

namespace kaloret
{

VoiceMinusButton::VoiceMinusButton (int index)
    : juce::Button (juce::String()), voiceIndex (index)
{
    setWantsKeyboardFocus (false);
    setMouseClickGrabsKeyboardFocus (false);
}

void VoiceMinusButton::paintButton (juce::Graphics& g, bool, bool pressed)
{
    // Only the toggle and press states matter here, so a new index needs no repaint.
    const auto onOrPressed = getToggleState() || pressed;
    RaisedBackground().paint (g, (float) getWidth(), (float) getHeight(), onOrPressed);
    g.setColour (GlyphColours::pressedDim (onOrPressed));
    drawGlyphText (g, "-", 15.5f, getLocalBounds().toFloat());
}

} // namespace kaloret
