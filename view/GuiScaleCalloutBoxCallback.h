#pragma once

#include "view/GuiScaleComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace kaloret
{

//==============================================================================
/** Owns an open "UI Scale" pop-up for as long as it is modal: the framework deletes the
    callback, and the pop-up with it, once the pop-up's modal state has ended. While it
    lives it closes the pop-up when another program comes to the front and the pop-up has
    no keyboard focus. Message thread only.
*/
class GuiScaleCalloutBoxCallback : public juce::ModalComponentManager::Callback,
                                   private juce::Timer
{
public:
    /** Builds the pop-up at point in parent, shows it there and makes it modal with this
        callback, which the framework then owns. */
    GuiScaleCalloutBoxCallback (juce::Point<int> point, juce::Component& parent, float maximumScale,
                                MillisecondClock& clock);
    ~GuiScaleCalloutBoxCallback() override;

    /** Nothing: the pop-up has set the scale as its slider moved. */
    void modalStateFinished (int) override {}

    /** The pop-up. */
    GuiScaleComponent& getPopup() noexcept   { return popup; }

private:
    void timerCallback() override;

    GuiScaleComponent popup;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GuiScaleCalloutBoxCallback)
};

/** Opens the "UI Scale" pop-up on the centre of button, inside the nearest scalable
    container around it, and returns it; nothing (null) without such a container. The
    clock times the pop-up's first 200 ms. */
GuiScaleComponent* openGuiScaleControl (juce::Component& button,
                                        MillisecondClock& clock = getSystemMillisecondClock());

} // namespace kaloret
