/*
 * Paints a text button from three inputs: the row kind fixed at construction picks the outline,
 * the pressed or toggled state picks the gradient, and the accent flag picks the text colour.
 */
#include "look/buttons/ShortcutButton.h"

#include "look/BrightnessManager.h"
#include "look/LookFonts.h"
#include "look/buttons/ButtonGlyphs.h"

namespace kaloret
{

ShortcutButton::ShortcutButton (bool rowWithoutStripe)
    : unstripedRow (rowWithoutStripe)
{
    setWantsKeyboardFocus (false);
    setMouseClickGrabsKeyboardFocus (false);
}

void ShortcutButton::setAccent (bool shouldShowAccent)
{
    // Setting the same value again costs no repaint.
    if (accent != shouldShowAccent)
    {
        accent = shouldShowAccent;
        repaint();
    }
}

void ShortcutButton::paintButton (juce::Graphics& g, bool, bool pressed)
{
    const auto adjusted = [] (juce::uint32 colour) { return BrightnessManager::adjust (juce::Colour (colour)); };
    const auto w = (float) getWidth(), h = (float) getHeight();

    // Both gradients end at y 20 whatever the height; on a taller button the end colour fills the
    // rest.
    if (pressed || getToggleState())
        g.setGradientFill ({ adjusted (0xff414141), 0.0f, 0.0f, adjusted (0xff323232), 0.0f, 20.0f, false });
    else
        g.setGradientFill ({ adjusted (0xff505050), 0.0f, 0.0f, adjusted (0xff414141), 0.0f, 20.0f, false });

    g.fillRoundedRectangle (0.0f, 0.0f, w, h, 4.0f);
    g.setColour (adjusted (unstripedRow ? 0xff222222 : 0xff2b2b2b));
    g.drawRoundedRectangle (0.0f, 0.0f, w, h, 4.0f, 1.3f);

    // Unlike the fill and the outline, the text colour is not brightness-adjusted.
    g.setColour (juce::Colour (accent ? 0xfffa0078 : 0xffffffff));
    drawGlyphText (g, getButtonText(), LookFonts::arial (12.0f), getLocalBounds().toFloat());
}

} // namespace kaloret
