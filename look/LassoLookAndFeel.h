#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace kaloret
{

//==============================================================================
/** The editor canvas's selection lasso: a rounded rectangle in the lasso's own fill and
    outline colours. Owned by the canvas, and must outlive the lasso. */
class LassoLookAndFeel : public juce::LookAndFeel_V4
{
public:
    LassoLookAndFeel();

    /** Fills and outlines the lasso's area with corners of 4 pixels. */
    void drawLasso (juce::Graphics&, juce::Component& lasso) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LassoLookAndFeel)
};

} // namespace kaloret
