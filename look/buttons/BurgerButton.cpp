/*
 * Paints a raised background and three light lines whose colour stays the same in every state.
 */
#include "look/buttons/BurgerButton.h"

#include "look/buttons/RaisedBackground.h"

namespace kaloret
{

BurgerButton::BurgerButton()
    : juce::Button (juce::String())
{
    setWantsKeyboardFocus (false);
    setMouseClickGrabsKeyboardFocus (false);
}

void BurgerButton::paintButton (juce::Graphics& g, bool, bool pressed)
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    RaisedBackground (0xff3c3c3c, 0xff373737, 0xff2d2d2d, 0xff282828, 1.0f, 0xff282828, 3.0f)
        .withSlantedOffGradient()
        .paint (g, w, h, getToggleState() || pressed);

    g.setColour (juce::Colour (0xfffafafa));

    // The heights are fixed and centre on 12.5, which suits a button 25 high. Just the length
    // follows the width.
    for (auto y : { 7.5f, 12.5f, 17.5f })
        g.drawLine (6.0f, y, w - 6.0f, y, 1.3f);
}

} // namespace kaloret
