#pragma once

#include "view/GuiScaleComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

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
    /** Tells whether a window of this program is the system's foreground window. */
    using ProgramInFront = std::function<bool()>;

    /** Builds the pop-up at point in parent, shows it there and makes it modal with this
        callback, which the framework then owns. programInFront may be empty: then the
        framework asks the system. */
    GuiScaleCalloutBoxCallback (juce::Point<int> point, juce::Component& parent, float maximumScale,
                                MillisecondClock& clock, ProgramInFront programInFront);
    ~GuiScaleCalloutBoxCallback() override;

    /** Nothing: the pop-up has set the scale as its slider moved. */
    void modalStateFinished (int) override {}

    /** The pop-up. */
    GuiScaleComponent& getPopup() noexcept   { return popup; }

private:
    void timerCallback() override;

    GuiScaleComponent popup;
    ProgramInFront programInFront;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GuiScaleCalloutBoxCallback)
};

/** Opens the "UI Scale" pop-up on the centre of button, inside the nearest scalable
    container around it, and returns it; nothing (null) without such a container. The
    clock times the pop-up's first 200 ms; programInFront (empty: the system's answer) tells
    when another program has come to the front. */
GuiScaleComponent* openGuiScaleControl (juce::Component& button,
                                        MillisecondClock& clock = getSystemMillisecondClock(),
                                        GuiScaleCalloutBoxCallback::ProgramInFront programInFront = {});

} // namespace kaloret
