#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace kaloret
{

//==============================================================================
/** The harmony timeline's add toggle: a "+" on a raised background that shows the pressed
    gradient while on.
*/
class HarmonizerPlusButton : public juce::ToggleButton
{
public:
    /** An add toggle that never takes the keyboard focus. */
    HarmonizerPlusButton();

protected:
    void paintButton (juce::Graphics& g, bool highlighted, bool pressed) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HarmonizerPlusButton)
};

} // namespace kaloret
