/*
 * Paints a raised background and, over it, a rounded bar between two horizontal lines. One flag
 * drives both colours, so a held button looks the same as one that is on.
 */
#include "look/buttons/AutoPitchCorrectButton.h"

#include "look/buttons/GlyphColours.h"
#include "look/buttons/RaisedBackground.h"

namespace kaloret
{

AutoPitchCorrectButton::AutoPitchCorrectButton()
    : juce::Button (juce::String())
{
    setWantsKeyboardFocus (false);
    setMouseClickGrabsKeyboardFocus (false);
}

void AutoPitchCorrectButton::paintButton (juce::Graphics& g, bool, bool pressed)
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    const auto onOrPressed = getToggleState() || pressed;
    RaisedBackground (0xff323232, 0xff282828, 0xff2d2d2d, 0xff282828, 1.0f, 0xff282828, 3.0f)
        .paint (g, w, h, onOrPressed);

    g.setColour (GlyphColours::soft (onOrPressed));
    g.drawLine (4.5f, 4.5f, w - 4.5f, 4.5f);
    // The bar stays 4 pixels clear of both lines. A button 26 high gives it a height of 9, and the
    // height must exceed 17 for it to show.
    g.drawRoundedRectangle (6.0f, 8.5f, w - 12.0f, h - 17.0f, 5.0f, 1.3f);
    g.drawLine (4.5f, h - 4.5f, w - 4.5f, h - 4.5f);
}

} // namespace kaloret
