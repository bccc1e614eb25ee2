/*
 * Paints popup-menu rows, menu backgrounds and thin frames for whichever look is passed in, and
 * keeps no state of its own. Menu colours are read back from that look with findColour, so
 * setPopupMenuColours has to run on it before its palette shows. A row is painted by cutting one
 * rectangle down from both sides: the icon column, then the submenu arrow, then the text in what
 * is left. Backgrounds and frames go through BrightnessManager, the rows do not.
 */
#include "look/SharedLookPainters.h"

#include "look/BrightnessManager.h"
#include "look/LookFonts.h"

namespace kaloret
{

void SharedLookPainters::drawPopupMenuItem (juce::LookAndFeel& look, juce::Graphics& g,
                                            const juce::Rectangle<int>& area,
                                            bool isSeparator, bool isActive, bool isHighlighted,
                                            bool isTicked, bool hasSubMenu,
                                            const juce::String& text, const juce::String& shortcutKeyText,
                                            const juce::Drawable* icon, const juce::Colour* textColourToUse)
{
    using juce::PopupMenu;

    if (isSeparator)
    {
        auto r = area.reduced (5, 0);
        // Centres the one-pixel line in the row: a height of 9 removes 4 pixels above it and
        // leaves 4 below.
        r.removeFromTop (juce::roundToInt ((float) r.getHeight() * 0.5f - 0.5f));

        g.setColour (look.findColour (PopupMenu::textColourId).withAlpha (0.3f));
        g.fillRect (r.removeFromTop (1));
        return;
    }

    const auto textColour = textColourToUse != nullptr ? *textColourToUse
                                                       : look.findColour (PopupMenu::textColourId);
    auto r = area.reduced (1);
    juce::Colour drawColour;

    // The highlighted text colour replaces textColourToUse as well, so a custom-coloured row stays
    // readable on the highlight fill. An inactive row gets no fill even when highlighted.
    if (isActive && isHighlighted)
    {
        g.setColour (look.findColour (PopupMenu::highlightedBackgroundColourId));
        g.fillRect (r);
        drawColour = look.findColour (PopupMenu::highlightedTextColourId);
    }
    else
    {
        drawColour = textColour.withMultipliedAlpha (isActive ? 1.0f : 0.5f);
    }

    g.setColour (drawColour);
    // The side inset is a twentieth of the row's width, at most 5 pixels: a width of 60 gives 3,
    // 100 or more gives 5.
    r.reduce (juce::jmin (5, area.getWidth() / 20), 0);

    // Leaves room around the text: 26 pixels of row height allow a font height of 20. A larger
    // menu font is reduced in the local copy, not in the look.
    const auto maxFontHeight = (float) r.getHeight() / 1.3f;
    auto font = look.getPopupMenuFont();

    if (font.getHeight() > maxFontHeight)
        font.setHeight (maxFontHeight);

    g.setFont (font);

    // Taken off even without an icon or tick, so that plain and ticked rows start their text at
    // the same x. An icon adds a further gap of half the maximum font height.
    const auto iconArea = r.removeFromLeft (juce::jmin (r.getWidth(), juce::roundToInt (maxFontHeight))).toFloat();

    // An icon takes precedence: a ticked row that has one shows no tick.
    if (icon != nullptr)
    {
        icon->drawWithin (g, iconArea,
                          juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize, 1.0f);
        r.removeFromLeft (juce::roundToInt (maxFontHeight * 0.5f));
    }
    else if (isTicked)
    {
        const auto tick = look.getTickShape (1.0f);
        g.fillPath (tick, tick.getTransformToScaleToFit (iconArea.reduced (iconArea.getWidth() / 5.0f, 0.0f), true));
    }

    if (hasSubMenu)
    {
        const auto arrowHeight = 0.6f * look.getPopupMenuFont().getAscent();
        // removeFromRight gives the arrow's left edge and also shortens r, which keeps the text
        // drawn later clear of the arrow.
        const auto x = (float) r.removeFromRight ((int) arrowHeight).getX();
        const auto halfHeight = (float) r.getCentreY();

        juce::Path arrow;
        arrow.startNewSubPath (x, halfHeight - arrowHeight * 0.5f);
        arrow.lineTo (x + arrowHeight * 0.6f, halfHeight);
        arrow.lineTo (x, halfHeight + arrowHeight * 0.5f);
        g.strokePath (arrow, juce::PathStrokeType (2.0f));
    }

    r.removeFromRight (3);
    g.drawFittedText (text, r, juce::Justification::centredLeft, 1);

    if (shortcutKeyText.isNotEmpty())
    {
        juce::AttributedString shortcut;
        shortcut.setJustification (juce::Justification::centredRight);
        // Sharing drawColour makes the shortcut follow the row's highlight and its half alpha when
        // inactive.
        shortcut.append (shortcutKeyText, LookFonts::defaultSans (shortcutFontHeight), drawColour);

        juce::TextLayout layout;
        layout.createLayout (shortcut, (float) r.getWidth());
        layout.draw (g, r.toFloat());
    }
}

// Pass the background unadjusted: drawPopupMenuBackground adjusts it at paint time, and a colour
// adjusted beforehand would be adjusted twice.
void SharedLookPainters::setPopupMenuColours (juce::LookAndFeel& look, juce::Colour background)
{
    look.setColour (juce::PopupMenu::backgroundColourId, background);
    look.setColour (juce::PopupMenu::textColourId, juce::Colour (0xfff0f0f0));
    look.setColour (juce::PopupMenu::highlightedBackgroundColourId, juce::Colour (0xbff0f0f0));
    look.setColour (juce::PopupMenu::highlightedTextColourId, juce::Colour (0xff232323));
}

void SharedLookPainters::drawPopupMenuBackground (juce::LookAndFeel& look, juce::Graphics& g,
                                                  int width, int height, juce::Colour frame)
{
    g.fillAll (BrightnessManager::adjust (look.findColour (juce::PopupMenu::backgroundColourId)));
    // The frame has to follow the fill, which would otherwise cover it.
    g.setColour (BrightnessManager::adjust (frame));
    g.drawRect (0, 0, width, height, 1);
}

void SharedLookPainters::drawResizableFrame (juce::Graphics& g, int w, int h)
{
    g.setColour (BrightnessManager::adjust (juce::Colour (0xff222222)));
    g.drawRect (0, 0, w, h, 1);
}

} // namespace kaloret
