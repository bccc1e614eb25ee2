/*
 * Gives popup menus and labels the program's colours and text. The constructor sets the menu
 * colours on this look before anything is drawn; the background and rows then go to the shared
 * painters with this look passed along, while the frame needs just its size. The style number
 * picks the menu font. Labels are painted here in full, in the order background, text, outline.
 */
#include "look/PopupMenuLookAndFeel.h"

#include "look/BrightnessManager.h"
#include "look/LookFonts.h"
#include "look/SharedLookPainters.h"

namespace kaloret
{

PopupMenuLookAndFeel::PopupMenuLookAndFeel (int styleToUse)
    : style (styleToUse)
{
    SharedLookPainters::setPopupMenuColours (*this, juce::Colour (0xff262626));
}

//==============================================================================
void PopupMenuLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    SharedLookPainters::drawPopupMenuBackground (*this, g, width, height, juce::Colour (0xff222222));
}

void PopupMenuLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area,
                                              bool isSeparator, bool isActive, bool isHighlighted, bool isTicked,
                                              bool hasSubMenu, const juce::String& text,
                                              const juce::String& shortcutKeyText,
                                              const juce::Drawable* icon, const juce::Colour* textColour)
{
    SharedLookPainters::drawPopupMenuItem (*this, g, area, isSeparator, isActive, isHighlighted, isTicked,
                                           hasSubMenu, text, shortcutKeyText, icon, textColour);
}

juce::Font PopupMenuLookAndFeel::getPopupMenuFont()
{
    if (style == 0)
        return LookFonts::arial (14.5f);

    // The kerning is added here because defaultSans returns its face without any, while arial
    // already includes it.
    return LookFonts::defaultSans (16.0f).withExtraKerningFactor (LookFonts::arialKerning);
}

int PopupMenuLookAndFeel::getPopupMenuBorderSize()
{
    return 1;
}

void PopupMenuLookAndFeel::drawResizableFrame (juce::Graphics& g, int w, int h, const juce::BorderSize<int>&)
{
    SharedLookPainters::drawResizableFrame (g, w, h);
}

//==============================================================================
void PopupMenuLookAndFeel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    g.fillAll (BrightnessManager::adjust (label.findColour (juce::Label::backgroundColourId)));

    // During editing the label's text editor shows the text, so drawing it here as well would show
    // it twice.
    if (! label.isBeingEdited())
    {
        const auto alpha = label.isEnabled() ? 1.0f : 0.5f;
        const auto font = getLabelFont (label);
        const auto textArea = getLabelBorderSize (label).subtractedFrom (label.getLocalBounds());

        g.setColour (label.findColour (juce::Label::textColourId).withMultipliedAlpha (alpha));
        g.setFont (font);
        // As many lines as fit whole, but at least one: an area 40 high with a 15-pixel font gives
        // 2, and an area 10 high gives 1 instead of 0. Text too long for them is squeezed down to
        // the label's minimum horizontal scale.
        g.drawFittedText (label.getText(), textArea, label.getJustificationType(),
                          juce::jmax (1, (int) ((float) textArea.getHeight() / font.getHeight())),
                          label.getMinimumHorizontalScale());

        // The outline fades with the text when the label is disabled, and brightness is applied
        // after the fading.
        g.setColour (BrightnessManager::adjust (label.findColour (juce::Label::outlineColourId)
                                                    .withMultipliedAlpha (alpha)));
    }
    else if (label.isEnabled())
    {
        g.setColour (BrightnessManager::adjust (label.findColour (juce::Label::outlineColourId)));
    }
    else
    {
        // Being edited while disabled: no outline colour applies.
        return;
    }

    // Takes the colour set by whichever branch ran; the early return above keeps the outline from
    // being drawn in a leftover colour.
    g.drawRect (label.getLocalBounds());
}

} // namespace kaloret
