/*
 * Paints a menu button from back to front: gradient plate, outline, text, then the triangle at the
 * right, with each colour passed through the brightness adjustment at every paint, so none is
 * cached.
 */
#include "look/buttons/TrackChooserRefMenuButton.h"

#include "look/BrightnessManager.h"
#include "look/LookFonts.h"

namespace kaloret
{

namespace
{
    constexpr juce::uint32 topColour = 0xff343434, pressedTopColour = 0xff262626, bottomColour = 0xff282828;
    constexpr juce::uint32 outlineColour = 0xff262626, textColour = 0xfffafafa, triangleColour = 0xffd2d2d2;
    constexpr float corner = 4.0f, outlineWidth = 1.6f, gradientEnd = 20.0f, fontHeight = 12.0f;
}

TrackChooserRefMenuButton::TrackChooserRefMenuButton()
    : LabelButton (0)
{
}

void TrackChooserRefMenuButton::paintButton (juce::Graphics& g, bool, bool pressed)
{
    const auto adjusted = [] (juce::uint32 colour) { return BrightnessManager::adjust (juce::Colour (colour)); };
    const auto w = (float) getWidth(), h = (float) getHeight();
    const bool down = pressed || getToggleState();

    // The gradient ends at y = 20 whatever the height; a taller button stays in the bottom colour
    // below that.
    g.setGradientFill (juce::ColourGradient (adjusted (down ? pressedTopColour : topColour), 0.0f, 0.0f,
                                             adjusted (bottomColour), 0.0f, gradientEnd, false));
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, corner);
    g.setColour (adjusted (outlineColour));
    g.drawRoundedRectangle (0.0f, 0.0f, w, h, corner, outlineWidth);

    g.setColour (adjusted (textColour));
    g.setFont (LookFonts::arial (fontHeight));
    // The final false cuts a text that is too long without adding an ellipsis.
    g.drawText (getButtonText(), juce::Rectangle<float> (7.0f, 2.0f, w - 12.0f, h - 4.0f),
                juce::Justification::centredLeft, false);

    juce::Path triangle;
    // The base stays at y = 5.5 and the tip follows the height: at h = 20 it lies at 14.5.
    triangle.addTriangle (w - 20.5f, 5.5f, w - 10.0f, 5.5f, w - 15.0f, h - 5.5f);
    g.setColour (adjusted (triangleColour));
    g.fillPath (triangle);
}

} // namespace kaloret
