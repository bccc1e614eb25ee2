/*
 * Gives combo boxes and their popup lists one font and one dark palette. The constructor sets the
 * list colours that the menu drawing looks up later, and the box itself is painted by a static
 * routine that needs no instance, so other code can reuse it with its own body colour and arrow
 * place. Backgrounds and frames are adjusted for brightness when painted, so the colours stored
 * here stay unadjusted.
 */
#include "look/ComboBoxLookAndFeel.h"

#include "look/BrightnessManager.h"
#include "look/LookFonts.h"
#include "look/SharedLookPainters.h"

namespace kaloret
{

ComboBoxLookAndFeel::ComboBoxLookAndFeel()
    : font (LookFonts::arial (12.5f))
{
    setColour (juce::PopupMenu::backgroundColourId, juce::Colour (0xff282828));
    setColour (juce::PopupMenu::textColourId, juce::Colour (0xfff0f0f0));
    // Alpha 0xbf is 191 of 255, about 75 percent, so the list's background shows through the
    // highlight.
    setColour (juce::PopupMenu::highlightedBackgroundColourId, juce::Colour (0xbff0f0f0));
    setColour (juce::PopupMenu::highlightedTextColourId, juce::Colour (0xff232323));
}

void ComboBoxLookAndFeel::paintComboBox (juce::Graphics& g, int width, int height, juce::ComboBox& box,
                                         juce::Colour bodyColour, int arrowX)
{
    const auto w = (float) width, h = (float) height;

    g.setColour (BrightnessManager::adjust (bodyColour));
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, 3.0f);

    g.setColour (BrightnessManager::adjust (juce::Colour (0xff232323)));
    // Inset by half a pixel so that the one-pixel line falls on whole pixels inside the box.
    g.drawRoundedRectangle (0.5f, 0.5f, w - 1.0f, h - 1.0f, 3.0f, 1.0f);

    const auto x0 = (float) arrowX;
    // Integer halving keeps the arrow on whole coordinates: a height of 25 gives 12, so the arrow
    // runs from y = 10 down to 15.
    const auto m = (float) (height / 2);
    juce::Path arrow;
    arrow.startNewSubPath (x0 + 3.0f, m - 2.0f);
    arrow.lineTo (x0 + 8.0f, m + 3.0f);
    arrow.lineTo (x0 + 13.0f, m - 2.0f);

    // withAlpha replaces the alpha of the box's arrow colour instead of scaling it, so
    // transparency set in that colour has no effect.
    g.setColour (box.findColour (juce::ComboBox::arrowColourId).withAlpha (box.isEnabled() ? 0.9f : 0.2f));
    g.strokePath (arrow, juce::PathStrokeType (1.4f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

void ComboBoxLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int,
                                        juce::ComboBox& box)
{
    // In a box 120 wide the arrow's area starts at 98 and its strokes run from 101 to 111.
    paintComboBox (g, width, height, box, juce::Colour (0xff282828), width - 22);
}

juce::Font ComboBoxLookAndFeel::getComboBoxFont (juce::ComboBox&)
{
    return font;
}

void ComboBoxLookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    // Starting at 1 with a width of box width - 23, the label ends at width - 22, exactly where
    // drawComboBox starts the arrow's area. Change the two together.
    label.setBounds (1, 1, box.getWidth() - 23, box.getHeight() - 2);
    label.setFont (font);
}

void ComboBoxLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    g.fillAll (BrightnessManager::adjust (findColour (juce::PopupMenu::backgroundColourId)));
    g.setColour (BrightnessManager::adjust (juce::Colour (0xff232323)));
    g.drawRect (0, 0, width, height, 1);
}

juce::Font ComboBoxLookAndFeel::getPopupMenuFont()
{
    return font;
}

int ComboBoxLookAndFeel::getMenuWindowFlags()
{
    return 0;
}

int ComboBoxLookAndFeel::getPopupMenuBorderSize()
{
    return 1;
}

void ComboBoxLookAndFeel::drawResizableFrame (juce::Graphics& g, int w, int h, const juce::BorderSize<int>&)
{
    SharedLookPainters::drawResizableFrame (g, w, h);
}

} // namespace kaloret
