#pragma once

#include "look/buttons/DefaultToggleButton.h"
#include "look/buttons/LongPressButton.h"

namespace kaloret
{

//==============================================================================
/** The control bar's bypass toggle: a power symbol over the toggle plate, with a chevron in
    its lower-left corner while the pointer is over it. A right click or a held press opens
    the bypass options (onOptionsRequested).
*/
class BypassButton : public LongPressButton<DefaultToggleButton>
{
public:
    /** A bypass toggle that never takes the keyboard focus. */
    BypassButton();

protected:
    void paintButton (juce::Graphics& g, bool highlighted, bool pressed) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BypassButton)
};

} // namespace kaloret
