#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace kaloret
{

//==============================================================================
/** The harmony timeline's subtract toggle: a "-" on a raised background that shows the pressed
    gradient while on.
*/
class HarmonizerMinusButton : public juce::ToggleButton
{
public:
    /** A subtract toggle that never takes the keyboard focus. */
    HarmonizerMinusButton();

protected:
    void paintButton (juce::Graphics& g, bool highlighted, bool pressed) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HarmonizerMinusButton)
};

} // namespace kaloret
