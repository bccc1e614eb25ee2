/*
 * Draws a toggle as the stock tick box followed by its caption, both centred on the button's
 * height.
 */
#include "look/SettingsButtonLookAndFeel.h"

#include "look/LookFonts.h"

namespace kaloret
{

SettingsButtonLookAndFeel::SettingsButtonLookAndFeel() = default;

void SettingsButtonLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button,
                                                  bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    constexpr float tickSize = 15.0f;
    const auto h = button.getHeight();

    // The qualified call skips virtual dispatch, so a drawTickBox override in a subclass would not
    // be used. With h = 24 the box starts at (24 - 15) * 0.5 = 4.5.
    juce::LookAndFeel_V4::drawTickBox (g, button, 4.0f, ((float) h - tickSize) * 0.5f, tickSize, tickSize,
                                       button.getToggleState(), button.isEnabled(),
                                       shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);

    const auto textColour = button.findColour (juce::ToggleButton::textColourId);
    g.setColour (button.isEnabled() ? textColour : textColour.withMultipliedAlpha (0.5f));
    g.setFont (LookFonts::arial (12.5f));
    // 27 is the text's left edge plus 2 free pixels at the right; jmax stops narrower buttons from
    // giving a negative width.
    g.drawFittedText (button.getButtonText(), { 25, 0, juce::jmax (0, button.getWidth() - 27), h },
                      juce::Justification::centredLeft, 10);
}

} // namespace kaloret
