// The layers of the Pitch Drawing, Temporary Note and Harmony modes.

#include "view/TrackPanel.h"

#include "look/BrightnessManager.h"
#include "model/ClipPlacement.h"
#include "model/EditModel.h"
#include "model/NoteModel.h"
#include "view/CanvasPaintConstants.h"
#include "view/MainComponent.h"

#include <algorithm>
#include <cmath>

namespace kaloret
{

namespace pc = paintconstants;

namespace
{
    // Passes a fixed colour through the brightness setting; colours built directly with
    // juce::Colour skip it.
    juce::Colour adjusted (unsigned int argb)
    {
        return BrightnessManager::adjust (juce::Colour (argb));
    }

    /** The envelope, then what lies behind the notes, and the notes. */
    void paintUpToNotes (TrackPanel& panel, juce::Graphics& g, bool withEnvelope)
    {
        // The temporary note mode leaves the envelope out while handle 3 is dragged, and paints it
        // last, over the other layers.
        if (withEnvelope)
            panel.paintAmplitudeEnvelope (g);
        panel.paintMidiReference (g, false);
        // Reference tracks are painted either here or in paintHeldToFront, depending on the flag,
        // so a mode has to call both helpers. The MIDI reference is painted here in either case.
        if (! panel.referenceToFront)
            panel.paintReferenceTracks (g, false);
        panel.paintNotes (g);
    }

    /** What the keys hold in front of the notes. */
    void paintHeldToFront (TrackPanel& panel, juce::Graphics& g)
    {
        if (panel.referenceToFront)
            panel.paintReferenceTracks (g, true);
        if (panel.midiNotesToFront)
            panel.paintMidiReference (g, true);
    }

