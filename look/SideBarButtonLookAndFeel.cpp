/*
 * Draws toggles as a tick box with a caption, sized by a style number fixed at construction, and
 * supplies the text-button font. drawToggleButton works out the layout and hands the box to
 * drawTickBox through a virtual call, so a subclass can replace the box and keep the caption. The
 * box's outline colour is a constant, while the tick and caption colours come from the component
 * being painted.
 */
#include "look/SideBarButtonLookAndFeel.h"

#include "look/LookFonts.h"

namespace kaloret
{

SideBarButtonLookAndFeel::SideBarButtonLookAndFeel (int styleToUse)
    : style (styleToUse)
{
}

juce::Font SideBarButtonLookAndFeel::getTextButtonFont (juce::TextButton&, int)
{
    return LookFonts::arial (13.0f);
}

void SideBarButtonLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button,
                                                 bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    // Any number other than 0, negative ones included, selects the smaller font and box.
    const auto normalSize = style == 0;
    const auto font = LookFonts::arial (normalSize ? 13.0f : 12.0f);
    const auto t = normalSize ? 15.0f : 14.0f;
    const auto h = button.getHeight();

    drawTickBox (g, button, 4.0f, ((float) h - t) * 0.5f, t, t, button.getToggleState(), button.isEnabled(),
                 shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);

    const auto textColour = button.findColour (juce::ToggleButton::textColourId);
    // Adds the 4 pixels before the box and a gap of 6 after it: the text starts at 25 beside the
    // 15-pixel box and at 24 beside the 14-pixel one.
    const auto textLeft = juce::roundToInt (t) + 10;
    g.setColour (button.isEnabled() ? textColour : textColour.withMultipliedAlpha (0.5f));
    g.setFont (font);
    g.drawFittedText (button.getButtonText(),
                      { textLeft, 0, juce::jmax (0, button.getWidth() - textLeft - 2), h },
                      juce::Justification::centredLeft, 10);
}

void SideBarButtonLookAndFeel::drawTickBox (juce::Graphics& g, juce::Component& component,
                                            float x, float y, float w, float h,
                                            bool ticked, bool isEnabled, bool, bool)
{
    g.setColour (juce::Colour (0xb2dcdcdc));
    g.drawRoundedRectangle (x, y, w, h, 4.0f, 1.0f);

    if (ticked)
    {
        const auto tickColour = component.findColour (juce::ToggleButton::tickColourId);
        g.setColour (isEnabled ? tickColour : tickColour.withMultipliedAlpha (0.5f));

        const auto tick = getTickShape (0.75f);
        // A 15-pixel box leaves 8 by 6 pixels for the tick, and jmax keeps tiny boxes from giving
        // a negative size. Passing false below lets the tick stretch to fill that area instead of
        // keeping its proportions.
        const juce::Rectangle<float> area (x + 3.5f, y + 4.5f, juce::jmax (0.0f, w - 7.0f), juce::jmax (0.0f, h - 9.0f));
        g.fillPath (tick, tick.getTransformToScaleToFit (area, false));
    }
}

} // namespace kaloret
