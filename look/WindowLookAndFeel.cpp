/*
 * Paints top-level windows and their menus. The constructor passes this object to the shared
 * painters for the popup menu colours, and the menu bar items later look up popup menu colour ids
 * through the menu bar, so the two kinds of menu match. Popup rows, popup backgrounds and the
 * window frame are left to SharedLookPainters, while the bars, the window gradient and the corner
 * resizer are drawn here. The title bar is just a fill, with the buttons placed separately by
 * positionDocumentWindowButtons.
 */
#include "look/WindowLookAndFeel.h"

#include "look/BrightnessManager.h"
#include "look/LookFonts.h"
#include "look/SharedLookPainters.h"

namespace kaloret
{

namespace
{
    /** A title-bar button's place: counted from the right, 36 pixels apart, 6 from the top. */
    juce::Rectangle<int> getTitleBarButtonBounds (int titleBarWidth, int indexFromRight)
    {
        // Index 0 is the rightmost button. In a bar 400 wide it starts at 400 - 36 = 364 and ends
        // at 396, and index 1 starts at 328, so 4 pixels separate the buttons from each other and
        // from the edge.
        constexpr int buttonWidth = 32, buttonHeight = 20, step = 36, top = 6;
        return { titleBarWidth - step * (indexFromRight + 1), top, buttonWidth, buttonHeight };
    }
}

WindowLookAndFeel::WindowLookAndFeel()
{
    SharedLookPainters::setPopupMenuColours (*this, juce::Colour (0xff323232));
}

//==============================================================================
void WindowLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    SharedLookPainters::drawPopupMenuBackground (*this, g, width, height, juce::Colour (0xff2d2d2d));
}

void WindowLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area,
                                           bool isSeparator, bool isActive, bool isHighlighted, bool isTicked,
                                           bool hasSubMenu, const juce::String& text,
                                           const juce::String& shortcutKeyText,
                                           const juce::Drawable* icon, const juce::Colour* textColour)
{
    SharedLookPainters::drawPopupMenuItem (*this, g, area, isSeparator, isActive, isHighlighted, isTicked,
                                           hasSubMenu, text, shortcutKeyText, icon, textColour);
}

juce::Font WindowLookAndFeel::getPopupMenuFont()
{
    return LookFonts::arial (14.5f);
}

int WindowLookAndFeel::getMenuWindowFlags()
{
    return 0;
}

int WindowLookAndFeel::getPopupMenuBorderSize()
{
    // This has to match the width of the frame drawn with the menu background, or a highlighted
    // row would paint over it.
    return 1;
}

//==============================================================================
void WindowLookAndFeel::drawMenuBarBackground (juce::Graphics& g, int, int, bool, juce::MenuBarComponent&)
{
    g.fillAll (BrightnessManager::adjust (juce::Colour (0xff373737)));
}

void WindowLookAndFeel::drawMenuBarItem (juce::Graphics& g, int width, int height, int, const juce::String& itemText,
                                         bool isMouseOverItem, bool isMenuOpen, bool,
                                         juce::MenuBarComponent& menuBar)
{
    // Testing isMenuOpen as well keeps the title highlighted once the mouse has moved down into
    // its menu.
    if (isMenuOpen || isMouseOverItem)
    {
        // The framework clips the context to this item before the call, so fillAll colours one
        // title and not the whole bar. A colour set on the menu bar itself takes precedence over
        // the one in this look.
        g.fillAll (menuBar.findColour (juce::PopupMenu::highlightedBackgroundColourId));
        g.setColour (menuBar.findColour (juce::PopupMenu::highlightedTextColourId));
    }
    else
    {
        g.setColour (menuBar.findColour (juce::PopupMenu::textColourId));
    }

    g.setFont (LookFonts::arial (13.5f));
    // The top of 1 with the full height sets the text one pixel below the true middle. A title
    // that is too wide ends in an ellipsis.
    g.drawText (itemText, 0, 1, width, height, juce::Justification::centred, true);
}

//==============================================================================
void WindowLookAndFeel::drawDocumentWindowTitleBar (juce::DocumentWindow&, juce::Graphics& g, int, int,
                                                    int, int, const juce::Image*, bool)
{
    // This is the same grey as the menu bar and the top of the window gradient. Change the three
    // together, or a seam appears between them.
    g.fillAll (BrightnessManager::adjust (juce::Colour (0xff373737)));
}

juce::Button* WindowLookAndFeel::createDocumentWindowButton (int)
{
    // The framework then holds null for its buttons and passes those nulls to
    // positionDocumentWindowButtons, which returns at its first test. Buttons are placed when a
    // caller passes its own.
    return nullptr;
}

void WindowLookAndFeel::positionDocumentWindowButtons (juce::DocumentWindow&, int, int, int titleBarW, int,
                                                       juce::Button* minimiseButton, juce::Button* maximiseButton,
                                                       juce::Button* closeButton, bool)
{
    if (closeButton == nullptr)
        return;

    closeButton->setBounds (getTitleBarButtonBounds (titleBarW, 0));

    if (maximiseButton != nullptr)
        maximiseButton->setBounds (getTitleBarButtonBounds (titleBarW, 1));

    // Each button has a fixed slot, so a missing maximise button leaves a gap and this one does
    // not move up. In a bar 400 wide it starts at 400 - 36 * 3 = 292.
    if (minimiseButton != nullptr)
        minimiseButton->setBounds (getTitleBarButtonBounds (titleBarW, 2));
}

void WindowLookAndFeel::fillResizableWindowBackground (juce::Graphics& g, int, int h, const juce::BorderSize<int>&,
                                                       juce::ResizableWindow&)
{
    g.setGradientFill (juce::ColourGradient (BrightnessManager::adjust (juce::Colour (0xff373737)), 0.0f, 0.0f,
                                             BrightnessManager::adjust (juce::Colour (0xff282828)), 0.0f, (float) h,
                                             false));
    g.fillAll();
}

void WindowLookAndFeel::drawCornerResizer (juce::Graphics& g, int w, int h, bool, bool)
{
    const auto width = (float) w, height = (float) h;
    const auto thickness = juce::jmin (width, height) * 0.075f;

    // Each line joins the bottom edge to the right edge, and a larger factor brings it closer to
    // the corner. At 20 x 20 the thickness is 1.5, and factor 0.6 gives a line from (12, 21) to
    // (21, 12). The extra pixel carries the ends past the edge, so the clip cuts them flush.
    for (const auto i : { 0.0f, 0.3f, 0.6f, 0.9f })
    {
        g.setColour (juce::Colour (0xff373737));
        g.drawLine (width * i, height + 1.0f, width + 1.0f, height * i, thickness);

        g.setColour (juce::Colour (0xff191919));
        // Moved right and down by one thickness, the dark line lies on the corner side of the
        // light one. The two overlap slightly, so the drawing order decides which colour shows
        // there.
        g.drawLine (width * i + thickness, height + 1.0f, width + 1.0f, height * i + thickness, thickness);
    }
}

void WindowLookAndFeel::drawResizableFrame (juce::Graphics& g, int w, int h, const juce::BorderSize<int>&)
{
    SharedLookPainters::drawResizableFrame (g, w, h);
}

} // namespace kaloret
