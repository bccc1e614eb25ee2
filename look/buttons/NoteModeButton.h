#pragma once

#include "look/buttons/DefaultToggleButton.h"

namespace kaloret
{

//==============================================================================
/** The control bar's note-edit mode toggle: a note bar over the toggle plate. */
class NoteModeButton : public DefaultToggleButton
{
public:
    /** A note-mode toggle that never takes the keyboard focus. */
    NoteModeButton();

protected:
    void paintButton (juce::Graphics& g, bool highlighted, bool pressed) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NoteModeButton)
};

} // namespace kaloret
