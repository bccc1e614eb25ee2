#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace kaloret
{

//==============================================================================
/** The resizer bar of the document's editor layout: a dark bar that shows a grip line while
    the mouse is over it or drags it. Owned by the editor, and must outlive the bar. */
class ResizerLookAndFeel : public juce::LookAndFeel_V4
{
public:
    ResizerLookAndFeel();

    /** The bar, and the horizontal grip line through its middle while hovered or dragged
        (whichever way the bar runs). */
    void drawStretchableLayoutResizerBar (juce::Graphics&, int w, int h, bool isVerticalBar,
                                          bool isMouseOver, bool isMouseDragging) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ResizerLookAndFeel)
};

} // namespace kaloret
