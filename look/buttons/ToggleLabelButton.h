#pragma once

#include "look/buttons/DefaultToggleButton.h"

namespace kaloret
{

//==============================================================================
/** A text toggle of the track chooser: its text, over a fixed grey plate while on or
    pressed. The plate keeps its colours at every brightness.
*/
class ToggleLabelButton : public DefaultToggleButton
{
public:
    /** A text toggle that never takes the keyboard focus. */
    ToggleLabelButton();

protected:
    void paintButton (juce::Graphics& g, bool highlighted, bool pressed) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ToggleLabelButton)
};

} // namespace kaloret
