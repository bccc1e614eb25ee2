#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace kaloret
{

//==============================================================================
/** The harmony timeline's clear button: an "x" on a raised background. */
class HarmonizerClearButton : public juce::Button
{
public:
    /** A clear button that never takes the keyboard focus. */
    HarmonizerClearButton();

protected:
    void paintButton (juce::Graphics& g, bool highlighted, bool pressed) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HarmonizerClearButton)
};

} // namespace kaloret
