#pragma once

#include "look/buttons/DefaultToggleButton.h"

namespace kaloret
{

//==============================================================================
/** The control bar's note-separation tool toggle: a plus above a minus, over the toggle plate. */
class NoteSeparationButton : public DefaultToggleButton
{
public:
    /** A note-separation toggle that never takes the keyboard focus. */
    NoteSeparationButton();

protected:
    void paintButton (juce::Graphics& g, bool highlighted, bool pressed) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NoteSeparationButton)
};

} // namespace kaloret
