#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace kaloret
{

//==============================================================================
/** The push button of the program's dialogs and panels: its text on a rounded gradient.

    The style picks the gradient and the text colour: -1 is the darkest, 0 the usual, 1 and 2
    lighter ones. Other styles take style 0's gradient, and the text colour of styles above 0
    when positive. Pressed or on, every style shows the same darker gradient; only style -1's
    outline still differs. Disabled, only the text greys.
*/
class LabelButton : public juce::TextButton
{
public:
    /** A button of a style (-1, 0, 1 or 2) that never takes the keyboard focus. */
    explicit LabelButton (int style);

    /** The style given at construction. */
    int getStyle() const noexcept   { return style; }

protected:
    void paintButton (juce::Graphics& g, bool highlighted, bool pressed) override;

private:
    const int style;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LabelButton)
};

} // namespace kaloret
