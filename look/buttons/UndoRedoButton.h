#pragma once

#include "look/buttons/DefaultToggleButton.h"

namespace kaloret
{

//==============================================================================
/** The control bar's undo-history toggle: a loop of two hooks with arrowheads, over the toggle
    plate.
*/
class UndoRedoButton : public DefaultToggleButton
{
public:
    /** An undo-history toggle that never takes the keyboard focus. */
    UndoRedoButton();

protected:
    void paintButton (juce::Graphics& g, bool highlighted, bool pressed) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UndoRedoButton)
};

} // namespace kaloret
