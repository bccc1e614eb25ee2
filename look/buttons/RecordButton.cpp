/*
 * Paints the toggle plate, then fills an 11.5 px circle centred at (15, 12) whatever the button's
 * size.
 */
#include "look/buttons/RecordButton.h"

namespace kaloret
{

RecordButton::RecordButton() = default;

void RecordButton::paintButton (juce::Graphics& g, bool highlighted, bool pressed)
{
    drawToggleBackground (g, highlighted, pressed);
    g.setColour (juce::Colour (0xffe6e6e6));
    g.fillEllipse (9.25f, 6.25f, 11.5f, 11.5f);
}

} // namespace kaloret
