/*
 * Paints a cross whose backing depends on the hover flag and whose own grey depends on the pressed
 * flag.
 */
#include "look/buttons/FileCloseButton.h"

namespace kaloret
{

FileCloseButton::FileCloseButton()
    : juce::Button (juce::String())
{
    setWantsKeyboardFocus (false);
    setMouseClickGrabsKeyboardFocus (false);
}

void FileCloseButton::paintButton (juce::Graphics& g, bool highlighted, bool pressed)
{
    const auto w = (float) getWidth(), h = (float) getHeight();

    // Without the highlight nothing is filled, so whatever lies behind the button shows between
    // the strokes.
    if (highlighted)
    {
        g.setColour (juce::Colour (0xff8c8c8c));
        g.fillRoundedRectangle (0.0f, 0.0f, w, h, 3.0f);
    }

    // Drawn after the square so that the cross stays on top.
    g.setColour (juce::Colour (pressed ? 0xffb4b4b4 : 0xfff0f0f0));
    g.drawLine (4.5f, 4.5f, w - 4.5f, h - 4.5f, 1.8f);
    g.drawLine (4.5f, h - 4.5f, w - 4.5f, 4.5f, 1.8f);
}

} // namespace kaloret
