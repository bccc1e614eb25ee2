#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace kaloret
{

//==============================================================================
/** The combo boxes of the side bar, the dialogs and the export dialog, and their popup
    lists, in "Arial" 12.5. Owned by the panel that sets it, and must outlive every
    component it is set on.
*/
class ComboBoxLookAndFeel : public juce::LookAndFeel_V4
{
public:
    /** Builds the font and sets the popup list's colours. */
    ComboBoxLookAndFeel();

    /** A rounded dark body, a one-pixel outline and the arrow at the right. */
    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown,
                       int buttonX, int buttonY, int buttonW, int buttonH, juce::ComboBox&) override;

    /** The look's font. */
    juce::Font getComboBoxFont (juce::ComboBox&) override;

    /** The text label ends 23 pixels before the right edge, clear of the arrow. */
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;

    /** The list's background colour adjusted, framed in a one-pixel grey. */
    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;

    /** The look's font, so that the list matches the box. */
    juce::Font getPopupMenuFont() override;

    /** No native drop shadow. */
    int getMenuWindowFlags() override;

    /** The list's content starts one pixel inside its edge. */
    int getPopupMenuBorderSize() override;

    /** The program's shared one-pixel frame. */
    void drawResizableFrame (juce::Graphics&, int w, int h, const juce::BorderSize<int>&) override;

    //==============================================================================
    /** Paints a combo box of the program: the body in the given colour adjusted, the outline,
        and the arrow whose left edge is at arrowX in the box's arrow colour (alpha 0.9, or
        0.2 when disabled). */
    static void paintComboBox (juce::Graphics&, int width, int height, juce::ComboBox&,
                               juce::Colour bodyColour, int arrowX);

private:
    const juce::Font font;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ComboBoxLookAndFeel)
};

} // namespace kaloret
