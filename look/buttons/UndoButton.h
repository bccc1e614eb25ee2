#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace kaloret
{

//==============================================================================
/** The control bar's undo button: an arc ending in an arrowhead at its left end, with no
    background.
*/
class UndoButton : public juce::Button
{
public:
    /** An undo button that never takes the keyboard focus. */
    UndoButton();

protected:
    void paintButton (juce::Graphics& g, bool highlighted, bool pressed) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UndoButton)
};

} // namespace kaloret
