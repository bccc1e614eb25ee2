#pragma once

#include "look/buttons/LongPressButton.h"

namespace kaloret
{

//==============================================================================
/** The editor canvas's vertical auto-zoom button: an up and a down arrowhead on a raised
    background, with a chevron in its lower-left corner while the pointer is over it. A right
    click or a held press opens the vertical zoom options (onOptionsRequested). Its toggle
    state plays no part in its painting.
*/
class VerticalZoomButton : public LongPressButton<juce::Button>
{
public:
    /** A zoom button that never takes the keyboard focus. */
    VerticalZoomButton();

protected:
    void paintButton (juce::Graphics& g, bool highlighted, bool pressed) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VerticalZoomButton)
};

} // namespace kaloret
