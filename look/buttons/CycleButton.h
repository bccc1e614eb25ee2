#pragma once

#include "look/buttons/DefaultToggleButton.h"

namespace kaloret
{

//==============================================================================
/** The control bar's cycle toggle: a loop of two runs with arrowheads over the toggle plate.
    The loop stays light while enabled; disabled, it greys less when on than when off.
*/
class CycleButton : public DefaultToggleButton
{
public:
    /** A cycle toggle that never takes the keyboard focus. */
    CycleButton();

protected:
    void paintButton (juce::Graphics& g, bool highlighted, bool pressed) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CycleButton)
};

} // namespace kaloret
