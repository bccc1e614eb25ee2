/*
 * Paints the toggle plate, then strokes two 10.5 px rings at fixed positions, overlapping by 4.5
 * px whatever the button's size.
 */
#include "look/buttons/LinkPlaybackButton.h"

namespace kaloret
{

LinkPlaybackButton::LinkPlaybackButton() = default;

void LinkPlaybackButton::paintButton (juce::Graphics& g, bool highlighted, bool pressed)
{
    drawToggleBackground (g, highlighted, pressed);
    g.setColour (juce::Colour (0xfffafafa));
    g.drawEllipse (6.5f, 6.5f, 10.5f, 10.5f, 1.3f);
    g.drawEllipse (12.5f, 6.5f, 10.5f, 10.5f, 1.3f);
}

} // namespace kaloret
