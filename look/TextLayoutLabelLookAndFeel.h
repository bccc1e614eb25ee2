#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace kaloret
{

//==============================================================================
/** Multi-line labels of the shortcuts panel: the text laid out and wrapped at the label's
    width instead of squeezed onto fitted lines. Owned by the panel, and must outlive its
    labels.
*/
class TextLayoutLabelLookAndFeel : public juce::LookAndFeel_V4
{
public:
    TextLayoutLabelLookAndFeel();

    /** The background, the wrapped text (at half alpha when disabled) and a one-pixel
        outline; no colour adjusted. */
    void drawLabel (juce::Graphics&, juce::Label&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TextLayoutLabelLookAndFeel)
};

} // namespace kaloret
