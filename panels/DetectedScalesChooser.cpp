/*
 * Wraps the list of detected scales in a scrolling popup and handles its closing. The viewport
 * scrolls the list, keys are passed on to it, and both a choice in the list and a click outside
 * end in close, which returns control to the side bar.
 */
#include "panels/DetectedScalesChooser.h"

#include "look/BrightnessManager.h"
#include "panels/ChooserConstants.h"
#include "panels/SideBar.h"

namespace kaloret
{

namespace scc = chooserconstants;

DetectedScalesChooser::DetectedScalesChooser (SideBar& bar)
    : sideBar (bar), list (*this, bar)
{
    viewport.setScrollBarsShown (true, false, true, false);
    viewport.setScrollBarThickness (scc::scaleScrollBarThickness);
    viewport.getVerticalScrollBar().setColour (juce::ScrollBar::thumbColourId, juce::Colour (scc::scaleScrollThumbColour));
    viewport.setWantsKeyboardFocus (false);
    // False keeps ownership here: the list is a member and the viewport must not delete it.
    viewport.setViewedComponent (&list, false);
    addAndMakeVisible (viewport);
}

DetectedScalesChooser::~DetectedScalesChooser()
{
    // The list is declared after the viewport and so destroyed before it; it is taken out while
    // both exist.
    viewport.setViewedComponent (nullptr, false);
}

void DetectedScalesChooser::close (bool notifyHost)
{
    if (isCurrentlyModal (false))
        exitModalState (0);
    setVisible (false);

    // Having a parent marks the popup as open, so a repeated close stops here and does not apply
    // the scale twice.
    auto* parent = getParentComponent();
    if (parent == nullptr)
        return;

    parent->removeChildComponent (this);
    sideBar.detectedScalesClosedMs = sideBar.popupClock->getMilliseconds();
    // Shows the side bar's own scale again after a preview.
    sideBar.applyScale (notifyHost, true);
    // Silent, so that the button's click handling does not run in response.
    sideBar.showDetectedScalesButton.setToggleState (false, juce::dontSendNotification);
}

//==============================================================================
void DetectedScalesChooser::paint (juce::Graphics& g)
{
    g.fillAll (BrightnessManager::adjust (juce::Colour (scc::scalePopupBackground)));
    g.setColour (BrightnessManager::adjust (juce::Colour (scc::scalePopupOutline)));
    g.drawRect (getLocalBounds(), 1);
}

void DetectedScalesChooser::resized()
{
    // Leaves one pixel free for the outline drawn in paint.
    viewport.setBounds (getLocalBounds().reduced (1));
}

bool DetectedScalesChooser::keyPressed (const juce::KeyPress& key)
{
    return list.keyPressed (key);
}

void DetectedScalesChooser::inputAttemptWhenModal()
{
    close (false);
}

} // namespace kaloret
