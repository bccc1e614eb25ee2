#pragma once

#include "look/buttons/DefaultToggleButton.h"

namespace kaloret
{

//==============================================================================
/** The editor canvas's overview switch: a small window on a raised background that covers the
    toggle plate; on, it shows the pressed gradient and a dimmer glyph.
*/
class OverviewButton : public DefaultToggleButton
{
public:
    /** An overview switch that never takes the keyboard focus. */
    OverviewButton();

protected:
    void paintButton (juce::Graphics& g, bool highlighted, bool pressed) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OverviewButton)
};

} // namespace kaloret
