#pragma once

#include "look/buttons/DefaultToggleButton.h"

namespace kaloret
{

//==============================================================================
/** The control bar's record toggle: a filled circle over the toggle plate. */
class RecordButton : public DefaultToggleButton
{
public:
    /** A record toggle that never takes the keyboard focus. */
    RecordButton();

protected:
    void paintButton (juce::Graphics& g, bool highlighted, bool pressed) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RecordButton)
};

} // namespace kaloret
