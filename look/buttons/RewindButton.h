#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace kaloret
{

//==============================================================================
/** The control bar's rewind button: two rounded triangles pointing left, with no background or
    frame in any state.
*/
class RewindButton : public juce::Button
{
public:
    /** A rewind button that never takes the keyboard focus. */
    RewindButton();

protected:
    void paintButton (juce::Graphics& g, bool highlighted, bool pressed) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RewindButton)
};

} // namespace kaloret
