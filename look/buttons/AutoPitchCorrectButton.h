#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace kaloret
{

//==============================================================================
/** The editor canvas's button of automatic pitch correction: a note between two grid lines, on
    a raised background.
*/
class AutoPitchCorrectButton : public juce::Button
{
public:
    /** A pitch-correction button that never takes the keyboard focus. */
    AutoPitchCorrectButton();

protected:
    void paintButton (juce::Graphics& g, bool highlighted, bool pressed) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AutoPitchCorrectButton)
};

} // namespace kaloret
