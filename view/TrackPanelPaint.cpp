// The canvas's paint pipeline: the order of its layers and the layers that belong to no
// single edit mode.

#include "view/TrackPanel.h"

#include "look/BrightnessManager.h"
#include "look/LookFonts.h"
#include "model/ClipPlacement.h"
#include "model/EditModel.h"
#include "model/NoteModel.h"
#include "model/TimeGrid.h"
#include "view/CanvasPaintConstants.h"
#include "view/MainComponent.h"

#include <algorithm>
#include <cmath>

namespace kaloret
{

namespace pc = paintconstants;
namespace vc = viewconstants;

namespace
{
    // Colours that follow the brightness setting come through here. Those that must stay fixed are
    // made directly as juce::Colour.
    juce::Colour adjusted (unsigned int argb)
    {
        return BrightnessManager::adjust (juce::Colour (argb));
    }

    /** The layers most modes share: envelope, references and MIDI notes behind, the notes
        with their selection, then what is held to the front. */
    void paintBaseStack (TrackPanel& panel, juce::Graphics& g, bool withEnvelope)
    {
        if (withEnvelope)
            panel.paintAmplitudeEnvelope (g);
        panel.paintMidiReference (g, false);
        // Reference tracks are painted once, behind or in front of the notes. MIDI notes are
        // painted behind in either case and a second time on top when held to the front.
        if (! panel.referenceToFront)
            panel.paintReferenceTracks (g, false);
        panel.paintSelectionShadows (g);
        panel.paintNotes (g);
        panel.paintSelectionOutlines (g);
        if (panel.referenceToFront)
            panel.paintReferenceTracks (g, true);
        if (panel.midiNotesToFront)
            panel.paintMidiReference (g, true);
    }

    bool isBoxIndex (const TrackPanel& panel, int index)
    {
        return index >= 0 && (size_t) index < panel.noteBoxes.size();
    }

    // Guards the access to noteBoxes[hoveredNote] in the callers as well as hiding the buttons
    // during drags, so it has to be tested first there.
    bool hoveredNoteShowsButtons (const TrackPanel& panel)
    {
        return isBoxIndex (panel, panel.hoveredNote) && panel.draggedHandle == -1 && ! panel.viewDragKeyHeld
            && ! panel.viewDragActive;
    }

    /** The grid lines of a tempo grid, in the line colour, thinned where they crowd. */
    void paintTempoGrid (const TimeGrid& grid, juce::Graphics& g, const VisibleRange& range, float pps, float height)
    {
        const auto visible = [&] (float x) { return (float) range.leftX <= x && x <= (float) range.rightX; };

        // The spacing to the next line decides whether a line is drawn, and the last line, which
        // has no next one, reuses the spacing before it. Times 0, 0.5 and 1.0 at 40 pixels per
        // second give 20 pixels for each line.
        float distance = 0.0f;
        for (size_t i = 0; i < grid.gridTimes.size(); ++i)
        {
            if (i + 1 < grid.gridTimes.size())
                distance = (grid.gridTimes[i + 1] - grid.gridTimes[i]) * pps;
            const float x = grid.gridTimes[i] * pps;
            if (visible (x) && distance > pc::subdivisionMinimumSpacing)
                g.drawLine (x, 0.0f, x, height, 1.0f);
        }

        const auto& bars = grid.barTimes;
        int every = 1;
        if (bars.size() >= 2)
        {
            const float spacing = (bars[1] - bars[0]) * pps;
            // The first bar's length stands for the whole grid. Bars of 2 s at 4 pixels per second
            // lie 8 pixels apart, so each eighth bar is drawn, 64 pixels from the next.
            every = spacing < 5.0f ? 16 : spacing < 10.0f ? 8 : spacing < 20.0f ? 4 : spacing < 40.0f ? 2 : 1;
        }
        // Counting starts at the first bar and not at the visible edge, so the same bars keep
        // their lines while the view scrolls.
        for (size_t i = 0; i < bars.size(); i += (size_t) every)
        {
            const float x = bars[i] * pps;
            if (visible (x))
                g.drawLine (x, 0.0f, x, height, pc::barLineWidth);
        }
    }

