/*
 * Paints a minus sign over the raised background, holding the pressed look for as long as the
 * toggle is on.
 */
#include "look/buttons/HarmonizerMinusButton.h"

#include "look/buttons/ButtonGlyphs.h"
#include "look/buttons/GlyphColours.h"
#include "look/buttons/RaisedBackground.h"

namespace kaloret
{

HarmonizerMinusButton::HarmonizerMinusButton()
{
    setWantsKeyboardFocus (false);
    setMouseClickGrabsKeyboardFocus (false);
}

void HarmonizerMinusButton::paintButton (juce::Graphics& g, bool, bool pressed)
{
    // Background and glyph share this flag; hover changes neither.
    const auto onOrPressed = getToggleState() || pressed;
    RaisedBackground().paint (g, (float) getWidth(), (float) getHeight(), onOrPressed);
    g.setColour (GlyphColours::harmony (onOrPressed));
    drawGlyphText (g, "-", 15.5f, getLocalBounds().toFloat());
}

} // namespace kaloret
