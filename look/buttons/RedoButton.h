#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace kaloret
{

//==============================================================================
/** The control bar's redo button: the undo glyph mirrored, with no background. */
class RedoButton : public juce::Button
{
public:
    /** A redo button that never takes the keyboard focus. */
    RedoButton();

protected:
    void paintButton (juce::Graphics& g, bool highlighted, bool pressed) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RedoButton)
};

} // namespace kaloret
