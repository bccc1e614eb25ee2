#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace kaloret
{

//==============================================================================
/** The message bubble of the shortcuts panel: the framework's bubble with its background
    adjusted. Owned by the panel, and must outlive the bubble. */
class BubbleMessageLookAndFeel : public juce::LookAndFeel_V4
{
public:
    BubbleMessageLookAndFeel();

    /** The bubble outline filled with the bubble's background colour adjusted and stroked
        with its outline colour as it is. */
    void drawBubble (juce::Graphics&, juce::BubbleComponent&, const juce::Point<float>& tip,
                     const juce::Rectangle<float>& body) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BubbleMessageLookAndFeel)
};

} // namespace kaloret
