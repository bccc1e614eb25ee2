#pragma once

#include "model/TimeGrid.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <utility>

namespace kaloret
{

class MainComponent;
class TrackPanel;

//==============================================================================
/** The ruler above the canvas: bar and beat numbers with a tempo grid, minutes and seconds
    without; the cycle range; in plug-ins without a host track the processing regions.

    A click in the marker half requests a play position; the cycle half draws, moves, resizes
    and switches the cycle (standalone program and host-track documents, while the control
    bar's cycle button allows it). The bar moves no transport itself: it keeps the request
    and the cycle in its members and sends a change message, which the document applies.
    Follows the canvas's x and width. Message thread only; owned by the document, which
    outlives it.
*/
class TimeBar : public juce::Component,
                public juce::ComponentListener,
                public juce::ChangeBroadcaster,
                public juce::ChangeListener,
                public juce::SettableTooltipClient
{
public:
    /** Listens to the canvas's transport requests; the document registers the component
        listener with the canvas. */
    TimeBar (MainComponent* document, TrackPanel* trackPanel, juce::Viewport* viewport);

    /** Stops listening to the canvas. */
    ~TimeBar() override;

    //==============================================================================
    /** Sets the cycle and sends the change message when start is not negative; nothing
        changes when all three equal the current cycle. Repaints in every case. */
    void setCycle (float start, float end, bool on);

    /** Requests the play position at the start of a cycle unless the position lies within
        it, or the document plays towards a cycle at most 8 s ahead (except under Digital
        Performer). Nothing in plug-ins without a host track. */
    void keepMarkerInCycle (float start, float end);

    /** Moves the cycle onto the grid (whole seconds without the tempo grid), keeping it at
        least one line long. Nothing while the cycle button is disabled or before a cycle. */
    void snapCycleToGrid();

    /** The grid line nearest to a time (the first before it, the last after it, 0 for an
        empty grid); without the tempo grid the nearest whole second. */
    float snapToGrid (float seconds) const;

    /** True when a point's y lies in the cycle half. */
    bool isInCycleHalf (int y) const;

    //==============================================================================
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void paint (juce::Graphics&) override;
    void componentMovedOrResized (juce::Component&, bool wasMoved, bool wasResized) override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    //==============================================================================
    MainComponent* document = nullptr;
    TrackPanel* trackPanel = nullptr;
    juce::Viewport* viewport = nullptr;

    /** The play position a click asked for, seconds; the document takes it and sets it back
        to -1. */
    float requestedMarker = -1.0f;
    /** The play position, written by the document's periodic update. */
    float playPosition = 0.0f;
    bool inCycleZone = false;
    bool cycleOn = false;
    /** 1 outside the cycle, 2 inside it, 3 on its start edge, 4 on its end edge. */
    int hoverPart = 0;
    int mouseDownX = 0;
    float cycleStart, cycleEnd;
    /** The range being dragged; equal to the cycle while idle. */
    float dragStart, dragEnd;
    /** The processing region under the pointer and which of its edges, -1 for none. */
    int hoveredRegion = -1;
    bool hoveredRegionStartEdge = true;

    juce::Font barFont, beatFont, timeFont;

private:
    bool editsCycle() const;
    bool editsProcessingRegions() const;
    bool isCycleAbove() const;
    bool isSnapping (const juce::MouseEvent&) const;
    float snapIf (bool snapping, float seconds) const;
    double getPixelsPerSecond() const;
    void updateHover (const juce::MouseEvent&);
    void setPanelHighlight (float start, float end);
    void clearPanelHover();
    void releaseCycle (const juce::MouseEvent&);

    void paintTempoGrid (juce::Graphics&, float x0, float x1);
    void paintTimeLabels (juce::Graphics&, float x0, float x1);
    void paintProcessingRegions (juce::Graphics&);

    /** The part the pointer grabbed at the last mouse-down. */
    int pressedPart = 0;
    bool pressedInCycleHalf = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TimeBar)
};

} // namespace kaloret
