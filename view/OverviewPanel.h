#pragma once

#include "view/PlayHeadComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <set>

namespace kaloret
{

class MainComponent;
class TrackPanel;

//==============================================================================
/** What the overviews of a track chooser's rows draw with, the same for every row: the view
    flags of the document the editor shows and a scale shared by all rows. */
struct OverviewDisplaySettings
{
    bool lineMode = false;
    /** Timing mode without note colours. */
    bool monochrome = false;
    bool scaleHighlightOn = false;
    std::set<int> scaleHighlightNotes;
    /** The mean peak amplitude of the documents, and the lowest and highest note pitch shown
        in any of them. */
    float maxAmplitude = 0.0f, lowestPitch = 0.0f, highestPitch = 0.0f;
};

//==============================================================================
/** The whole time line of a document in a strip under the canvas: every clip's amplitude
    envelope, the notes as bars coloured by how far they are from in tune, the current
    harmony voice's ranges, a frame around what the track viewport shows, and the play head.
    Dragging the frame scrolls the canvas, dragging its edges zooms it.

    The picture is rendered into an image at twice the panel's size only when the view
    changed (the canvas's viewChanged), never for play-cursor moves, which move the play-head
    child alone. The same class, without frame and mouse, is a track chooser's miniature.
    Message thread only.
*/
class OverviewPanel : public juce::Component,
                      public juce::ComponentListener,
                      public juce::ChangeListener
{
public:
    /** An overview of the document's canvas in the track viewport; chooserTrack is the host
        track of a track chooser's row, null in a document. Listens to the canvas, the
        viewport, the canvas's view changes and, in a document, the brightness. */
    OverviewPanel (MainComponent* document, TrackPanel* trackPanel, juce::Viewport* viewport, const void* chooserTrack);

    /** Removes every registration. */
    ~OverviewPanel() override;

    /** Draws the picture into image. */
    void renderOverview();

    /** Recomputes the frame from the canvas's position and repaints. */
    void refresh();

    /** Places the play head at the canvas's play cursor; hidden while that is not a number. */
    void placePlayHead();

    /** Renders again when shown (a document's overview only). */
    void handleVisibilityChange();

    /** Which frame edge a pointer x grabs: -1 the left, 1 the right, 0 neither. */
    int findFrameEdge (float x) const;

    //==============================================================================
    void mouseMove (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void visibilityChanged() override;
    void parentHierarchyChanged() override;
    void resized() override;
    void paint (juce::Graphics&) override;
    void componentMovedOrResized (juce::Component&, bool wasMoved, bool wasResized) override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    //==============================================================================
    MainComponent* document = nullptr;
    TrackPanel* trackPanel = nullptr;
    juce::Viewport* viewport = nullptr;
    const void* chooserTrack = nullptr;
    bool inChooser = false;
    int dragStartPanelX = 0;
    float dragStartLeft = 0.0f, dragStartRight = 0.0f;
    int dragEdge = 0;
    /** The frame around the visible part of the time line, pixels. */
    float frameLeft = 0.0f, frameRight = 0.0f;
    /** The rendered picture, twice the panel's width and height. */
    juce::Image image;
    PlayHeadComponent playHead;
    /** The frame is drawn and the mouse acts: a document's own overview. */
    bool showFrame = false;
    /** A chooser row's view flags and scale; null in a document. */
    const OverviewDisplaySettings* chooserDisplay = nullptr;

private:
    void scrollPanelTo (int panelX);
    juce::ChangeBroadcaster* brightnessSource = nullptr;
    bool pressedInsideFrame = false;
    float mouseDownX = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OverviewPanel)
};

} // namespace kaloret