    /** The colour of a pitch's distance from its target, 0 (blue) to 1 (red). */
    juce::Colour heatColour (float u)
    {
        // At 0 this gives red 63, green 12 and blue 255; at 1 it gives 216, 12 and 51. The
        // argument must stay within 0 to 1, since a larger one takes red past 255, more than the
        // 8-bit channel holds.
        return juce::Colour ((juce::uint8) ((0.6f * u + 0.25f) * 255.0f), (juce::uint8) (0.05f * 255.0f),
                             (juce::uint8) ((0.8f * (1.0f - u) + 0.2f) * 255.0f));
    }
} // namespace

//==============================================================================
void TrackPanel::paintPitchDrawingLayers (juce::Graphics& g)
{
    paintUpToNotes (*this, g, true);
    paintHeldToFront (*this, g);
    paintPitchTrackUnlessHidden (g);

    // The pen has no points or placing circle to show, and a bypassed display or a moving view
    // hides those of the sine tool.
    if (bypassDisplay || viewDragKeyHeld || viewDragActive || editControlBar.isPenToolOn())
        return;

    paintDrawingPoints (g);

    const auto pointer = lastMousePosition.toFloat();
    // No circle is shown over an existing point, where a press would move that point, or past the
    // end of the usable timeline.
    if (hoveredDrawingPoint != -1 || pointer.x / pixelsPerSecond > timelineLength - timelineEndMargin)
        return;

    // The circle's lower right touches the pointer; snapped, its centre sits on a row's middle.
    const float c = lineMode ? pc::penCircleLine : pc::penCircle;
    // The extra half circle less one pixel cancels the offset used in drawing. With a circle of 10
    // and a row middle at 100, y is 104, the top edge 95 and the centre 100 again.
    const float y = drawSnapToSemitones ? (std::floor (pointer.y / pixelsPerSemitone) + 0.5f) * pixelsPerSemitone + c / 2.0f - 1.0f
                                        : pointer.y;
    g.setColour (juce::Colour (pc::penCircleColour));
    g.drawEllipse (pointer.x - c + 1.0f, y - c + 1.0f, c, c, lineMode ? pc::penCircleWidthLine : pc::penCircleWidth);
}

void TrackPanel::paintDrawingPoints (juce::Graphics& g)
{
    // Points are tied to the current clip, so none are painted once its placement can't be found.
    const auto* placement = editModel->findPlacement (currentPlacement);
    if (placement == nullptr)
        return;
    const auto* clip = editModel->findNoteModel (placement->clipId);

    const float r = lineMode ? pc::drawingPointRadiusLine : pc::drawingPointRadius;
    for (size_t i = 0; i < drawingPoints.size(); ++i)
    {
        const auto& point = drawingPoints[i];
        auto colour = juce::Colour (pc::drawingPointColour);
        if (lineMode && clip != nullptr)
        {
            // In the line view a point takes the heat colour of the pitch at its frame. The check
            // keeps the index inside pitchColour; a frame beyond it leaves the plain point colour.
            const int f = placement->timeToNearestFrame (point.time);
            if (f >= 0 && (size_t) f < clip->pitchColour.size())
                colour = heatColour (clip->pitchColour[(size_t) f]);
        }

        const juce::Rectangle<float> circle (point.time * pixelsPerSecond - r, point.rowValue * pixelsPerSemitone - r, 2.0f * r, 2.0f * r);
        g.setColour (colour);
        // The point a drag would move is filled, the others are outlined.
        if ((int) i == hoveredDrawingPoint)
            g.fillEllipse (circle);
        else
            g.drawEllipse (circle, lineMode ? pc::drawingPointOutlineLine : pc::drawingPointOutline);
    }
}

//==============================================================================
void TrackPanel::paintTemporaryNoteLayers (juce::Graphics& g)
{
    // While handle 3 is dragged, the envelope moves from the bottom layer to the top, so the curve
    // being changed isn't covered by the notes.
    const bool amplitudeDragged = draggedHandle == 3;
    paintUpToNotes (*this, g, ! amplitudeDragged);
    if (! bypassDisplay && ! viewDragKeyHeld && ! viewDragActive)
        paintTemporaryNote (g);
    paintHeldToFront (*this, g);

    paintPitchTrackUnlessHidden (g);
    // Dragging handle 5 brings up the formants even when they are switched off.
    if (showFormants || draggedHandle == 5)
        paintFormants (g);
    if (amplitudeDragged)
        paintAmplitudeEnvelope (g);

    // The hover look is left out during a handle drag, when the value label takes its place.
    if (temporaryNoteActive && draggedHandle == -1 && ! viewDragKeyHeld && ! viewDragActive)
        paintHoveredNote (g, temporaryNoteBox, false);

    // The labels need an active temporary note. A drag shows its label whichever handle it holds;
    // without one, just handle 0 shows a label on hover.
    if (! temporaryNoteActive)
        return;
    if (draggedHandle != -1)
        paintValueLabel (g, -1, false);
    else if (hoveredHandle == 0)
        paintValueLabel (g, -1, true);
}

void TrackPanel::paintTemporaryNote (juce::Graphics& g)
{
    const auto height = (float) getHeight();
    const auto pointer = lastMousePosition;

    // There are three states: an active note with its box, a span from temporaryNoteLeft to
    // temporaryNoteRight over the full height, and neither, where just the start line follows the
    // pointer.
    if (temporaryNoteActive)
    {
        if (draggedHandle == -1)
        {
            g.setColour (adjusted (pc::temporaryNoteAreaColour));
            g.fillRoundedRectangle (hoverArea.toFloat(), pc::temporaryNoteAreaCorner);
        }
        const auto box = temporaryNoteBox.toFloat();
        // The shape reaches half a pixel beyond the box on each side: x 10 and width 20 become 9.5
        // to 30.5. The lower limit of zero guards against a box with a negative size.
        const juce::Rectangle<float> shape (box.getX() - 0.5f, box.getY() - 0.5f, std::max (0.0f, box.getWidth() + 1.0f),
                                            std::max (0.0f, box.getHeight() + 1.0f));
        g.setColour (juce::Colour (pc::temporaryNoteFillColour));
        g.fillRoundedRectangle (shape, pc::temporaryNoteCorner);
        g.setColour (juce::Colour (pc::temporaryNoteOutlineColour));
        g.drawRoundedRectangle (shape, pc::temporaryNoteCorner, pc::temporaryNoteOutlineWidth);

        // Near the box or on a handle the start line is left out; further away it is painted
        // beside the active note.
        if (hoveredHandle != -1 || temporaryNoteBox.expanded (pc::temporaryNoteLineReach).contains (pointer))
            return;
    }
    else if (temporaryNoteLeft != -1)
    {
        g.setColour (juce::Colour (pc::temporaryNoteSpanColour));
        g.fillRect (juce::Rectangle<float> ((float) temporaryNoteLeft, 0.0f, (float) (temporaryNoteRight - temporaryNoteLeft), height));
        return;
    }

    if (pointer.x < 0)
        return;
    // The one-pixel line is centred half a pixel left of the pointer, so at x 100 it fills exactly
    // pixel column 99 and stays sharp.
    const float x = (float) pointer.x - 0.5f;
    g.setColour (juce::Colour (pc::temporaryNoteStartLineColour));
    g.drawLine (x, 0.0f, x, height, 1.0f);
}

//==============================================================================
void TrackPanel::paintHarmonyLayers (juce::Graphics& g)
{
    paintUpToNotes (*this, g, true);
    paintHeldToFront (*this, g);
    paintPitchTrackUnlessHidden (g);

    // The canvas moves up as the view scrolls down, so its negated y is the top of the visible
    // area. Scrolled by 300, getY() is -300 and the strip is painted at 300, which keeps it in
    // view.
    const auto top = (float) -getY();
    const juce::Rectangle<float> strip (0.0f, top, (float) getWidth(), (float) pc::harmonyStripHeight);
    g.setColour (adjusted (pc::harmonyStripColour));
    g.fillRect (strip);
    g.drawRect (strip, 1.0f);

    // Without a valid row the strip stays empty.
    if (harmonyRow < 0 || (size_t) harmonyRow >= editModel->harmonyRows.size())
        return;
    g.setColour (harmonyColour.withAlpha (pc::harmonyRangeAlpha));
    // The ranges are in seconds and scale with the horizontal zoom, while their top and height are
    // fixed pixels measured from the strip.
    for (const auto& [start, end] : editModel->harmonyRows[(size_t) harmonyRow])
        g.fillRect (juce::Rectangle<float> (start * pixelsPerSecond, top + (float) pc::harmonyRangeTop,
                                            (end - start) * pixelsPerSecond, (float) pc::harmonyRangeHeight));
}

} // namespace kaloret
