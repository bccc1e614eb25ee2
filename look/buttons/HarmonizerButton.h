#pragma once

#include "look/buttons/DefaultToggleButton.h"

namespace kaloret
{

//==============================================================================
/** The control bar's harmony view toggle: two parallel voices over the toggle plate. */
class HarmonizerButton : public DefaultToggleButton
{
public:
    /** A harmony toggle that never takes the keyboard focus. */
    HarmonizerButton();

protected:
    void paintButton (juce::Graphics& g, bool highlighted, bool pressed) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HarmonizerButton)
};

} // namespace kaloret
