#pragma once

#include "look/buttons/DefaultToggleButton.h"

namespace kaloret
{

//==============================================================================
/** The control bar's pitch-shift mode toggle: a vertical double arrow over the toggle plate. */
class PitchShiftButton : public DefaultToggleButton
{
public:
    /** A pitch-shift toggle that never takes the keyboard focus. */
    PitchShiftButton();

protected:
    void paintButton (juce::Graphics& g, bool highlighted, bool pressed) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PitchShiftButton)
};

} // namespace kaloret
