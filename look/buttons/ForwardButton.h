#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace kaloret
{

//==============================================================================
/** The control bar's fast-forward button: two rounded triangles pointing right, with no
    background or frame in any state.
*/
class ForwardButton : public juce::Button
{
public:
    /** A fast-forward button that never takes the keyboard focus. */
    ForwardButton();

protected:
    void paintButton (juce::Graphics& g, bool highlighted, bool pressed) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ForwardButton)
};

} // namespace kaloret
