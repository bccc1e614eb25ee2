#pragma once

#include "look/buttons/DefaultToggleButton.h"

namespace kaloret
{

//==============================================================================
/** The pitch drawing bar's pen sub-mode toggle: a pen tilted to the right, over the toggle
    plate.
*/
class FreeDrawModePenButton : public DefaultToggleButton
{
public:
    /** A pen toggle that never takes the keyboard focus. */
    FreeDrawModePenButton();

protected:
    void paintButton (juce::Graphics& g, bool highlighted, bool pressed) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FreeDrawModePenButton)
};

} // namespace kaloret
