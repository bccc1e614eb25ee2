#pragma once

#include "view/ViewConstants.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace kaloret
{

//==============================================================================
/** The overview's play position: a one-pixel line at its left edge. Takes no clicks, so the
    overview under it keeps them.
*/
class PlayHeadComponent : public juce::Component
{
public:
    PlayHeadComponent();

    void paint (juce::Graphics&) override;

    /** The line's colour. */
    juce::Colour colour { viewconstants::playHeadColour };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PlayHeadComponent)
};

} // namespace kaloret
