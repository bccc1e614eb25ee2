#pragma once

#include "look/buttons/DefaultToggleButton.h"

namespace kaloret
{

//==============================================================================
/** The pitch drawing bar's first time-stretch sub-mode toggle: a chevron and a bar, white while
    on or pressed (not while hovered).
*/
class TimeStretchModeButtonLeft : public DefaultToggleButton
{
public:
    /** A sub-mode toggle that never takes the keyboard focus. */
    TimeStretchModeButtonLeft();

protected:
    void paintButton (juce::Graphics& g, bool highlighted, bool pressed) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TimeStretchModeButtonLeft)
};

} // namespace kaloret
