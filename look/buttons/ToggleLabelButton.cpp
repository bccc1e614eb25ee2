/*
 * Paints a text toggle in two layers: a grey plate while the button is on or held down, then its
 * text in every state.
 */
#include "look/buttons/ToggleLabelButton.h"

#include "look/LookFonts.h"
#include "look/buttons/ButtonGlyphs.h"

namespace kaloret
{

ToggleLabelButton::ToggleLabelButton() = default;

void ToggleLabelButton::paintButton (juce::Graphics& g, bool, bool pressed)
{
    if (getToggleState() || pressed)
    {
        // The inset leaves room for the outer half of the outline, which is centred on the plate's
        // edge.
        const auto plate = getLocalBounds().toFloat().reduced (1.0f);
        g.setColour (juce::Colour (0xff646464));
        g.fillRoundedRectangle (plate, 3.0f);
        g.setColour (juce::Colour (0xff6c6c6c));
        g.drawRoundedRectangle (plate, 3.0f, 0.7f);
    }

    g.setColour (juce::Colour (0xfffafafa));
    drawGlyphText (g, getButtonText(), LookFonts::arial (12.0f), getLocalBounds().toFloat());
}

} // namespace kaloret
