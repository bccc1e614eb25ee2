#pragma once

#include "panels/DetectedScalesChooserComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace kaloret
{

class SideBar;

//==============================================================================
/** The popup of the side bar's "Show Detected Scales" button: the candidate keys and scales
    the document detected, in a scrolling list. It hangs below its button and is modal while
    open: a click anywhere else closes it. The side bar opens it
    (SideBar::openDetectedScalesChooser). Message thread only.
*/
class DetectedScalesChooser : public juce::Component
{
public:
    /** Builds the viewport and the list for the side bar, which owns the chooser. */
    explicit DetectedScalesChooser (SideBar& sideBar);
    ~DetectedScalesChooser() override;

    /** Hides the popup; when it was open, notes the closing time, applies the side bar's
        scale again (notifying the host with notifyHost) and switches its button off. */
    void close (bool notifyHost);

    /** The list of candidates. */
    DetectedScalesChooserComponent& getList() noexcept   { return list; }

    /** The viewport that scrolls the list. */
    juce::Viewport& getViewport() noexcept               { return viewport; }

    //==============================================================================
    void paint (juce::Graphics&) override;
    void resized() override;
    /** Every key goes to the list. */
    bool keyPressed (const juce::KeyPress&) override;
    /** A click outside the popup closes it. */
    void inputAttemptWhenModal() override;

private:
    SideBar& sideBar;
    juce::Viewport viewport;
    DetectedScalesChooserComponent list;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DetectedScalesChooser)
};

} // namespace kaloret
