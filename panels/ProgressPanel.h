#pragma once

#include "look/ProgressBarLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace kaloret
{

//==============================================================================
/** A small box with a message and a progress bar, laid over a document while a long task
    runs (the analysis of a take, an audio export). It only displays: its owner holds the
    progress value, sets the message, shows, places and removes it. 400 x 100.
*/
class ProgressPanel : public juce::Component
{
public:
    /** A panel showing the owner's progress (0 to 1, negative while unknown; it must outlive
        the panel), with the message and the text the bar shows while the progress is
        unknown. */
    ProgressPanel (double& progress, const juce::String& message, const juce::String& indeterminateText);
    ~ProgressPanel() override;

    /** Sets the message above the bar. */
    void setMessage (const juce::String& message);

    /** The message label and the bar. */
    juce::Label& getMessageLabel() noexcept      { return message; }
    juce::ProgressBar& getBar() noexcept         { return bar; }

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    ProgressBarLookAndFeel look;
    juce::DropShadower dropShadow;
    juce::Label message;
    juce::ProgressBar bar;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ProgressPanel)
};

} // namespace kaloret
