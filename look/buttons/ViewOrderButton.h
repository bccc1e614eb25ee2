#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace kaloret
{

//==============================================================================
/** The editor canvas's clip-order button: a bracket leading to a box, on a raised background. */
class ViewOrderButton : public juce::Button
{
public:
    /** A clip-order button that never takes the keyboard focus. */
    ViewOrderButton();

protected:
    void paintButton (juce::Graphics& g, bool highlighted, bool pressed) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ViewOrderButton)
};

} // namespace kaloret
