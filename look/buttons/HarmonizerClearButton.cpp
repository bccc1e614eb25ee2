/*
 * Paints the raised background and then a centred letter, both from one combined state.
 */
#include "look/buttons/HarmonizerClearButton.h"

#include "look/buttons/ButtonGlyphs.h"
#include "look/buttons/GlyphColours.h"
#include "look/buttons/RaisedBackground.h"

namespace kaloret
{

HarmonizerClearButton::HarmonizerClearButton()
    : juce::Button (juce::String())
{
    setWantsKeyboardFocus (false);
    setMouseClickGrabsKeyboardFocus (false);
}

void HarmonizerClearButton::paintButton (juce::Graphics& g, bool, bool pressed)
{
    // Sharing this flag makes background and glyph change together; a toggle state that is on
    // looks the same as a press.
    const auto onOrPressed = getToggleState() || pressed;
    RaisedBackground().paint (g, (float) getWidth(), (float) getHeight(), onOrPressed);
    g.setColour (GlyphColours::harmony (onOrPressed));
    drawGlyphText (g, "x", 15.5f, getLocalBounds().toFloat());
}

} // namespace kaloret
