#pragma once

#include "look/buttons/DefaultToggleButton.h"

namespace kaloret
{

//==============================================================================
/** The control bar's linked-playback toggle: two overlapping rings over the toggle plate. */
class LinkPlaybackButton : public DefaultToggleButton
{
public:
    /** A linked-playback toggle that never takes the keyboard focus. */
    LinkPlaybackButton();

protected:
    void paintButton (juce::Graphics& g, bool highlighted, bool pressed) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LinkPlaybackButton)
};

} // namespace kaloret
