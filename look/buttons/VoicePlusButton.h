#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace kaloret
{

//==============================================================================
/** The harmony voice list's button that adds a voice: a "+" on a raised background. */
class VoicePlusButton : public juce::Button
{
public:
    /** An add-voice button that never takes the keyboard focus. */
    VoicePlusButton();

protected:
    void paintButton (juce::Graphics& g, bool highlighted, bool pressed) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VoicePlusButton)
};

} // namespace kaloret
