/*
 * Ties the scale pop-up's lifetime to its modal state. openGuiScaleControl creates the callback on
 * the heap, the constructor shows its member pop-up and registers itself with the modal manager,
 * and a timer then polls whether the pop-up should close.
 */
#include "view/GuiScaleCalloutBoxCallback.h"

#include "view/BaseScaleComponent.h"
#include "view/GuiScaleConstants.h"
#include "view/GuiScaleRegistry.h"

namespace kaloret
{

GuiScaleCalloutBoxCallback::GuiScaleCalloutBoxCallback (juce::Point<int> point, juce::Component& parent,
                                                        float maximumScale, MillisecondClock& clock,
                                                        ProgramInFront inFront)
    : popup (point, parent, maximumScale, clock), programInFront (std::move (inFront))
{
    if (! programInFront)
        programInFront = [] { return juce::Process::isForegroundProcess(); };
    parent.addAndMakeVisible (popup);
    // Takes the keyboard focus and names this object as the callback. The last argument must stay
    // false: the pop-up is a member here, so the framework must not delete it separately.
    popup.enterModalState (true, this, false);
    startTimer (guiscaleconstants::foregroundCheckMs);
}

GuiScaleCalloutBoxCallback::~GuiScaleCalloutBoxCallback()
{
    stopTimer();
}

void GuiScaleCalloutBoxCallback::timerCallback()
{
    if (! programInFront() && ! popup.hasKeyboardFocus (true))
        postGuiScaleClose (popup);
}

GuiScaleComponent* openGuiScaleControl (juce::Component& button, MillisecondClock& clock,
                                        GuiScaleCalloutBoxCallback::ProgramInFront programInFront)
{
    auto* container = button.findParentComponentOfClass<BaseScaleComponent>();
    if (container == nullptr)
        return nullptr;

    // The pop-up becomes a child of the container, so the button's centre is needed in the
    // container's coordinates.
    const auto centre = container->getLocalPoint (&button, button.getLocalBounds().getCentre());
    // The modal manager owns the callback from here on.
    auto* callback = new GuiScaleCalloutBoxCallback (centre, *container, container->getMaximumFitScale(), clock,
                                                     std::move (programInFront));
    // The pointer is valid only until the modal state has ended and the callback is deleted.
    return &callback->getPopup();
}

} // namespace kaloret
