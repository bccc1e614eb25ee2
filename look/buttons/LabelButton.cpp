/*
 * Paints a text button in layers: gradient, outline, then text. The style fixed at construction
 * picks the colours, and the pressed or toggled state then replaces the gradient. Gradient and
 * outline follow the brightness setting; the text colours do not.
 */
#include "look/buttons/LabelButton.h"

#include "look/BrightnessManager.h"
#include "look/LookFonts.h"
#include "look/buttons/ButtonGlyphs.h"

namespace kaloret
{

LabelButton::LabelButton (int buttonStyle)
    : style (buttonStyle)
{
    setWantsKeyboardFocus (false);
    setMouseClickGrabsKeyboardFocus (false);
}

void LabelButton::paintButton (juce::Graphics& g, bool, bool pressed)
{
    const auto adjusted = [] (juce::uint32 colour) { return BrightnessManager::adjust (juce::Colour (colour)); };
    const auto w = (float) getWidth(), h = (float) getHeight();

    // These starting values serve style 0 and any style not listed below.
    juce::uint32 top = 0xff343434, bottom = 0xff282828;

    if (style == -1)      { top = 0xff2f2f2f; bottom = 0xff252525; }
    else if (style == 1)  { top = 0xff393939; bottom = 0xff2d2d2d; }
    else if (style == 2)  { top = 0xff3d3d3d; bottom = 0xff313131; }

    // Comes after the style choice because it overrides it. This gradient gets slightly lighter
    // downwards, the reverse of the resting ones.
    if (pressed || getToggleState())
    {
        top = 0xff262626;
        bottom = 0xff282828;
    }

    // A fixed 20 px span: taller buttons keep the end colour below it.
    g.setGradientFill ({ adjusted (top), 0.0f, 0.0f, adjusted (bottom), 0.0f, 20.0f, false });
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, 4.0f);
    g.setColour (adjusted (style == -1 ? 0xff232323 : 0xff262626));
    g.drawRoundedRectangle (0.0f, 0.0f, w, h, 4.0f, 1.6f);

    // Being disabled is tested first, so the grey applies to every style.
    if (! isEnabled())
        g.setColour (juce::Colour (0xff787878));
    else
        g.setColour (juce::Colour (style > 0 ? 0xfffafafa : 0xfff0f0f0));

    drawGlyphText (g, getButtonText(), LookFonts::arial (12.0f), getLocalBounds().toFloat());
}

} // namespace kaloret
