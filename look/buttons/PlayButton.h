#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace kaloret
{

//==============================================================================
/** The control bar's play and pause button: a rounded play triangle while off, a pause sign
    while on (playing), with no background or frame in any state.
*/
class PlayButton : public juce::ToggleButton
{
public:
    /** A play button that never takes the keyboard focus. */
    PlayButton();

protected:
    void paintButton (juce::Graphics& g, bool highlighted, bool pressed) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PlayButton)
};

} // namespace kaloret
