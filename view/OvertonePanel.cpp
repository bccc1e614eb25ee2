/*
 * Keeps an image view and the canvas at the same x and width, whichever of them moves. The
 * canvas's moves arrive through componentMovedOrResized, and this view's own through moved.
 * Painting and repainting stay on the message thread, where handleAsyncUpdate answers an image
 * producer's request.
 */
#include "view/OvertonePanel.h"

#include "view/TrackPanel.h"
#include "view/ViewConstants.h"

namespace kaloret
{

namespace vc = viewconstants;

OvertonePanel::OvertonePanel (TrackPanel* panel)
    : juce::Thread ({}),
      trackPanel (panel),
      lowestFrequency (vc::overtoneLowestFrequency),
      frequencySpan (vc::overtoneFrequencySpan)
{
}

OvertonePanel::~OvertonePanel()
{
    cancelPendingUpdate();
    stopThread (-1);
}

void OvertonePanel::componentMovedOrResized (juce::Component& panel, bool, bool)
{
    setBounds (panel.getX(), getY(), panel.getWidth(), vc::overtonePanelHeight);
    repaint();
}

// Setting the bounds in componentMovedOrResized also leads here; the test for equal x ends that
// exchange.
void OvertonePanel::moved()
{
    // The canvas takes this view's x, so that scrolling either one scrolls both.
    if (trackPanel->getX() != getX())
        trackPanel->setBounds (getX(), trackPanel->getY(), trackPanel->getWidth(), trackPanel->getHeight());
}

void OvertonePanel::resized()
{
    // A timeout of -1 waits without limit for the worker to end.
    stopThread (-1);
    if (isShowing())
        startThread();
}

void OvertonePanel::paint (juce::Graphics& g)
{
    const juce::ScopedLock locked (imageLock);
    if (overtoneImage.isValid() && ! g.getClipBounds().isEmpty())
        g.getInternalContext().drawImage (overtoneImage, juce::AffineTransform());
}

void OvertonePanel::mouseExit (const juce::MouseEvent&)
{
    repaint();
}

void OvertonePanel::mouseUp (const juce::MouseEvent&)
{
    repaint();
}

void OvertonePanel::run()
{
}

void OvertonePanel::handleAsyncUpdate()
{
    repaint();
}

} // namespace kaloret
