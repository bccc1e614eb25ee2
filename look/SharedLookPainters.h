#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace kaloret
{

//==============================================================================
/** Painting shared by several looks: the popup-menu item of the window and menu looks, and
    the one-pixel frame of resizable windows and popup lists. */
class SharedLookPainters
{
public:
    /** Draws one popup-menu row with the look's popup-menu colours (never adjusted) and its
        menu font: a highlighted active row as a light fill with dark text, an inactive row
        at half alpha, a separator as one faint line; the shortcut text in 13-pixel plain
        sans-serif at the right, whatever the menu font. */
    static void drawPopupMenuItem (juce::LookAndFeel& look, juce::Graphics& g,
                                   const juce::Rectangle<int>& area,
                                   bool isSeparator, bool isActive, bool isHighlighted,
                                   bool isTicked, bool hasSubMenu,
                                   const juce::String& text, const juce::String& shortcutKeyText,
                                   const juce::Drawable* icon, const juce::Colour* textColourToUse);

    /** Gives a look the popup-menu colours of the window and menu looks, on that background. */
    static void setPopupMenuColours (juce::LookAndFeel& look, juce::Colour background);

    /** Fills a popup menu with the look's background, adjusted, inside a one-pixel frame of
        the given grey, adjusted. */
    static void drawPopupMenuBackground (juce::LookAndFeel& look, juce::Graphics& g,
                                         int width, int height, juce::Colour frame);

    /** A one-pixel rectangle around (0, 0, w, h) in the darkest frame grey, adjusted. */
    static void drawResizableFrame (juce::Graphics& g, int w, int h);

    /** Height of the shortcut text of a menu row, in pixels. */
    static constexpr float shortcutFontHeight = 13.0f;
};

} // namespace kaloret
