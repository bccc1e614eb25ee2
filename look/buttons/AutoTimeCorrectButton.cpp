/*
 * Paints a raised background and three upright lines whose colour follows the same on-or-pressed
 * flag.
 */
#include "look/buttons/AutoTimeCorrectButton.h"

#include "look/buttons/GlyphColours.h"
#include "look/buttons/RaisedBackground.h"

namespace kaloret
{

AutoTimeCorrectButton::AutoTimeCorrectButton()
    : juce::Button (juce::String())
{
    setWantsKeyboardFocus (false);
    // Both calls are needed: without this one, a click could still move the focus to a parent that
    // wants it.
    setMouseClickGrabsKeyboardFocus (false);
}

void AutoTimeCorrectButton::paintButton (juce::Graphics& g, bool, bool pressed)
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    const auto onOrPressed = getToggleState() || pressed;
    RaisedBackground (0xff323232, 0xff282828, 0xff2d2d2d, 0xff282828, 1.0f, 0xff282828, 3.0f)
        .paint (g, w, h, onOrPressed);

    g.setColour (GlyphColours::soft (onOrPressed));
    g.drawLine (5.5f, 5.5f, 5.5f, h - 5.5f, 1.35f);
    // The middle line is 4 pixels longer than its neighbours, 19 against 15 on a button 26 high.
    g.drawLine (w / 2.0f, 3.5f, w / 2.0f, h - 3.5f, 1.35f);
    g.drawLine (w - 5.5f, 5.5f, w - 5.5f, h - 5.5f, 1.35f);
}

} // namespace kaloret
