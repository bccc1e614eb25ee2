#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace kaloret
{

//==============================================================================
/** The progress panel's bar: a dark rounded trough filled with a grey gradient up to the
    progress, and while the progress is unknown the look's own text. Owned by the panel,
    and must outlive the bar.
*/
class ProgressBarLookAndFeel : public juce::LookAndFeel_V4
{
public:
    /** The text shows while the progress is indeterminate (negative); it is fixed here. */
    explicit ProgressBarLookAndFeel (const juce::String& indeterminateText);

    /** The trough, the fill up to the progress (nothing when negative) and the text. */
    void drawProgressBar (juce::Graphics&, juce::ProgressBar&, int width, int height,
                          double progress, const juce::String& textToShow) override;

    /** The text shown while the progress is indeterminate. */
    const juce::String& getText() const noexcept   { return text; }

private:
    const juce::String text;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ProgressBarLookAndFeel)
};

} // namespace kaloret
