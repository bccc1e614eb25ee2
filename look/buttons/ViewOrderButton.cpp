/*
 * Paints a raised background and a bracket that leads into a box, placed from the button's middle
 * across and from its edges down.
 */
#include "look/buttons/ViewOrderButton.h"

#include "look/buttons/GlyphColours.h"
#include "look/buttons/RaisedBackground.h"

namespace kaloret
{

ViewOrderButton::ViewOrderButton()
    : juce::Button (juce::String())
{
    setWantsKeyboardFocus (false);
    setMouseClickGrabsKeyboardFocus (false);
}

void ViewOrderButton::paintButton (juce::Graphics& g, bool, bool pressed)
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    const auto onOrPressed = getToggleState() || pressed;
    RaisedBackground (0xff2b2b2b, 0xff282828, 0xff282828, 0xff232323, 5.0f, 0xff272727, 5.0f)
        .paint (g, w, h, onOrPressed);

    // At w = 30 this is 5.5, so the bracket spans 5.5 to 17.5 and the box 10 to 23.
    const auto x = w / 2.0f - 9.5f;
    g.setColour (GlyphColours::soft (onOrPressed));
    g.drawLine (x, 4.5f, x + 12.0f, 4.5f);
    g.drawLine (x, 4.5f, x, 10.5f);
    g.drawLine (x, 10.5f, w / 2.0f - 5.0f, 10.5f);
    // Ends half a pixel below the box's top, inside its 1 pixel border, so the two join.
    g.drawLine (x + 12.0f, 4.5f, x + 12.0f, h - 9.5f);
    g.drawRect (juce::Rectangle<float> (w / 2.0f - 5.0f, h - 10.0f, 13.0f, 7.0f), 1.0f);
}

} // namespace kaloret
