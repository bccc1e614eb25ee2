#pragma once

#include "look/buttons/DefaultToggleButton.h"

namespace kaloret
{

//==============================================================================
/** The control bar's free-selection tool toggle: a selected region between two lines, over the
    toggle plate.
*/
class FreeSelectionButton : public DefaultToggleButton
{
public:
    /** A free-selection toggle that never takes the keyboard focus. */
    FreeSelectionButton();

protected:
    void paintButton (juce::Graphics& g, bool highlighted, bool pressed) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FreeSelectionButton)
};

} // namespace kaloret
