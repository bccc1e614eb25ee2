#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace kaloret
{

//==============================================================================
/** The toggles of the settings panel: the framework's tick box with text in "Arial" 12.5.
    Owned by the settings panel, and must outlive every toggle it is set on. */
class SettingsButtonLookAndFeel : public juce::LookAndFeel_V4
{
public:
    SettingsButtonLookAndFeel();

    /** A 15-pixel framework tick box 4 pixels from the left, the text from x = 25. */
    void drawToggleButton (juce::Graphics&, juce::ToggleButton&,
                           bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SettingsButtonLookAndFeel)
};

} // namespace kaloret
