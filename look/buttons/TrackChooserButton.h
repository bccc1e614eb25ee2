#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace kaloret
{

//==============================================================================
/** The "Track Switcher" button of the plug-ins' canvas and scale container: a window over a
    second one on a raised background. Its owner handles the click, which opens the chooser
    of the project's tracks.
*/
class TrackChooserButton : public juce::Button
{
public:
    /** An unnamed button that never takes the keyboard focus. */
    TrackChooserButton();

protected:
    void paintButton (juce::Graphics& g, bool highlighted, bool pressed) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TrackChooserButton)
};

} // namespace kaloret
