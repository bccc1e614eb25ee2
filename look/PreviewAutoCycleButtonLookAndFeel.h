#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace kaloret
{

//==============================================================================
/** The small combo boxes and right-aligned tick toggles of the preview and auto-cycle
    chooser and the shortcuts panel, in "Arial" 11.5. Owned by the panel that sets it, and
    must outlive every component it is set on.
*/
class PreviewAutoCycleButtonLookAndFeel : public juce::LookAndFeel_V4
{
public:
    /** Builds the font and sets the popup list's colours. */
    PreviewAutoCycleButtonLookAndFeel();

    /** The program's combo box with the darkest body and the arrow nearer the edge. */
    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown,
                       int buttonX, int buttonY, int buttonW, int buttonH, juce::ComboBox&) override;

    /** The look's font. */
    juce::Font getComboBoxFont (juce::ComboBox&) override;

    /** The text label ends 20 pixels before the right edge, clear of the arrow. */
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;

    /** The list's background colour adjusted, without a frame. */
    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;

    /** The look's font, so that the list matches the box. */
    juce::Font getPopupMenuFont() override;

    /** No native drop shadow. */
    int getMenuWindowFlags() override;

    /** The program's shared one-pixel frame. */
    void drawResizableFrame (juce::Graphics&, int w, int h, const juce::BorderSize<int>&) override;

    /** A square tick box at the right of the text (at the left when there is no text). */
    void drawToggleButton (juce::Graphics&, juce::ToggleButton&,
                           bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    const juce::Font font;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PreviewAutoCycleButtonLookAndFeel)
};

} // namespace kaloret