    void paintSecondsGrid (juce::Graphics& g, const VisibleRange& range, float pps, float height)
    {
        // The step grows as the view zooms out, to keep the lines apart: at 10 pixels per second
        // it is 10 s, or 100 pixels.
        const double step = pps < 3.0f ? 60.0 : pps < 7.5f ? 20.0 : pps < 12.5f ? 10.0 : pps < 50.0f ? 5.0 : 1.0;
        // Rounds down to a multiple of the step so that the lines stay at fixed times while
        // scrolling. A left edge of 730 pixels at 10 pixels per second is 73 s, and the first line
        // is at 70 s.
        const double first = std::floor (std::floor (range.leftX / pps) / step) * step;
        const double last = std::ceil (range.rightX / pps);
        for (double t = first; t <= last; t += step)
        {
            const auto x = (float) (t * pps);
            g.drawLine (x, 0.0f, x, height, 1.0f);
        }
    }
} // namespace

//==============================================================================
void TrackPanel::paint (juce::Graphics& g)
{
    // Later calls paint over earlier ones. The background and clip areas lie below the layers of
    // the edit mode, and the highlight, cursors, bypass overlay, track name and quick help follow
    // on top in each mode.
    paintBackground (g);
    paintClipAreas (g);

    switch (editMode)
    {
        case 0:
            paintPitchAmplitudeLayers (g);
            break;

        case 1:
            paintBaseStack (*this, g, true);
            if (! timingModeHidePitchTrack && ! bypassDisplay)
                paintPitchTrack (g);
            if (! (bypassDisplay && document->bypassSettings.hideActualTimingMarkers))
                paintTimingMarkers (g);
            // The helper has confirmed the index before noteBoxes is read. A hovered boundary
            // takes precedence over the note's buttons.
            if (hoveredNoteShowsButtons (*this) && hoveredBoundary == -1)
                paintHoveredNote (g, noteBoxes[(size_t) hoveredNote], true);
            if (bypassDisplay && document->bypassSettings.timingModeOverlay == 2)
                paintBypassTiming (g);
            break;

        case 4:
            paintBaseStack (*this, g, true);
            paintPitchTrackUnlessHidden (g);
            if (! bypassDisplay && ! viewDragKeyHeld && ! viewDragActive)
                paintNotesModeLayer (g);
            if (hoveredNoteShowsButtons (*this) && mergeCandidate == -1)
                paintHoveredNote (g, noteBoxes[(size_t) hoveredNote], true);
            break;

        case 2: paintPitchDrawingLayers (g); break;
        case 3: paintTemporaryNoteLayers (g); break;
        case 6: paintHarmonyLayers (g); break;

        default:
            // Other modes have no layers.
            break;
    }

    const auto height = (float) getHeight();
    // The canvas scrolls by moving inside its parent, so the visible area starts at minus its own
    // position: at x = -300 the left edge is 300.
    const auto visibleLeft = (float) -getX(), visibleTop = (float) -getY();
    const float rightEdge = visibleLeft + (float) getVisibleWidth();
    g.setColour (adjusted (pc::rightEdgeColour));
    g.drawLine (rightEdge, 0.0f, rightEdge, height, pc::rightEdgeWidth);

    paintTimeHighlight (g);

    if (recordingLevels.values != nullptr && recordingLevels.publishedCount > 0)
        paintRecordingEnvelope (g);

    if (document->isPreviewPlaying())
        paintPreviewCursor (g);

    // NaN means that there is no play cursor.
    if (! std::isnan (playCursorTime))
    {
        // The half pixel centres the one-pixel line on a pixel column, which keeps it sharp: 1.234
        // s at 100 pixels per second is 123.4 and becomes 123.5.
        const float x = std::floor (playCursorTime * pixelsPerSecond) + 0.5f;
        g.setColour (juce::Colour (pc::playCursorColour));
        g.drawLine (x, visibleTop, x, visibleTop + (float) getVisibleHeight(), 1.0f);
    }

    if (bypassDisplay)
    {
        // Overlay 1 shows the notes, 2 the pitch and 3 both. Edit mode 1 ignores the setting here:
        // it shows the notes and leaves the pitch out.
        const int overlay = document->bypassSettings.pitchModesOverlay;
        if (editMode == 1 || overlay == 1 || overlay == 3)
            paintBypassNotes (g);
        if (editMode != 1 && (overlay == 2 || overlay == 3))
            paintBypassPitch (g);
    }

    if (! document->setup.standalone && showTrackName)
        paintTrackNameTab (g);

    // The correction panels sit where quick help would.
    if (! quickHelpRows.empty() && ! correctionPanelVisible)
        paintQuickHelp (g);
}

void TrackPanel::paintPitchAmplitudeLayers (juce::Graphics& g)
{
    // During an amplitude drag the envelope moves from behind the notes to above them, so that the
    // curve being changed isn't hidden. It is painted once either way.
    const bool amplitudeDragged = draggedHandle == 3;
    paintBaseStack (*this, g, ! amplitudeDragged);
    paintPitchTrackUnlessHidden (g);
    if (showFormants || draggedHandle == 5)
        paintFormants (g);
    if (amplitudeDragged)
        paintAmplitudeEnvelope (g);
    if (hoveredNoteShowsButtons (*this))
        paintHoveredNote (g, noteBoxes[(size_t) hoveredNote], false);

    if (draggedHandle != -1)
    {
        // A drag changes the whole selection when it started on a selected note.
        const int dragged = isBoxIndex (*this, draggedBoxIndex) ? draggedBoxIndex : draggedNote;
        // With {2, 5} selected, a drag that starts on 5 labels both notes, while one that starts
        // on 7 labels 7 alone.
        if (selectedNotes.getNumSelected() > 0 && selectedNotes.isSelected (dragged))
        {
            for (const int index : selectedNotes)
                if (isBoxIndex (*this, index))
                    paintValueLabel (g, index, false);
        }
        else if (isBoxIndex (*this, dragged))
        {
            paintValueLabel (g, dragged, false);
        }
    }
    else if (hoveredHandle == 0 && isBoxIndex (*this, hoveredNote))
    {
        paintValueLabel (g, hoveredNote, true);
    }
}

//==============================================================================
VisibleRange TrackPanel::getVisibleRange (int placementId, juce::Graphics& g, const EditModel* model, bool exactFrames) const
{
    // The pixel range, frame step and rows are filled for any placement id, whereas the frames
    // need a placement that exists. paintBackground and paintRecordingEnvelope can therefore pass
    // 0, as they don't read the frames.
    const auto* source = model != nullptr ? model : editModel;
    const auto clip = g.getClipBounds();

    VisibleRange range;
    range.leftX = std::max (0, clip.getX() - pc::visibleRangeLeftMargin);
    range.rightX = std::min (getWidth(), range.leftX + clip.getWidth() + pc::visibleRangeExtraWidth);
    // Counts the analysis frames that fall on one pixel, so that curves skip detail too fine to
    // see. A rate of 200 frames per second at 50 pixels per second would give 4; zoomed in, it
    // stays at 1.
    range.frameStep = std::max (1, (int) std::floor (pc::analysisFrameRate / pixelsPerSecond));

    const auto found = source->placements.find (placementId);
    if (found != source->placements.end() && found->second != nullptr)
    {
        const auto& placement = *found->second;
        const auto frameAt = [&] (float x)
        {
            const float t = x / pixelsPerSecond;
            return exactFrames ? placement.timeToFrameIndex (t) : placement.timeToNearestFrame (t);
        };
        const int f = frameAt ((float) range.leftX), last = frameAt ((float) range.rightX);
        const int step = range.frameStep;
        const int before = f - 1;
        // The first frame is aligned to a multiple of the step, so scrolling samples the same
        // frames and curves don't flicker. For f = 103 and step 4, 102 is rounded down to 100. The
        // double remainder keeps the rounding downwards for negative values too: -1 becomes -4,
        // which is then raised to 0.
        range.firstFrame = std::max (0, before - (((before % step) + step) % step));

        const auto model = source->noteModels.find (placement.clipId);
        const int frames = model != source->noteModels.end() && model->second != nullptr ? model->second->getFrameCount() : 0;
        // Goes one frame past the right edge so that a curve runs out of view instead of stopping
        // short. Without a note model frames is 0 and lastFrame is negative, which makes the range
        // empty.
        range.lastFrame = std::min (last + 1, frames - 1);
    }

    // Row maxPitch - 1 touches the top of the canvas. With maxPitch 84, a clip from y = 50 and 20
    // pixels per semitone, the top row is 84 - 1 - 2 = 81. The lowest row goes one further down,
    // because a clip that starts inside a row can reach into an extra one.
    const int top = maxPitch - 1 - (int) std::floor (clip.getY() / pixelsPerSemitone);
    range.highestRow = std::min (maxPitch, top);
    range.lowestRow = std::max (minPitch, top - (int) std::floor (clip.getHeight() / pixelsPerSemitone) - 1);
    return range;
}

//==============================================================================
void TrackPanel::paintBackground (juce::Graphics& g)
{
    const auto light = adjusted (pc::lightRowColour), dark = adjusted (pc::darkRowColour);
    const auto range = getVisibleRange (0, g);
    const auto height = (float) getHeight();
    const auto left = (float) range.leftX, right = (float) range.rightX;
    // Rows are counted up from the bottom: with minPitch 40, 20 pixels per semitone and a height
    // of 400, row 40 starts at y = 380.
    const auto rowTop = [&] (int row) { return height - (float) (row - minPitch + 1) * pixelsPerSemitone; };

    juce::Colour lineColour = adjusted (pc::gridColour);
    if (showPitchLines)
    {
        // With pitch lines on, one light area replaces the row stripes, and the loop below adds a
        // line through the middle of each row.
        const float top = rowTop (range.highestRow), bottom = rowTop (range.lowestRow) + pixelsPerSemitone;
        g.setColour (light);
        g.fillRect (juce::Rectangle<float> (left, top, right - left, bottom - top));
        lineColour = adjusted (pc::pitchLinesGridColour);
    }

    // The line width grows linearly with the vertical zoom. The span is tested first because equal
    // zoom limits would divide by zero.
    const float span = maxPixelsPerSemitone - minPixelsPerSemitone;
    const float lineWidth = (span > 0.0f ? (pixelsPerSemitone - minPixelsPerSemitone) / span : 0.0f) * pc::rowLineWidthRange
                          + pc::rowLineMinimumWidth;

    for (int row = range.lowestRow; row <= range.highestRow; ++row)
    {
        const float y0 = rowTop (row);
        // Adding the count before the second remainder keeps the class from 0 to 11 for negative
        // rows: -1 gives 11.
        const int pitchClass = ((row % pc::pitchClassCount) + pc::pitchClassCount) % pc::pitchClassCount;
        const bool whiteKey = pitchClass == 0 || pitchClass == 2 || pitchClass == 4 || pitchClass == 5 || pitchClass == 7
                           || pitchClass == 9 || pitchClass == 11;
        // A scale that is set replaces the piano pattern. The set is searched by row number and
        // not by pitch class, so each octave needs its own entries.
        const bool isLight = scaleHighlightNotes.empty() ? whiteKey : scaleHighlightNotes.count (row) != 0;

        if (showPitchLines)
        {
            g.setColour (adjusted (isLight ? pc::lightPitchLineColour : pc::darkPitchLineColour));
            g.drawLine (left, y0 + pixelsPerSemitone / 2.0f, right, y0 + pixelsPerSemitone / 2.0f, pc::pitchLineWidth);
        }
        else
        {
            // Both edges are rounded to whole pixels, so that neighbouring rows meet without a gap
            // or a blended seam at fractional zoom levels.
            const float top = (float) std::lround (y0), bottom = (float) std::lround (y0 + pixelsPerSemitone);
            g.setColour (isLight ? light : dark);
            g.fillRect (juce::Rectangle<float> (left, top, right - left, bottom - top));
            g.setColour (lineColour);
            g.drawLine (left, bottom - lineWidth / 2.0f, right, bottom - lineWidth / 2.0f, lineWidth);
        }
    }

    g.setColour (lineColour);
    if (showTempoGrid)
        paintTempoGrid (buildTimeGrid(), g, range, pixelsPerSecond, height);
    else
        paintSecondsGrid (g, range, pixelsPerSecond, height);
}

void TrackPanel::paintClipAreas (juce::Graphics& g)
{
    if (document->setup.standalone || editModel->placements.empty())
        return;

    // Empty spans at 0 and at the timeline's end make the space before the first clip and after
    // the last one ordinary gaps. Clips at 2 to 5 s and 4 to 8 s on a 10 s timeline leave 0 to 2
    // and 8 to 10 shaded; the overlapping pair is skipped.
    std::vector<std::pair<double, double>> spans { { 0.0, 0.0 } };
    for (const auto& [id, placement] : editModel->placements)
        if (placement != nullptr)
            spans.emplace_back (placement->start, editModel->isHostTrackDocument() ? placement->hostEnd : placement->end);
    spans.emplace_back (timelineLength, timelineLength);
    // The sort is stable so that the empty span at 0 stays ahead of a clip that also starts at 0,
    // and the closing span stays behind a clip that starts at the end.
    std::stable_sort (spans.begin(), spans.end(), [] (const auto& a, const auto& b) { return a.first < b.first; });

    const auto height = (float) getHeight();
    g.setColour (adjusted (pc::outsideClipsColour));
    for (size_t i = 0; i + 1 < spans.size(); ++i)
    {
        const auto& a = spans[i];
        const auto& b = spans[i + 1];
        if (b.first < a.second)
            continue;
        // The gap is drawn in by a few pixels to leave room for the edge lines, so a very narrow
        // one can come out empty and is skipped.
        const auto x0 = (float) (a.second * pixelsPerSecond + 0.5), x1 = (float) (b.first * pixelsPerSecond - 2.0);
        if (x1 > x0)
            g.fillRect (juce::Rectangle<float> (x0, 0.0f, x1 - x0, height));
    }

    g.setColour (adjusted (pc::clipEdgeColour));
    // The loop leaves out the first and last spans, which mark the timeline's ends and not clips.
    for (size_t i = 1; i + 1 < spans.size(); ++i)
        for (const double t : { spans[i].first, spans[i].second })
        {
            const auto x = (float) (t * pixelsPerSecond - 1.0);
            g.drawLine (x, 0.0f, x, height, pc::clipEdgeWidth);
        }
}

void TrackPanel::paintMidiReference (juce::Graphics& g, bool inFront)
{
    const auto lookup = document->getMidiReference();
    if (! showMidiReference)
        return;

    const std::vector<MidiReferenceNote>* notes = lookup.defaultNotes;
    // Track items count from 1, so item 1 reads tracks[0]. An item of 0 or beyond the list keeps
    // the default notes.
    const int item = lookup.selectedTrackItemId;
    if (lookup.tracks != nullptr && item >= 1 && (size_t) item <= lookup.tracks->size())
        notes = &(*lookup.tracks)[(size_t) (item - 1)].notes;
    if (notes == nullptr)
        return;

    // In front the fill is given its own alpha, so that the notes underneath can show through.
    const auto fill = inFront ? adjusted (pc::midiNoteFillColour).withAlpha (pc::midiNoteFrontFillAlpha) : adjusted (pc::midiNoteFillColour);
    const auto outline = inFront ? juce::Colour (pc::midiNoteFrontOutlineColour) : adjusted (pc::midiNoteOutlineColour);
    const auto clip = g.getClipBounds().toFloat();
    const auto height = (float) getHeight();

    for (const auto& note : *notes)
    {
        // Uses the row formula of paintBackground, with transposition added. Note 60 with
        // transposition 2, minPitch 40, 20 pixels per semitone and a height of 800 starts at 800 -
        // 23 * 20 = 340.
        const juce::Rectangle<float> box ((note.start + lookup.timeOffset) * pixelsPerSecond,
                                          height - (float) (note.noteNumber + lookup.transposition - minPitch + 1) * pixelsPerSemitone,
                                          note.length * pixelsPerSecond, pixelsPerSemitone);
        if (box.getWidth() <= 0.0f || box.getHeight() <= 0.0f || ! box.intersects (clip))
            continue;
        g.setColour (fill);
        g.fillRoundedRectangle (box, pc::midiNoteCorner);
        g.setColour (outline);
        g.drawRoundedRectangle (box, pc::midiNoteCorner, 1.0f);
    }
}

void TrackPanel::paintRecordingEnvelope (juce::Graphics& g)
{
    const auto& levels = recordingLevels;
    // The count is read once, so the bounds below agree even if more levels are published
    // meanwhile.
    const int count = levels.publishedCount;
    if (levels.values == nullptr || count <= 0 || levels.sampleRate <= 0.0)
        return;

    // Centres the envelope in the visible area, in canvas coordinates: a visible height of 600
    // with the canvas at y = -100 gives 300 + 100 = 400.
    const float centre = (float) getVisibleHeight() / 2.0f - (float) getY();
    const float scale = amplitudeCurveScale * pc::recordingEnvelopeScale;
    // One level stands for 256 samples, or 512 at rates above 60 kHz. At 48 kHz and 100 pixels per
    // second two levels lie about 0.53 pixels apart.
    const double hop = levels.sampleRate > 60000.0 ? 512.0 : 256.0;
    const double x0 = levels.startOffset / levels.sampleRate * pixelsPerSecond;
    const double dx = hop / levels.sampleRate * pixelsPerSecond;
    if (dx <= 0.0)
        return;

    const auto range = getVisibleRange (0, g);
    double right = range.rightX;
    // While recording runs, the shape ends at the play cursor. If the cursor time is NaN the
    // comparison is false and the visible edge stays the limit.
    if (levels.running && std::floor (pixelsPerSecond * playCursorTime) < right)
        right = std::floor (pixelsPerSecond * playCursorTime);

    const int step = std::max (1, range.frameStep);
    // Both ends become multiples of the step, so the way back visits the same levels as the way
    // out and the two halves mirror each other. Capping last at count - 1 before rounding keeps it
    // inside the published levels.
    const auto roundDown = [step] (int i) { return i - (((i % step) + step) % step); };
    const int first = std::max (0, roundDown ((int) std::floor ((range.leftX - x0) / dx)));
    const int last = roundDown (std::min ((int) std::ceil ((right - x0) / dx), count - 1));
    const auto xOf = [&] (int i) { return (float) (x0 + i * dx); };

    // The outline runs along one side from left to right and returns along the other, which makes
    // a closed area around the centre line.
    juce::Path shape;
    shape.startNewSubPath ((float) x0, centre);
    for (int i = first; i <= last; i += step)
        shape.lineTo (xOf (i), centre + scale * levels.values[i]);
    for (int i = last; i >= first; i -= step)
        shape.lineTo (xOf (i), centre - scale * levels.values[i]);
    shape.lineTo ((float) x0, centre);

    g.setColour (adjusted (pc::recordingEnvelopeFillColour));
    g.fillPath (shape);
    g.setColour (adjusted (pc::recordingEnvelopeLineColour));
    g.strokePath (shape, juce::PathStrokeType (pc::recordingEnvelopeLineWidth));
}

void TrackPanel::paintPreviewCursor (juce::Graphics& g)
{
    const float p = previewCursorTime;
    if (p < 0.0f || previewFirstBox < 0 || previewLastBox < 0)
        return;

    float amplitude = 0.0f;
    int centre = 0;
    bool found = false;

    if (! bypassDisplay)
    {
        const int x = (int) std::floor (p * pixelsPerSecond);
        const int lastBox = std::min (previewLastBox, (int) noteBoxes.size() - 1);
        // The search runs backwards, so where boxes overlap in time the one with the higher index
        // gets the cursor.
        for (int i = lastBox; i >= previewFirstBox && ! found; --i)
        {
            const auto& box = noteBoxes[(size_t) i];
            if (! (box.getX() <= x && (float) x < (float) box.getRight() - pc::previewCursorBoxEndMargin))
                continue;
            const auto placement = editModel->placements.find (boxPlacementIds[(size_t) i]);
            const auto model = editModel->noteModels.find (boxClipIds[(size_t) i]);
            if (placement == editModel->placements.end() || model == editModel->noteModels.end() || model->second == nullptr)
                continue;
            const int frame = placement->second->timeToNearestFrame (p);
            const auto& loudness = model->second->loudness;
            // A frame outside the loudness values gives a height of zero instead of a read beyond
            // the array.
            amplitude = frame >= 0 && (size_t) frame < loudness.size() ? loudness[(size_t) frame] * noteAmplitudeScale : 0.0f;
            centre = box.getY() + box.getHeight() / 2;
            found = true;
        }
    }
    else
    {
        const auto placement = editModel->placements.find (currentPlacement);
        if (placement == editModel->placements.end() || placement->second == nullptr)
            return;
        const auto model = editModel->noteModels.find (placement->second->clipId);
        if (model == editModel->noteModels.end() || model->second == nullptr)
            return;

        const int frame = placement->second->timeToFrameIndex (p);
        const auto& notes = model->second->analysedNotes;
        // Finds the first note that starts after the frame; the one before it is the candidate,
        // which requires notes sorted by start. With notes 0 to 10 and 20 to 30, frame 25 finds
        // the second, while frame 12 finds the first, has passed its exclusive end and draws
        // nothing.
        const auto after = std::upper_bound (notes.begin(), notes.end(), frame,
                                             [] (int f, const Note& note) { return f < note.start; });
        if (after == notes.begin() || frame >= std::prev (after)->end)
            return;

        const auto& loudness = model->second->analysedLoudness;
        amplitude = frame >= 0 && (size_t) frame < loudness.size() ? loudness[(size_t) frame] * noteAmplitudeScale : 0.0f;
        const auto box = getNoteBox (currentPlacement, *std::prev (after), nullptr, { -1, -1 }, true);
        centre = box.getY() + box.getHeight() / 2;
        found = true;
    }

    // A cursor that would reach above the canvas is left out altogether, not shortened.
    if (! found || (float) centre - amplitude < 0.0f)
        return;

    const auto colour = juce::Colour (bypassDisplay ? pc::previewCursorBypassColour : pc::previewCursorColour);
    const float x = p * pixelsPerSecond, top = (float) centre - amplitude, bottom = (float) centre + amplitude;
    // The line fades at both ends and has its full colour from 30 to 70 percent of its length. A
    // centre of 200 and an amplitude of 50 give a line from 150 to 250, solid from 180 to 220.
    juce::ColourGradient gradient (colour.withAlpha (0.0f), x, top, colour.withAlpha (0.0f), x, bottom, false);
    gradient.addColour (0.3, colour);
    gradient.addColour (0.7, colour);
    g.setGradientFill (gradient);
    g.drawLine (x, top, x, bottom, pc::previewCursorWidth);
}

void TrackPanel::paintTrackNameTab (juce::Graphics& g)
{
    if (hostTrackName.isEmpty())
        return;

    const auto font = LookFonts::arial (pc::trackNameFontHeight);
    // A long name is limited to the visible width less a margin, and drawText then shortens it
    // with an ellipsis.
    const float textWidth = std::min (font.getStringWidthFloat (hostTrackName),
                                      (float) (getVisibleWidth() - pc::trackNameWidthReduction));
    const auto x = (float) -getX();
    const auto y = (float) ((editMode == vc::harmonyEditMode ? pc::trackNameHarmonyTop : 0) - getY());
    const float w = textWidth + (float) (trackChooserButtonVisible ? pc::trackNameChooserExtra : pc::trackNamePlainExtra);
    const auto h = (float) pc::trackNameTabHeight;
    // A fully transparent host colour counts as none and is replaced by the default.
    const auto colour = hostTrackColour.getAlpha() == 0 ? adjusted (pc::trackNameDefaultColour) : hostTrackColour;

    // The radius is held to half the width so that the corner of a narrow tab doesn't pass its
    // middle. The bottom right corner alone is rounded, as the tab sits against the left edge of
    // the view.
    const float r = std::min (w / 2.0f, 8.0f);
    juce::Path tab;
    tab.startNewSubPath (x, y);
    tab.lineTo (x + w, y);
    tab.lineTo (x + w, y + 26.0f);
    tab.cubicTo (x + w, y + 30.4f, x + w - 0.45f * r, y + h, x + w - r, y + h);
    tab.lineTo (x, y + h);
    tab.closeSubPath();

    g.setGradientFill (juce::ColourGradient (colour.withAlpha ((juce::uint8) 0xcc), x + 10.0f, y - 110.0f,
                                             juce::Colour (pc::trackNameGradientEndColour), x + textWidth + 25.0f, y + 120.0f, true));
    g.fillPath (tab);
    g.setColour (juce::Colour ((juce::uint8) (colour.getRed() / 3), (juce::uint8) (colour.getGreen() / 3),
                               (juce::uint8) (colour.getBlue() / 3), (juce::uint8) 0x59));
    g.strokePath (tab, juce::PathStrokeType (1.0f));

    auto textArea = juce::Rectangle<float> (x, y, w, (float) pc::trackNameTextHeight);
    // Takes the chooser button's room off the left, so that the name is centred in what remains.
    if (trackChooserButtonVisible)
        textArea.removeFromLeft (std::min (w, 22.0f));
    g.setColour (juce::Colour (pc::trackNameTextColour));
    g.setFont (font);
    g.drawText (hostTrackName, textArea, juce::Justification::centred, true);
}

void TrackPanel::paintQuickHelp (juce::Graphics& g)
{
    if (quickHelpRows.empty())
        return;

    const auto font = LookFonts::arial (pc::quickHelpFontHeight);
    // Row tops are measured from the panel's top edge. They serve the cutting of rows below as
    // well as the drawing, so both follow the same spacing.
    std::vector<int> rowTops;
    int bottom = pc::quickHelpTopMargin;
    int column = 0;
    for (const auto& [key, description] : quickHelpRows)
    {
        rowTops.push_back (bottom);
        // A row with an empty key is a spacer: it adds its own height and draws nothing.
        bottom += key.isEmpty() ? pc::quickHelpSpacerHeight : pc::quickHelpRowHeight;
        // Key and description share one line, so the column needs the widest sum of the two. Each
        // width is rounded up to avoid clipping.
        column = std::max (column, (int) std::ceil (font.getStringWidthFloat (key)) + (int) std::ceil (font.getStringWidthFloat (description)));
    }

    const int panelWidth = column + pc::quickHelpExtraWidth;
    int panelHeight = bottom + pc::quickHelpTopMargin;
    const int harmony = editMode == vc::harmonyEditMode ? 20 : 0;
    // The button's bounds anchor the panel even while the button is hidden, so the controls must
    // have been laid out before this paints.
    const auto corner = autoPitchCorrectButton.getBounds();
    const bool cornerVisible = autoPitchCorrectButton.isVisible() || autoTimeCorrectButton.isVisible()
                            || (editMode == 4 && temporaryEditMode);

    int top = (cornerVisible ? corner.getBottom() + 7 : corner.getY() + 1) + harmony;
    int left = corner.getRight() - panelWidth;
    size_t rows = quickHelpRows.size();

    // If the panel would come within 14 pixels of the amplitude slider, it moves to the left of
    // the button, where the horizontal zoom slider sets the limit instead.
    if (panelHeight > amplitudeZoomSlider.getY() - top - 14)
    {
        left = corner.getX() - panelWidth - 9;
        top = corner.getY() + 1 + harmony;
        const int limit = horizontalZoomSlider.getY() - corner.getY() - harmony - 14;
        if (panelHeight > limit)
        {
            // Rows are dropped from the end until the last one fits. Spacers that end up last go
            // as well, so the panel doesn't close with an empty strip.
            while (rows > 0
                   && (quickHelpRows[rows - 1].first.isEmpty() || rowTops[rows - 1] + pc::quickHelpRowHeight >= limit))
                --rows;
            if (rows == 0)
                return;
            // The height is taken from the last row that is kept. The width still comes from the
            // full list, so it doesn't change when rows are dropped.
            panelHeight = rowTops[rows - 1] + pc::quickHelpRowHeight + pc::quickHelpTopMargin;
        }
    }

    const auto area = juce::Rectangle<int> (left, top, panelWidth, panelHeight).toFloat();
    g.setGradientFill (juce::ColourGradient (adjusted (pc::quickHelpTopColour), 0.0f, area.getY(),
                                             adjusted (pc::quickHelpBottomColour), 0.0f, area.getBottom(), false));
    g.fillRoundedRectangle (area, pc::quickHelpCorner);
    g.setColour (adjusted (pc::quickHelpOutlineColour));
    g.drawRoundedRectangle (area, pc::quickHelpCorner, pc::quickHelpOutlineWidth);

    g.setFont (font);
    g.setColour (juce::Colour (pc::quickHelpTextColour));
    for (size_t i = 0; i < rows; ++i)
    {
        const auto& [key, description] = quickHelpRows[i];
        if (key.isEmpty())
            continue;
        const juce::Rectangle<int> row (left + pc::quickHelpTextLeft, top + rowTops[i], column + pc::quickHelpTextGap, 16);
        g.drawText (key, row, juce::Justification::centredLeft, true);
        g.drawText (description, row, juce::Justification::centredRight, true);
    }
}

} // namespace kaloret
