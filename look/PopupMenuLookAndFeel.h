#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace kaloret
{

//==============================================================================
/** The look panels give their popup menus and labels; the base of the side-bar slider looks.

    Style 0 writes menus in "Arial" 14.5, any other style in the 16-pixel default font.
    Owned by the panel that sets it, and must outlive every component it is set on.
*/
class PopupMenuLookAndFeel : public juce::LookAndFeel_V4
{
public:
    /** The framework's dark scheme with the panel menus' colours. */
    explicit PopupMenuLookAndFeel (int style);

    /** The style given to the constructor. */
    int getStyle() const noexcept   { return style; }

    //==============================================================================
    /** The menu's background colour adjusted, framed in the darkest grey. */
    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;

    /** The program's shared menu row. */
    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area,
                            bool isSeparator, bool isActive, bool isHighlighted, bool isTicked,
                            bool hasSubMenu, const juce::String& text, const juce::String& shortcutKeyText,
                            const juce::Drawable* icon, const juce::Colour* textColour) override;

    /** "Arial" 14.5 for style 0, else the default sans-serif face at 16 pixels (with the same
        extra kerning). */
    juce::Font getPopupMenuFont() override;

    /** The menu's content starts one pixel inside its edge. */
    int getPopupMenuBorderSize() override;

    /** The program's shared one-pixel frame. */
    void drawResizableFrame (juce::Graphics&, int w, int h, const juce::BorderSize<int>&) override;

    //==============================================================================
    /** The label's background adjusted, its text in its own colour (half alpha when
        disabled), and a one-pixel outline in its outline colour adjusted. */
    void drawLabel (juce::Graphics&, juce::Label&) override;

private:
    const int style;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PopupMenuLookAndFeel)
};

} // namespace kaloret
