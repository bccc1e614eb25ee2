// The canvas's curves: the amplitude envelope, the pitch track and the formant line.

#include "view/TrackPanel.h"

#include "look/BrightnessManager.h"
#include "model/ClipPlacement.h"
#include "model/EditModel.h"
#include "model/NoteModel.h"
#include "view/CanvasCoordinates.h"
#include "view/CanvasPaintConstants.h"
#include "view/GuiScaleRegistry.h"
#include "view/MainComponent.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace kaloret
{

namespace pc = paintconstants;

namespace
{
    // Rounds towards minus infinity, also for negative values, where % alone gives a negative
    // remainder. With step 4, 7 becomes 4 and -3 becomes -4. The step must be positive.
    int roundDownToStep (int value, int step)
    {
        return value - (((value % step) + step) % step);
    }

    // Frames outside the flags count as unvoiced, so the neighbours of the first and last frame
    // can be asked about without a test.
    bool isVoiced (const NoteModel& model, int frame)
    {
        return frame >= 0 && (size_t) frame < model.voicedFlags.size() && model.voicedFlags[(size_t) frame];
    }

    // The per-frame vectors need not be equally long; a missing value reads as the fallback. Mute
    // gains are read with 1, so a frame without one is drawn unmuted.
    float at (const std::vector<float>& values, int frame, float fallback = 0.0f)
    {
        return frame >= 0 && (size_t) frame < values.size() ? values[(size_t) frame] : fallback;
    }

    // Both ends of a covered range count as covered here.
    bool isCovered (const ClipPlacement& placement, int frame)
    {
        return std::any_of (placement.coveredFrames.begin(), placement.coveredFrames.end(),
                            [frame] (const FrameRange& r) { return r.first <= frame && frame <= r.second; });
    }

    /** The unvoiced frames inside the notes of a set (runs of consecutive notes taken as
        one; -1 the temporary note), as inclusive frame ranges. */
    std::vector<FrameRange> sibilantRangesOf (const NoteModel& model, const std::set<int>& noteIndices)
    {
        std::vector<FrameRange> spans;   // half-open note spans
        // The set is in ascending order, so -1 comes first and neighbouring indices follow each
        // other. {-1, 2, 3, 5} gives the temporary note, one span over notes 2 and 3, and one over
        // note 5. The iterator moves on at the top of the body, so the continues cannot stall the
        // loop.
        for (auto it = noteIndices.begin(); it != noteIndices.end();)
        {
            const int index = *it++;
            if (index == -1)
            {
                spans.push_back ({ model.tempNote.start, model.tempNote.end });
                continue;
            }
            if (index < 0 || index >= model.getNoteCount())
                continue;

            int last = index;
            // Joining a run of notes into one span also takes in the unvoiced frames between them,
            // which no single note would include.
            while (it != noteIndices.end() && *it == last + 1 && *it < model.getNoteCount())
                last = *it++;
            spans.push_back ({ model.notes[(size_t) index].start, model.notes[(size_t) last].end });
        }

        std::vector<FrameRange> ranges;
        for (const auto& span : spans)
            for (const auto& segment : model.unvoicedSegments)
            {
                // The span end is exclusive and the segment end inclusive, hence the - 1. A span
                // 10..20 and a segment 15..30 give 15..19; a segment that misses the span gives
                // first > last and is dropped.
                const int first = std::max (span.first, (int) segment.first);
                const int last = std::min (span.second - 1, (int) segment.last);
                if (first <= last)
                    ranges.push_back ({ first, last });
            }
        return ranges;
    }

    /** The curve line widths at the canvas's zoom and GUI scale. */
    struct CurveWidths
    {
        // The pitch width is for the plain track and the line width for line mode. The widening is
        // already contained in both and is kept for curves with a fixed width.
        float pitch = 1.0f, line = 1.0f, widening = 1.0f;
    };

    // The pitch width follows the same formula as the bypassed pitch, so that the two tracks stay
    // equally wide; change them together. With f at 0.65 and no widening, the pitch width is 2.08
    // unless the limit is lower, and the line width is (0.65 + 0.8) * 2 = 2.9. The line width has
    // no limit.
    CurveWidths curveWidthsFor (const TrackPanel& panel)
    {
        CurveWidths widths;
        const auto* registry = GuiScaleRegistry::getInstance();
        const float scale = registry != nullptr ? registry->getScale() : 1.0f;
        widths.widening = scale > 0.0f && scale < 1.0f ? 1.0f / scale : 1.0f;
        const auto zoom = (float) panel.horizontalZoomSlider.getValue();
        // The smaller of the two zoom measures counts. At half the maximum pixels per second and a
        // slider value of 500 they are 0.65 and 0.7, so f is 0.65.
        const float f = std::min (panel.pixelsPerSecond / panel.maxPixelsPerSecond + 0.15f, zoom / 1000.0f + 0.2f);
        widths.pitch = std::min (pc::pitchTrackWidthLimit, (f + 0.65f) * 1.6f) * widths.widening;
        widths.line = (f + 0.8f) * 2.0f * widths.widening;
        return widths;
    }

    /** Walks the voiced frames L .. M - 1 of a placement, thinned by the step but keeping
        peaks and the ends of voiced runs, and hands every run with its covered state to
        finish; a run ends at an unvoiced frame or where the covered state changes. */
    void walkCurve (const ClipPlacement& placement, const NoteModel& model, int first, int last, int step, float pps,
                    const std::function<float (int)>& yOf, const std::function<void (int)>& onPoint,
                    const std::function<void (juce::Path&, bool covered)>& finish)
    {
        const int count = model.getFrameCount();
        const auto& pitch = model.pitch;
        juce::Path run;
        int points = 0;
        // Starting from the first frame's own state keeps the loop from seeing a change at its
        // very first frame.
        bool runCovered = false, previousCovered = first < last && isCovered (placement, first);

        // Thinning counts from the first frame: first 8 and step 4 keep 8, 12, 16. Peaks, dips and
        // flat stretches in between are kept as well, so that the thinned line does not cut them
        // off.
        const auto kept = [&] (int i)
        {
            if (step == 1 || (i - first) % step == 0)
                return true;
            // Only inner frames have both neighbours, so this test guards the two lookups beside
            // i.
            if (i >= 1 && i < count - 1)
            {
                const float a = pitch[(size_t) (i - 1)], b = pitch[(size_t) i], c = pitch[(size_t) (i + 1)];
                if ((a <= b && b >= c) || (a >= b && b <= c))
                    return true;
            }
            return ! isVoiced (model, i - 1) || ! isVoiced (model, i + 1);
        };

        for (int i = first; i < last; ++i)
        {
            const bool covered = isCovered (placement, i);
            // The run is closed before this frame is added, so all points of a run share one
            // covered state. A run of a single point has no length and is dropped.
            if (! isVoiced (model, i) || covered != previousCovered)
            {
                if (points > 1)
                    finish (run, runCovered);
                run.clear();
                points = 0;
            }
            previousCovered = covered;

            if (isVoiced (model, i) && kept (i))
            {
                const float x = placement.frameToTime (i) * pps, y = yOf (i);
                if (points++ == 0)
                    run.startNewSubPath (x, y);
                else
                    run.lineTo (x, y);
                runCovered = covered;
                // Called while the run is still being built, so whatever the caller gathers for a
                // point is ready when finish draws the run.
                onPoint (i);
            }
        }

        if (points > 1)
            finish (run, isCovered (placement, last));
    }
} // namespace

//==============================================================================
void TrackPanel::paintAmplitudeEnvelope (juce::Graphics& g)
{
    // Handle 3 is the amplitude handle, and it counts as active whether hovered or dragged.
    const bool amplitudeHandle = hoveredHandle == 3 || draggedHandle == 3;
    // During a drag the state of the shift key at the press counts, so letting go of the key
    // midway does not switch the display.
    const bool shift = draggedHandle == 3 ? shiftAtPress : shiftHeld;
    // Shift over the amplitude handle reverses the usual display. While sibilants are edited they
    // show unless shift is held there; otherwise they show only when it is.
    const bool sibilantsShown = sibilantsEditing ? ! (shift && hoveredHandle == 3) : shift && amplitudeHandle;
    // The middle of the visible part in canvas coordinates: 400 px visible and scrolled to y =
    // -150 gives 200 + 150 = 350. The envelope thus stays centred while the canvas scrolls
    // vertically.
    const float centre = (float) getVisibleHeight() / 2.0f - (float) getY();
    const float k = BrightnessManager::getMultiplier();

    // The notes an amplitude handle changes: clearing a selection the hovered note is not in
    // is the hover code's work, so here the hovered note alone stands for it.
    std::map<int, std::set<int>> affected;
    if (amplitudeHandle)
    {
        const bool hovered = hoveredNote >= 0 && (size_t) hoveredNote < noteBoxes.size();
        // In mode 3 with a temporary note, index -1 stands for it in the set, as sibilantRangesOf
        // expects.
        if (editMode == 3 && temporaryNoteActive)
        {
            if (const auto current = editModel->placements.find (currentPlacement);
                current != editModel->placements.end() && current->second != nullptr)
                affected[current->second->clipId].insert (-1);
        }
        else if (hovered && selectedNotes.isSelected (hoveredNote))
            affected = buildSelectionMap (std::set<int> (selectedNotes.begin(), selectedNotes.end()));
        else if (hovered)
            affected = buildSelectionMap ({ hoveredNote });
    }

    // In clip order, so that the bands of overlapping clips lie the same way on every paint.
    std::vector<std::pair<int, const ClipPlacement*>> byClip;
    for (const auto& [id, placement] : editModel->placements)
        if (placement != nullptr)
            byClip.emplace_back (id, placement.get());
    // The sort is stable, so several placements of one clip keep the order of the map among
    // themselves.
    std::stable_sort (byClip.begin(), byClip.end(), [] (const auto& a, const auto& b) { return a.second->clipId < b.second->clipId; });

    for (const auto& [placementId, placement] : byClip)
    {
        const auto found = editModel->noteModels.find (placement->clipId);
        if (found == editModel->noteModels.end() || found->second == nullptr || found->second->getFrameCount() == 0)
            continue;
        const auto& model = *found->second;

        const auto range = getVisibleRange (placementId, g);
        // The step has to be at least 1, since it is a divisor in the rounding and the stride of
        // the loops below.
        const int q = range.frameStep;
        // Rounding puts the start on a multiple of the step, so the sampled frames stay the same
        // whatever the placement's start: with step 8 a start at 103 becomes 96.
        const int f0 = std::max (range.firstFrame, std::max (0, roundDownToStep (placement->startFrame, q)));
        const int fl = placement->getEndFrame();
        const int f1 = std::min (range.lastFrame, fl);

        struct Segment { int a, b, type; };
        // The type picks the opacity: 0 the plain band, 1 the same band while the amplitude is
        // dragged without sibilants, 2 the sibilants in view, 3 those of the affected notes.
        // Segments are painted in list order, so the highlights lie over the band.
        std::vector<Segment> segments { { f0, f1, draggedHandle == 3 && ! sibilantsShown ? 1 : 0 } };

        const auto addSibilants = [&] (const std::set<int>& notes, int type)
        {
            for (const auto& r : sibilantRangesOf (model, notes))
            {
                // Ranges are cut to the placement; those left with no frame are dropped.
                const int a = std::max (r.first, f0), b = std::min (r.second, fl);
                if (a <= b)
                    segments.push_back ({ a, b, type });
            }
        };

        if (sibilantsShown)
        {
            // The notes that meet the visible frames. A note's end is exclusive, so one that ends
            // exactly at f0 does not count.
            std::set<int> meeting;
            for (int j = 0; j < model.getNoteCount(); ++j)
                if (model.notes[(size_t) j].start <= f1 && model.notes[(size_t) j].end > f0)
                    meeting.insert (j);
            addSibilants (meeting, 2);
        }

        if (const auto it = affected.find (placement->clipId); it != affected.end())
            addSibilants (it->second, 3);

        const int count = model.getFrameCount();
        for (const auto& segment : segments)
        {
            // The plain band is always in the list, and its range is reversed when the placement
            // lies outside the view.
            if (segment.b < segment.a)
                continue;
            const float xs = placement->frameToTime (segment.a) * pixelsPerSecond;
            juce::Path filled, outline;
            // Both shapes start and end on the centre line at xs. They run along the lower half
            // going forward and come back along the upper half, which closes them.
            filled.startNewSubPath (xs, centre);
            outline.startNewSubPath (xs, centre);

            // The samples lie on multiples of the step around the segment. With q = 4, a segment
            // 10..21 and 50 frames, start is 8 and end is 24, so 8, 12, 16 and 20 are read. The
            // cap, here 48, keeps the samples below the frame count.
            const int start = std::max (0, roundDownToStep (segment.a, q));
            int end = roundDownToStep (segment.b, q) + q;
            end = std::min (end, count - (count % q));

            for (int j = start; j < end; j += q)
            {
                const float x = placement->frameToTime (j) * pixelsPerSecond;
                // The fill follows the mute gain but the outline does not. With v = 30 and a gain
                // of 0.5 the fill reaches 15 while the outline stays at 30, so a muted part still
                // shows its original amplitude.
                const float v = at (model.amplitude, j) * amplitudeCurveScale;
                filled.lineTo (x, centre + v * at (model.muteGain, j, 1.0f));
                outline.lineTo (x, centre + v);
            }
            for (int j = end - 1; j >= start; j -= q)
            {
                const float x = placement->frameToTime (j) * pixelsPerSecond;
                const float v = at (model.amplitude, j) * amplitudeCurveScale;
                filled.lineTo (x, centre - v * at (model.muteGain, j, 1.0f));
                outline.lineTo (x, centre - v);
            }
            filled.lineTo (xs, centre);
            outline.lineTo (xs, centre);

            const auto fill = juce::Colour (pc::envelopeFillColour).withAlpha (pc::envelopeAlphas[segment.type]);
            // The affected sibilants get a smaller brightness multiplier than the other bands,
            // which sets them apart beyond their opacity.
            g.setColour (BrightnessManager::adjustWith (fill, segment.type == 3 ? k - pc::envelopeHighlightBrightnessDrop : k));
            g.fillPath (filled);
            g.setColour (BrightnessManager::adjust (juce::Colour (pc::envelopeLineColour)));
            g.strokePath (outline, juce::PathStrokeType (pc::envelopeLineWidth));
        }
    }
}

// The edited track disappears only when the bypass is displayed and its setting asks for it; the
// setting alone has no effect.
void TrackPanel::paintPitchTrackUnlessHidden (juce::Graphics& g)
{
    if (! (bypassDisplay && document->bypassSettings.hideActualPitchTrack))
        paintPitchTrack (g);
}

void TrackPanel::paintPitchTrack (juce::Graphics& g)
{
    float alpha = 1.0f;
    // Zooming out fades the track only as far as a minimum opacity, unlike the bypassed pitch,
    // which may vanish. Line mode stays opaque.
    if (pixelsPerSecond < pc::pitchTrackOpaqueFrom && ! lineMode)
        alpha = std::max (pc::pitchTrackMinimumAlpha, (pixelsPerSecond - pc::pitchTrackFadeStart) / pc::pitchTrackFadeLength);
    const auto lineColour = BrightnessManager::adjustWith (juce::Colour (pc::pitchTrackColour).withAlpha (alpha),
                                                           BrightnessManager::getCanvasLayerMultiplier (pc::pitchTrackBrightnessExponent));
    const auto widths = curveWidthsFor (*this);
    // Scale colouring needs both the option and a highlighted scale. Otherwise the colour comes
    // from the frame's own pitchColour.
    const bool byScale = showScaleColors != 0 && ! scaleHighlightNotes.empty();
    const auto height = (float) getHeight();
    const auto yOfPitch = [&] (float v) { return (float) CanvasCoordinates::pitchToY (v, pixelsPerSemitone, height); };

    for (const auto& entry : editModel->placements)
    {
        // A plain pointer, which the lambdas below may capture.
        const ClipPlacement* placement = entry.second.get();
        if (placement == nullptr)
            continue;
        const auto found = editModel->noteModels.find (placement->clipId);
        if (found == editModel->noteModels.end() || found->second == nullptr || found->second->getFrameCount() == 0)
            continue;
        const auto& model = *found->second;

        const auto range = getVisibleRange (entry.first, g);
        const int q = range.frameStep;
        const int first = std::max (range.firstFrame, std::max (0, roundDownToStep (placement->startFrame, q)));
        const int last = std::min (range.lastFrame, placement->getEndFrame());
        // Skipping an empty range also spares the gradient below, whose ends are taken from these
        // two frames.
        if (last <= first)
            continue;

        const auto weightOf = [&] (int i)
        {
            // The pitch is rounded to the nearest semitone before the lookup, so 60.4 is judged as
            // note 60. All notes of the scale share one weight and all others a second one.
            if (byScale)
                return scaleHighlightNotes.count ((int) std::lround (at (model.pitch, i))) != 0 ? pc::pitchDeviationScaleWeight
                                                                                                : pc::pitchDeviationOffScaleWeight;
            return at (model.pitchColour, i);
        };
        const auto heat = [] (float u)
        {
            // Weight 0 gives about 63 red and 255 blue, weight 1 about 216 red and 51 blue. The
            // weight has to stay between 0 and 1.25, where both channels fit into a byte.
            return juce::Colour ((juce::uint8) ((0.6f * u + 0.25f) * 255.0f), (juce::uint8) (0.05f * 255.0f),
                                 (juce::uint8) ((0.8f * (1.0f - u) + 0.2f) * 255.0f));
        };

        const float xFirst = placement->frameToTime (first) * pixelsPerSecond;
        const float xLast = placement->frameToTime (last) * pixelsPerSecond;
        // One horizontal gradient spans the whole placement, and all its runs are stroked with it.
        // Stops are added as the walk moves right, so those belonging to a run are present when it
        // is drawn.
        juce::ColourGradient gradient (heat (weightOf (first)), xFirst, 0.0f, heat (weightOf (last)), xLast, 0.0f, false);
        const double span = (double) (xLast - xFirst);

        walkCurve (*placement, model, first, last, q, pixelsPerSecond,
                   [&] (int i) { return yOfPitch (at (model.pitch, i)); },
                   [&] (int i)
                   {
                       // Only line mode uses the gradient, and a span of zero would be a division
                       // by zero.
                       if (lineMode && span > 0.0)
                       {
                           // Stops are placed by their share of the span: with ends at x 100 and
                           // 500, a point at 200 lies at 0.25. The limit below guards against
                           // rounding, since a stop must lie within 0..1.
                           const double position = (placement->frameToTime (i) * pixelsPerSecond - xFirst) / span;
                           // The range's last frame is left out here, unlike in isCovered, so the
                           // colour is already back at full opacity on that frame.
                           const bool hidden = std::any_of (placement->coveredFrames.begin(), placement->coveredFrames.end(),
                                                            [i] (const FrameRange& r) { return r.first <= i && i < r.second; });
                           gradient.addColour (juce::jlimit (0.0, 1.0, position), heat (weightOf (i)).withAlpha (hidden ? 0.0f : alpha));
                       }
                   },
                   [&] (juce::Path& run, bool covered)
                   {
                       // The covered state is ignored in line mode, because the stops at covered
                       // frames are already transparent. The plain track has a single colour and
                       // has to leave covered runs out.
                       if (lineMode)
                       {
                           g.setGradientFill (gradient);
                           g.strokePath (run, juce::PathStrokeType (widths.line, juce::PathStrokeType::curved,
                                                                    juce::PathStrokeType::rounded));
                       }
                       else if (! covered)
                       {
                           g.setColour (lineColour);
                           g.strokePath (run, juce::PathStrokeType (widths.pitch, juce::PathStrokeType::curved,
                                                                    juce::PathStrokeType::rounded));
                       }
                   });
    }

    // Under a pending pitch drawing, the pitch it replaces shows faintly.
    const auto current = editModel->placements.find (currentPlacement);
    // Drawn only in mode 2 with the option on; the clip is found through the current placement,
    // which may be missing.
    if (editMode != 2 || ! drawingSineModeShowOriginalPitchTrack || current == editModel->placements.end() || current->second == nullptr)
        return;
    const int clipId = current->second->clipId;
    const auto found = editModel->noteModels.find (clipId);
    // A negative drawStart means that no drawing is pending.
    if (found == editModel->noteModels.end() || found->second == nullptr || found->second->drawStart < 0)
        return;
    const auto& model = *found->second;

    // Multiplying by alpha lets the faint track fade with the main one when zoomed out.
    g.setColour (lineColour.withAlpha (pc::committedPitchAlpha * alpha));
    // All placements of the clip show the drawing, so each one gets the replaced pitch, not just
    // the current placement.
    for (const auto& [placementId, placement] : editModel->placements)
    {
        if (placement == nullptr || placement->clipId != clipId)
            continue;
        const int first = std::max (model.drawStart, placement->startFrame);
        const int last = std::min (model.drawEnd, placement->getEndFrame());
        // Separate lines join each frame to the next without thinning. A line reads frame i + 1 as
        // well, which is why the loop stops one frame before the clip's end.
        for (int i = first; i < last && i + 1 < model.getFrameCount(); ++i)
            if (isVoiced (model, i) && ! isCovered (*placement, i))
                g.drawLine (placement->frameToTime (i) * pixelsPerSecond, yOfPitch (at (model.committedPitch, i)),
                            placement->frameToTime (i + 1) * pixelsPerSecond, yOfPitch (at (model.committedPitch, i + 1)),
                            widths.pitch);
    }
}

void TrackPanel::paintFormants (juce::Graphics& g)
{
    const auto widths = curveWidthsFor (*this);
    const auto height = (float) getHeight();

    for (const auto& [placementId, placement] : editModel->placements)
    {
        if (placement == nullptr)
            continue;
        const auto found = editModel->noteModels.find (placement->clipId);
        if (found == editModel->noteModels.end() || found->second == nullptr || found->second->getFrameCount() == 0)
            continue;
        const auto& model = *found->second;

        const auto range = getVisibleRange (placementId, g);
        const int q = range.frameStep;
        const int first = std::max (range.firstFrame, std::max (0, roundDownToStep (placement->startFrame, q)));
        // An empty range needs no test here, since walkCurve then visits no frame and draws
        // nothing.
        const int last = std::min (range.lastFrame, placement->getEndFrame());

        walkCurve (*placement, model, first, last, q, pixelsPerSecond,
                   [&] (int i)
                   {
                       // The curve follows the pitch less the formant shift: pitch 60 with a shift
                       // of 2 is placed at 58. The constant offset is added in pixels after the
                       // conversion, so it does not grow with the vertical zoom.
                       const float v = at (model.pitch, i) - at (model.formantShift, i);
                       return (float) CanvasCoordinates::pitchToY (v, pixelsPerSemitone, height) + pc::formantOffset;
                   },
                   [] (int) {},
                   [&] (juce::Path& run, bool covered)
                   {
                       // Parts covered by another placement are left out, as in the plain pitch
                       // track.
                       if (covered)
                           return;
                       g.setColour (juce::Colour (pc::formantColour));
                       // The width is fixed apart from the GUI scale; the horizontal zoom does not
                       // change it.
                       g.strokePath (run, juce::PathStrokeType (pc::formantLineWidth * widths.widening,
                                                                juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
                   });
    }
}

} // namespace kaloret
