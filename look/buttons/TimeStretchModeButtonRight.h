#pragma once

#include "look/buttons/DefaultToggleButton.h"

namespace kaloret
{

//==============================================================================
/** The pitch drawing bar's second time-stretch sub-mode toggle: a double chevron, white while
    on or pressed (not while hovered).
*/
class TimeStretchModeButtonRight : public DefaultToggleButton
{
public:
    /** A sub-mode toggle that never takes the keyboard focus. */
    TimeStretchModeButtonRight();

protected:
    void paintButton (juce::Graphics& g, bool highlighted, bool pressed) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TimeStretchModeButtonRight)
};

} // namespace kaloret
