/*
 * Paints compact combo boxes, their popup lists and tick toggles. One font, built in the
 * constructor, serves the box, its label and its list, so text keeps its size when the list opens;
 * toggle text uses a slightly larger one. The box itself is handed to the program's combo box
 * painter, and the popup colours set on this look supply the list's background.
 */
#include "look/PreviewAutoCycleButtonLookAndFeel.h"

#include "look/BrightnessManager.h"
#include "look/ComboBoxLookAndFeel.h"
#include "look/LookFonts.h"
#include "look/SharedLookPainters.h"

namespace kaloret
{

PreviewAutoCycleButtonLookAndFeel::PreviewAutoCycleButtonLookAndFeel()
    : font (LookFonts::arial (11.5f))
{
    setColour (juce::PopupMenu::backgroundColourId, juce::Colour (0xff202020));
    setColour (juce::PopupMenu::textColourId, juce::Colour (0xfff0f0f0));
    setColour (juce::PopupMenu::highlightedBackgroundColourId, juce::Colour (0xbff0f0f0));
    setColour (juce::PopupMenu::highlightedTextColourId, juce::Colour (0xff232323));
}

void PreviewAutoCycleButtonLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool,
                                                      int, int, int, int, juce::ComboBox& box)
{
    ComboBoxLookAndFeel::paintComboBox (g, width, height, box, juce::Colour (0xff202020), width - 18);
}

juce::Font PreviewAutoCycleButtonLookAndFeel::getComboBoxFont (juce::ComboBox&)
{
    return font;
}

void PreviewAutoCycleButtonLookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    // Starting at x = 1 and 20 narrower than the box, the label of a box 100 wide ends at 81, just
    // before the 82 (width - 18) that drawComboBox passes on.
    label.setBounds (1, 1, box.getWidth() - 20, box.getHeight() - 2);
    label.setFont (font);
}

void PreviewAutoCycleButtonLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int, int)
{
    g.fillAll (BrightnessManager::adjust (findColour (juce::PopupMenu::backgroundColourId)));
}

juce::Font PreviewAutoCycleButtonLookAndFeel::getPopupMenuFont()
{
    return font;
}

int PreviewAutoCycleButtonLookAndFeel::getMenuWindowFlags()
{
    return 0;
}

void PreviewAutoCycleButtonLookAndFeel::drawResizableFrame (juce::Graphics& g, int w, int h,
                                                            const juce::BorderSize<int>&)
{
    SharedLookPainters::drawResizableFrame (g, w, h);
}

void PreviewAutoCycleButtonLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool, bool)
{
    const auto w = (float) button.getWidth(), h = (float) button.getHeight();
    const auto s = juce::jmin (w, h);
    const auto enabled = button.isEnabled();
    auto boxX = 0.5f;

    if (button.getButtonText().isNotEmpty())
    {
        const auto textColour = button.findColour (juce::ToggleButton::textColourId);
        // withAlpha replaces the colour's own alpha instead of scaling it, so disabled text has an
        // alpha of 0.5 whatever it had before.
        g.setColour (enabled ? textColour : textColour.withAlpha (0.5f));
        g.setFont (LookFonts::arialWithoutKerning (12.5f));
        // In a button of 100 x 20, s is 20: the text ends at 74 and the box runs from 79.5 to
        // 98.5. The jmax keeps the width from going negative in a button narrower than s + 6.
        g.drawText (button.getButtonText(), juce::Rectangle<float> (0.0f, 1.0f, juce::jmax (0.0f, w - s - 6.0f), h),
                    juce::Justification::centredRight, true);
        boxX = w - s - 0.5f;
    }

    const auto boxColour = button.findColour (enabled ? juce::ToggleButton::tickColourId
                                                      : juce::ToggleButton::tickDisabledColourId);
    // The half-pixel inset lets the one-pixel outline, which is centred on the edge, cover whole
    // pixels and stay inside the button.
    const juce::Rectangle<float> box (boxX, 0.5f, s - 1.0f, s - 1.0f);

    g.setColour (boxColour);
    g.drawRoundedRectangle (box, 4.0f, 1.0f);

    if (button.getToggleState())
    {
        const auto tick = getTickShape (0.75f);
        // The tick is stretched to this area without keeping its proportions, whatever size
        // getTickShape gave it: a 19-pixel box leaves 12.6 x 11. It is filled in the box's colour,
        // which is still set.
        g.fillPath (tick, tick.getTransformToScaleToFit (box.reduced (3.2f, 4.0f), false));
    }
}

} // namespace kaloret
