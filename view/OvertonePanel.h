#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace kaloret
{

class TrackPanel;

//==============================================================================
/** The overtone view under the canvas: one image drawn at its origin, moved sideways in
    step with the canvas (same x and width, 400 pixels high) so that a time lies under the
    same time on both; scrolling its viewport scrolls the canvas.

    A producer of the image replaces overtoneImage only while holding imageLock and then
    calls triggerAsyncUpdate, which repaints on the message thread. The worker runs from a
    resize while the view shows until the next resize or the view's end; at most one runs.
*/
class OvertonePanel : public juce::Component,
                      public juce::ComponentListener,
                      public juce::ChangeBroadcaster,
                      public juce::Thread,
                      public juce::AsyncUpdater
{
public:
    /** A view following the canvas; the document registers it as the canvas's listener. */
    explicit OvertonePanel (TrackPanel* trackPanel);

    /** Cancels a pending repaint and stops the worker. */
    ~OvertonePanel() override;

    void mouseExit (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;
    void moved() override;
    void componentMovedOrResized (juce::Component&, bool wasMoved, bool wasResized) override;
    void run() override;
    void handleAsyncUpdate() override;

    TrackPanel* trackPanel = nullptr;
    /** The frequency at the bottom edge and the span up to the top edge, Hz; the frequency
        ruler reads them. */
    float lowestFrequency;
    float frequencySpan;
    /** What paint draws, guarded by imageLock. */
    juce::Image overtoneImage;
    juce::CriticalSection imageLock;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OvertonePanel)
};

} // namespace kaloret
