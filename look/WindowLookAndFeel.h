#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace kaloret
{

//==============================================================================
/** The look of the program's top-level windows: the window background and title bar, the
    corner resizer, the menu bar and the popup menus these windows open.

    The title bar is a plain grey strip: the window draws its own title, and the framework's
    title-bar buttons are never made. Owned by the window (or application) that sets it, and
    must outlive every component it is set on.
*/
class WindowLookAndFeel : public juce::LookAndFeel_V4
{
public:
    /** The framework's dark scheme with the window menus' colours. */
    WindowLookAndFeel();

    //==============================================================================
    /** The menu's background colour adjusted, framed in a one-pixel grey. */
    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;

    /** The program's shared menu row. */
    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area,
                            bool isSeparator, bool isActive, bool isHighlighted, bool isTicked,
                            bool hasSubMenu, const juce::String& text, const juce::String& shortcutKeyText,
                            const juce::Drawable* icon, const juce::Colour* textColour) override;

    /** "Arial" 14.5. */
    juce::Font getPopupMenuFont() override;

    /** No native drop shadow. */
    int getMenuWindowFlags() override;

    /** The menu's content starts one pixel inside its edge. */
    int getPopupMenuBorderSize() override;

    //==============================================================================
    /** The menu bar as one grey, whatever the mouse does. */
    void drawMenuBarBackground (juce::Graphics&, int width, int height, bool isMouseOverBar,
                                juce::MenuBarComponent&) override;

    /** A menu bar title, highlighted like a menu row while its menu is open or under the mouse. */
    void drawMenuBarItem (juce::Graphics&, int width, int height, int itemIndex, const juce::String& itemText,
                          bool isMouseOverItem, bool isMenuOpen, bool isMouseOverBar,
                          juce::MenuBarComponent&) override;

    //==============================================================================
    /** A plain grey title bar: no title text, no icon. */
    void drawDocumentWindowTitleBar (juce::DocumentWindow&, juce::Graphics&, int w, int h,
                                     int titleSpaceX, int titleSpaceW,
                                     const juce::Image* icon, bool drawTitleTextOnLeft) override;

    /** No framework title-bar buttons: always null. */
    juce::Button* createDocumentWindowButton (int buttonType) override;

    /** Puts the window's own close, maximise and minimise buttons at the right of the title
        bar, 32 x 20 pixels each, 6 pixels from its top; without a close button nothing moves. */
    void positionDocumentWindowButtons (juce::DocumentWindow&, int titleBarX, int titleBarY,
                                        int titleBarW, int titleBarH,
                                        juce::Button* minimiseButton, juce::Button* maximiseButton,
                                        juce::Button* closeButton, bool positionTitleBarButtonsOnLeft) override;

    /** A vertical gradient from the title-bar grey at the top to a darker grey at the bottom. */
    void fillResizableWindowBackground (juce::Graphics&, int w, int h, const juce::BorderSize<int>&,
                                        juce::ResizableWindow&) override;

    /** Four light-and-dark diagonal pairs in the corner. */
    void drawCornerResizer (juce::Graphics&, int w, int h, bool isMouseOver, bool isMouseDragging) override;

    /** The program's shared one-pixel frame. */
    void drawResizableFrame (juce::Graphics&, int w, int h, const juce::BorderSize<int>&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WindowLookAndFeel)
};

} // namespace kaloret
