#include "panels/MouseGestureSlider.h"

namespace kaloret
{

void MouseGestureSlider::mouseDown (const juce::MouseEvent& e)
{
    mouseGesture = true;
    juce::Slider::mouseDown (e);
}

void MouseGestureSlider::mouseUp (const juce::MouseEvent& e)
{
    // The slider ends its drag here, while the gesture still counts.
    juce::Slider::mouseUp (e);
    mouseGesture = false;
}

} // namespace kaloret
