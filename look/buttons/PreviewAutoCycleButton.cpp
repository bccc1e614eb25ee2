/*
 * Reports hovering to its owner through one optional callback, passing itself on entry and null on
 * exit, each time after the base class has handled the event.
 */
#include "look/buttons/PreviewAutoCycleButton.h"

namespace kaloret
{

PreviewAutoCycleButton::PreviewAutoCycleButton()
{
    setWantsKeyboardFocus (false);
    setMouseClickGrabsKeyboardFocus (false);
}

void PreviewAutoCycleButton::mouseEnter (const juce::MouseEvent& event)
{
    juce::ToggleButton::mouseEnter (event);

    if (onHoverChanged != nullptr)
        onHoverChanged (this);
}

void PreviewAutoCycleButton::mouseExit (const juce::MouseEvent& event)
{
    juce::ToggleButton::mouseExit (event);

    if (onHoverChanged != nullptr)
        onHoverChanged (nullptr);
}

} // namespace kaloret
