/*
 * Paints a raised plate, two arrowheads and, under the pointer, a corner chevron, in that order
 * because each lies over the one before.
 */
#include "look/buttons/VerticalZoomButton.h"

#include "look/BrightnessManager.h"
#include "look/buttons/ButtonGlyphs.h"

namespace kaloret
{

VerticalZoomButton::VerticalZoomButton()
    : LongPressButton<juce::Button> (juce::String())
{
    setWantsKeyboardFocus (false);
    // JUCE can pass a click's focus on to a parent when the button itself refuses it; this call
    // leaves the focus where it is.
    setMouseClickGrabsKeyboardFocus (false);
}

void VerticalZoomButton::paintButton (juce::Graphics& g, bool highlighted, bool pressed)
{
    const auto adjusted = [] (juce::uint32 colour) { return BrightnessManager::adjust (juce::Colour (colour)); };
    const auto w = (float) getWidth(), h = (float) getHeight();

    // The pressed gradient runs over a fixed, slightly slanted distance, the other one straight
    // down the full height.
    if (pressed)
        g.setGradientFill ({ adjusted (0xff272727), 0.0f, 0.0f, adjusted (0xff232323), 4.0f, 20.0f, false });
    else
        g.setGradientFill ({ adjusted (0xff2e2e2e), 0.0f, 0.0f, adjusted (0xff282828), 0.0f, h, false });

    g.fillRoundedRectangle (0.0f, 0.0f, w, h, 2.5f);
    g.setColour (adjusted (0xff232323));
    g.drawRoundedRectangle (0.0f, 0.0f, w, h, 2.5f, 1.6f);

    // Zero-thickness shafts: only the two heads fill anything.
    juce::Path arrows;
    // This line runs downwards, so its head points down with the tip at h - 4; at h = 24 the heads
    // fill 15 to 20 and 4 to 9.
    arrows.addArrow ({ w / 2.0f, 4.0f, w / 2.0f, h - 4.0f }, 0.0f, 8.5f, 5.0f);
    arrows.addArrow ({ w / 2.0f, h - 4.0f, w / 2.0f, 4.0f }, 0.0f, 8.5f, 5.0f);
    g.setColour (juce::Colour (0xffc8c8c8));
    g.fillPath (arrows);

    if (highlighted)
    {
        juce::Path chevron;
        chevron.startNewSubPath (2.5f, h - 5.0f);
        chevron.lineTo (4.5f, h - 2.5f);
        chevron.lineTo (6.5f, h - 5.0f);
        strokeSoftGlyph (g, chevron, 1.25f);
    }
}

} // namespace kaloret
