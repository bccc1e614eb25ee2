#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace kaloret
{

//==============================================================================
/** A slider that knows whether the mouse is moving it. The framework ends a "drag" for a
    value typed into the text box too; a drag-end handler asks this to tell the two apart.
*/
class MouseGestureSlider : public juce::Slider
{
public:
    using juce::Slider::Slider;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    /** True from a press on the slider until the end of its release, drag-end included. */
    bool isInMouseGesture() const noexcept   { return mouseGesture; }

private:
    bool mouseGesture = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MouseGestureSlider)
};

} // namespace kaloret
