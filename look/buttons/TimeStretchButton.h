#pragma once

#include "look/buttons/DefaultToggleButton.h"

namespace kaloret
{

//==============================================================================
/** The control bar's time-stretch mode toggle: a horizontal double arrow over the toggle plate. */
class TimeStretchButton : public DefaultToggleButton
{
public:
    /** A time-stretch toggle that never takes the keyboard focus. */
    TimeStretchButton();

protected:
    void paintButton (juce::Graphics& g, bool highlighted, bool pressed) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TimeStretchButton)
};

} // namespace kaloret
