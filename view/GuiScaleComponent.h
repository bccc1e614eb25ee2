#pragma once

#include "look/SideBarSliderLookAndFeel.h"
#include "platform/MillisecondClock.h"
#include "view/GuiScaleSlider.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace kaloret
{

//==============================================================================
/** The "UI Scale" pop-up: a label and a slider from 75 % to 200 % that sets the interface
    scale of every window as it moves. It sits in its scalable container, centred on the
    button that opened it, and is modal: a key, a click outside it (once 200 ms have passed)
    or a resized container closes it. Entered in the scale registry's open pop-ups while it
    exists. Message thread only.
*/
class GuiScaleComponent : public juce::Component,
                          private juce::Timer
{
public:
    /** A pop-up centred on point in parent (kept inside it), whose track shows the largest
        scale maximumScale the window allows. The clock times the first 200 ms. */
    GuiScaleComponent (juce::Point<int> point, juce::Component& parent, float maximumScale,
                       MillisecondClock& clock = getSystemMillisecondClock());
    ~GuiScaleComponent() override;

    /** The slider. */
    GuiScaleSlider& getSlider() noexcept   { return slider; }
    juce::Label& getLabel() noexcept       { return label; }

    //==============================================================================
    /** Only the rounded outline takes the mouse. */
    bool hitTest (int x, int y) override;
    void paint (juce::Graphics&) override;
    void resized() override;
    /** Any key closes (once 200 ms have passed); only Escape counts as used. */
    bool keyPressed (const juce::KeyPress&) override;
    /** The close command ends the modal state and hides the pop-up. */
    void handleCommandMessage (int commandId) override;
    /** A click outside closes (once 200 ms have passed). */
    void inputAttemptWhenModal() override;

private:
    void timerCallback() override;
    bool isPastOpeningClicks();

    juce::Path outline;
    SideBarSliderLookAndFeel sliderLookAndFeel;
    juce::Label label;
    GuiScaleSlider slider;
    MillisecondClock& clock;
    juce::int64 creationMs = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GuiScaleComponent)
};

} // namespace kaloret
