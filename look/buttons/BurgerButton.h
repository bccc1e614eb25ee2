#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace kaloret
{

//==============================================================================
/** The control bar's main-menu button: three lines on a raised background. */
class BurgerButton : public juce::Button
{
public:
    /** A menu button that never takes the keyboard focus. */
    BurgerButton();

protected:
    void paintButton (juce::Graphics& g, bool highlighted, bool pressed) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BurgerButton)
};

} // namespace kaloret
