#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace kaloret
{

//==============================================================================
/** The control bar's stop button: a rounded square, with no background or frame in any state. */
class StopButton : public juce::Button
{
public:
    /** A stop button that never takes the keyboard focus. */
    StopButton();

protected:
    void paintButton (juce::Graphics& g, bool highlighted, bool pressed) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StopButton)
};

} // namespace kaloret
