#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace kaloret
{

//==============================================================================
/** The harmony timeline's expand button: a horizontal double arrow on a raised background. */
class HarmonizerExpandButton : public juce::Button
{
public:
    /** An expand button that never takes the keyboard focus. */
    HarmonizerExpandButton();

protected:
    void paintButton (juce::Graphics& g, bool highlighted, bool pressed) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HarmonizerExpandButton)
};

} // namespace kaloret
