#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace kaloret
{

//==============================================================================
/** An option toggle of the preview and auto-cycle chooser. It paints through the look its
    chooser sets, and tells the chooser when the pointer enters or leaves it, so that the
    chooser can draw its hover feedback for the one option under the pointer.
*/
class PreviewAutoCycleButton : public juce::ToggleButton
{
public:
    /** An option toggle that never takes the keyboard focus. */
    PreviewAutoCycleButton();

    /** Called with this button when the pointer enters it and with null when it leaves; the
        chooser stores the button as its hovered one and repaints itself. */
    std::function<void (PreviewAutoCycleButton* hovered)> onHoverChanged;

    /** Sets the index of this option among the chooser's options. */
    void setIndex (int newIndex) noexcept   { index = newIndex; }

    /** The index of this option among the chooser's options. */
    int getIndex() const noexcept   { return index; }

    void mouseEnter (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;

private:
    int index = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PreviewAutoCycleButton)
};

} // namespace kaloret
