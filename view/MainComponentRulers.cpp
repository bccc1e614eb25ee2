#include "view/MainComponent.h"

#include "files/ProjectProperties.h"
#include "platform/HostKind.h"

#include <cmath>

namespace kaloret
{

void MainComponent::wireRulers()
{
    timeBarViewport.setViewedComponent (&timeBar, false);
    trackPanel.addComponentListener (&timeBar);
    timeBar.addChangeListener (this);

    noteBarViewport.setViewedComponent (&noteBar, false);
    trackPanel.addComponentListener (&noteBar);
    trackPanel.editBroadcaster.addChangeListener (&noteBar);
    // The dragged semitone and a new scale's greying are told through this one.
    trackPanel.noteChangeBroadcaster.addChangeListener (&noteBar);

    overtoneViewport.setViewedComponent (&overtonePanel, false);
    trackPanel.addComponentListener (&overtonePanel);
    frequencyBarViewport.setViewedComponent (&frequencyBar, false);
    overtonePanel.addComponentListener (&frequencyBar);

    upperArea.addChildComponent (overviewPanel);
    overviewPanel.showFrame = true;

    // The rulers take their places from the canvas's present bounds.
    timeBar.componentMovedOrResized (trackPanel, true, true);
    noteBar.componentMovedOrResized (trackPanel, true, true);
    overtonePanel.componentMovedOrResized (trackPanel, true, true);
    frequencyBar.componentMovedOrResized (overtonePanel, true, true);
}

void MainComponent::unwireRulers()
{
    overtonePanel.removeComponentListener (&frequencyBar);
    trackPanel.removeComponentListener (&overtonePanel);
    trackPanel.noteChangeBroadcaster.removeChangeListener (&noteBar);
    trackPanel.editBroadcaster.removeChangeListener (&noteBar);
    trackPanel.removeComponentListener (&noteBar);
    trackPanel.removeComponentListener (&timeBar);
    timeBar.removeChangeListener (this);

    frequencyBarViewport.setViewedComponent (nullptr, false);
    overtoneViewport.setViewedComponent (nullptr, false);
    noteBarViewport.setViewedComponent (nullptr, false);
    timeBarViewport.setViewedComponent (nullptr, false);
    upperArea.removeChildComponent (&overviewPanel);
}

//==============================================================================
void MainComponent::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (settings != nullptr && source == settings)
    {
        restoreViewOptions();
        return;
    }

    if (auto* properties = ProjectProperties::findForComponent (this); properties != nullptr && source == properties)
    {
        // Another document of the project chose a transfer directory.
        loadTransferDirectory();
        return;
    }

    if (source != &timeBar)
        return;

    const auto marker = std::exchange (timeBar.requestedMarker, -1.0f);
    if (marker >= 0.0f)
    {
        if (! hostDrivenTransport)
            setPlayPosition (marker);
        else if (hasAraTrack())
            requestHostPlaybackPosition (marker);
    }

    {
        // The processing step reads the cycle under the slot lock.
        const juce::ScopedLock slots (slotLock);
        cycleEnabled = timeBar.cycleOn;
        cycleStart = timeBar.cycleStart;
        cycleEnd = timeBar.cycleEnd;
    }
    controlBar.cycleButton.setToggleState (timeBar.cycleOn, juce::dontSendNotification);

    if (hasAraTrack() && hostDrivenTransport)
        requestHostCycle();

    // A new cycle moves the range a running preview plays.
    if (isPreviewPlaying() && rangePreviewRunning)
        trackPanel.previewFromPosition (-1.0f, true);
}

void MainComponent::visibilityChanged()
{
    overviewPanel.handleVisibilityChange();
}

void MainComponent::repaintProcessingRegions()
{
    timeBar.repaint();
    trackPanel.repaint();
}

void MainComponent::requestHostCycle()
{
    // The host's cycle comes back through the blocks and the periodic update, which give it
    // to the ruler: a ruler that shows it asks nothing. A removed cycle has no range to ask
    // for; only its switch follows.
    const auto host = hostTrack->getHostCycle();
    if (timeBar.cycleStart >= 0.0f && (timeBar.cycleStart != host.startSeconds || timeBar.cycleEnd != host.endSeconds))
        hostTrack->requestCycleRange (timeBar.cycleStart, timeBar.cycleEnd - timeBar.cycleStart);
    if (timeBar.cycleOn != host.on)
        hostTrack->requestCycleEnabled (timeBar.cycleOn);
}

void MainComponent::requestHostPlaybackPosition (float seconds)
{
    timeBar.playPosition = seconds;
    if (hostTrack == nullptr)
        return;

    hostTrack->setRecordedPlayPosition (seconds);

    if (playing.load() != 0 && hostKind == HostKind::reaper)
    {
        hostTrack->requestPlayback (false);
        hostTrack->requestPlaybackPosition (seconds);
        hostTrack->requestPlayback (true);
        return;
    }

    hostTrack->requestPlaybackPosition (seconds);
}

} // namespace kaloret
