#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace kaloret
{

//==============================================================================
/** Text-with-tick-box toggles and the text-button font of the side bar (style 0) and of
    the correction and export dialogs (any other style: a smaller font and box). Owned by
    the panel that sets it, and must outlive every component it is set on.
*/
class SideBarButtonLookAndFeel : public juce::LookAndFeel_V4
{
public:
    /** Style 0 draws toggles in "Arial" 13 with a 15-pixel box, others in "Arial" 12 with a
        14-pixel box. */
    explicit SideBarButtonLookAndFeel (int style);

    /** The style given to the constructor. */
    int getStyle() const noexcept   { return style; }

    /** "Arial" 13 for every text button, whatever its height and the style. */
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;

    /** The tick box 4 pixels from the left, the text after it. */
    void drawToggleButton (juce::Graphics&, juce::ToggleButton&,
                           bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    /** A light rounded outline whatever the state, and the tick in the tick colour (at half
        opacity when disabled). */
    void drawTickBox (juce::Graphics&, juce::Component&, float x, float y, float w, float h,
                      bool ticked, bool isEnabled,
                      bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    const int style;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SideBarButtonLookAndFeel)
};

} // namespace kaloret
