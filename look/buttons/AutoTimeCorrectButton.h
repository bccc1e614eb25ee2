#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace kaloret
{

//==============================================================================
/** The editor canvas's button of automatic timing correction: three grid lines, on a raised
    background.
*/
class AutoTimeCorrectButton : public juce::Button
{
public:
    /** A timing-correction button that never takes the keyboard focus. */
    AutoTimeCorrectButton();

protected:
    void paintButton (juce::Graphics& g, bool highlighted, bool pressed) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AutoTimeCorrectButton)
};

} // namespace kaloret
