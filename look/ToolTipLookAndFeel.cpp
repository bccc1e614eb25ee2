/*
 * Sizes, places and paints a tooltip. The bounds and the drawing both run the text through
 * layoutTooltipText, so the window is measured with the same line breaks that are painted later. A
 * change of font, wrapping or maximum width there reaches both. The margins are added in
 * getTooltipBounds alone.
 */
#include "look/ToolTipLookAndFeel.h"

#include "look/BrightnessManager.h"
#include "look/LookFonts.h"

namespace kaloret
{

ToolTipLookAndFeel::ToolTipLookAndFeel()
    : font (LookFonts::arial (13.5f))
{
}

juce::TextLayout ToolTipLookAndFeel::layoutTooltipText (const ToolTipLookAndFeel& look, const juce::String& text,
                                                        juce::Colour colour)
{
    juce::AttributedString string;
    string.setJustification (juce::Justification::centred);
    string.setWordWrap (juce::AttributedString::byWord);
    string.append (text, look.font, colour);

    juce::TextLayout layout;
    layout.createLayoutWithBalancedLineLengths (string, maximumTextWidth);
    return layout;
}

juce::Rectangle<int> ToolTipLookAndFeel::getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                                           juce::Rectangle<int> parentArea)
{
    // Just the size of this layout is read, so the colour has no effect here.
    const auto layout = layoutTooltipText (*this, tipText, juce::Colours::black);
    const auto w = (int) (layout.getWidth() + 14.0f);
    const auto h = (int) (layout.getHeight() + 8.0f);

    // With the mouse at x 900, an area 1000 wide and a tip 114 wide, x is 900 - 114 - 12 = 774,
    // which leaves 12 pixels between the tip and the mouse.
    const auto x = screenPos.x > parentArea.getCentreX() ? screenPos.x - w - 12 : screenPos.x + 24;
    const auto y = screenPos.y > parentArea.getCentreY() ? screenPos.y - h - 6 : screenPos.y + 6;

    return juce::Rectangle<int> (x, y, w, h).constrainedWithin (parentArea);
}

void ToolTipLookAndFeel::drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height)
{
    g.fillAll (BrightnessManager::adjust (juce::Colour (0xff323232)));

    // The half-pixel inset keeps the outline near whole pixels, and jmax stops a tiny window from
    // giving a negative size.
    const juce::Rectangle<float> box (0.5f, 0.5f, juce::jmax (0.0f, (float) width - 1.0f),
                                      juce::jmax (0.0f, (float) height - 1.0f));
    g.setColour (BrightnessManager::adjust (juce::Colour (0xff262626)));
    g.fillRoundedRectangle (box, 5.0f);
    g.setColour (juce::Colour (0xd9bebebe));
    g.drawRoundedRectangle (box, 5.0f, 1.5f);

    layoutTooltipText (*this, text, juce::Colour (0xffdcdcdc))
        .draw (g, juce::Rectangle<float> ((float) width, (float) height));
}

} // namespace kaloret
