// The layers of the Timing and Notes +/- modes: the timing markers, and the lines where notes
// meet with the preview of a merge or split.

#include "view/TrackPanel.h"

#include "look/BrightnessManager.h"
#include "model/ClipPlacement.h"
#include "model/EditModel.h"
#include "model/NoteModel.h"
#include "view/CanvasPaintConstants.h"
#include "view/GuiScaleRegistry.h"
#include "view/HandleDrag.h"
#include "view/TimingMarkerMath.h"

#include <algorithm>
#include <cmath>

namespace kaloret
{

namespace pc = paintconstants;

namespace
{
    bool isBoxIndex (const TrackPanel& panel, int index)
    {
        return index >= 0 && (size_t) index < panel.noteBoxes.size();
    }

    /** A note's frames as a placement shows them. */
    std::pair<int, int> limitToPlacement (const Note& note, const ClipPlacement& placement)
    {
        // The result is the overlap of both ranges: a note from 100 to 300 in a placement from 150
        // to 250 gives 150 to 250. Without an overlap the end falls before the start, and
        // buildNoteOutline answers such a range with an empty path.
        return { std::max (note.start, placement.startFrame), std::min (note.end, placement.getEndFrame()) };
    }

    void paintPreviewOutline (juce::Graphics& g, const juce::Path& outline)
    {
        // An empty path is what buildNoteOutline returns when there is nothing to show. Otherwise
        // the outline is stroked after the fill, so that it stays visible on top.
        if (outline.isEmpty())
            return;
        g.setColour (juce::Colour (pc::notesPreviewFillColour));
        g.fillPath (outline);
        g.setColour (juce::Colour (pc::notesPreviewOutlineColour));
        g.strokePath (outline, juce::PathStrokeType (pc::notesPreviewOutlineWidth, juce::PathStrokeType::mitered,
                                                     juce::PathStrokeType::butt));
    }
} // namespace

//==============================================================================
void TrackPanel::paintTimingMarkers (juce::Graphics& g)
{
    const auto grid = buildTimeGrid();
    // With the tempo grid hidden, the distances below are measured against this empty list.
    const std::vector<float> noGrid;
    const auto& gridTimes = showTempoGrid ? grid.gridTimes : noGrid;

    const auto* registry = GuiScaleRegistry::getInstance();
    // One factor scales all marker widths with the zoom and the interface size. The interface
    // scale counts as 1 when there is no registry.
    const float h = TimingMarkerMath::widthFactor (pixelsPerSecond, maxPixelsPerSecond,
                                                   registry != nullptr ? registry->getScale() : 1.0f);
    const float k = BrightnessManager::getCanvasLayerMultiplier (pc::timingMarkerBrightnessExponent);
    const auto shadow = BrightnessManager::adjustWith (juce::Colour (pc::timingMarkerShadowColour), k);
    const auto height = (float) getHeight();
    const auto clip = g.getClipBounds().toFloat();
    // The margin for skipping markers is the full hovered shadow width, although a line spreads
    // only half its width to each side, so the test leaves room to spare.
    const float reach = pc::timingMarkerHoveredShadowWidth * h;

    for (const auto& [placementId, boundaries] : placementBoundaryIndices)
    {
        // Each placement begins its own search, because its first boundary may lie earlier than
        // the last one of the placement before.
        std::size_t gridPosition = 0;
        for (const int b : boundaries)
        {
            if (b < 0 || (size_t) b >= boundaryTimes.size() || boundaryMaskedBits[(size_t) b])
                continue;
            const float t = boundaryTimes[(size_t) b];
            if (t < 0.0f)
                continue;

            // The grid search runs on, so it sees every boundary of the placement.
            const float distance = TimingMarkerMath::gridDistance (t, gridTimes, gridPosition);
            // A marker at time zero is moved to x 1, so that the panel's left edge does not cut
            // away half of it.
            const float x = std::max (1.0f, t * pixelsPerSecond);
            if (x + reach < clip.getX() || x - reach > clip.getRight())
                continue;

            // Notes the corrections leave alone are drawn at half brightness.
            const bool masked = correctionMask.count (boundaryBoxBefore[(size_t) b] + 1) != 0;
            // The mask look-up above uses the box index plus one, so box 4 is asked for as 5. The
            // half brightness multiplies the canvas brightness: 0.8 becomes 0.4.
            const auto colour = BrightnessManager::adjustWith (TimingMarkerMath::markerColour (distance),
                                                               (masked ? 0.5f : 1.0f) * k);
            const bool hovered = b == hoveredBoundary;

            // The wider shadow goes down first and the coloured line over it, which leaves a dark
            // rim on both sides.
            g.setColour (shadow);
            g.drawLine (x, 0.0f, x, height, (hovered ? pc::timingMarkerHoveredShadowWidth : pc::timingMarkerShadowWidth) * h);
            g.setColour (colour);
            g.drawLine (x, 0.0f, x, height, (hovered ? pc::timingMarkerHoveredWidth : pc::timingMarkerWidth) * h);
        }
    }
}

//==============================================================================
void TrackPanel::paintNotesModeLayer (juce::Graphics& g)
{
    // Lines extend half a semitone row beyond the notes they join.
    const float reach = pixelsPerSemitone / 2.0f;

    g.setColour (juce::Colour (pc::notesBoundaryLineColour));
    for (const auto& [placementId, boxes] : placementBoxIndices)
    {
        const auto* placement = editModel->findPlacement (placementId);
        const auto* clip = placement != nullptr ? editModel->findNoteModel (placement->clipId) : nullptr;
        if (clip == nullptr)
            continue;

        // The placement's boxes and the clip's notes are paired by position, box i with note i.
        // The shorter list sets the count, so neither is read past its end if they differ for a
        // moment.
        const auto count = std::min (boxes.size(), clip->notes.size());
        // Written as i + 1 < count because count is unsigned: count - 1 would wrap round to a huge
        // number for an empty list.
        for (size_t i = 0; i + 1 < count; ++i)
        {
            const int t = boxes[i], u = boxes[i + 1];
            // The line at the merge candidate is left out, since the merged preview drawn below
            // covers that join.
            if (t == mergeCandidate || ! isBoxIndex (*this, t) || ! isBoxIndex (*this, u) || boxHiddenBits[(size_t) t])
                continue;

            const auto& before = noteBoxes[(size_t) t];
            const auto& after = noteBoxes[(size_t) u];
            // Rounding down and stepping back half a pixel puts the one-pixel line exactly on a
            // pixel column: 120.7 becomes 119.5, which fills the column from 119 to 120.
            const float x = std::floor (placement->frameToTime (clip->notes[i].end) * pixelsPerSecond) - 0.5f;
            // Screen y grows downwards, so a larger y means that the second note is drawn lower.
            const bool afterLower = after.getY() > before.getY();
            const float top = (float) (afterLower ? before.getY() : after.getY()) - reach;
            const float bottom = (float) (afterLower ? after.getY() + before.getHeight() : before.getY() + after.getHeight()) + reach;
            g.drawLine (x, top, x, bottom, 1.0f);
        }
    }

    if (hoveredHandle == HandleDrag::previewButton || hoveredHandle == HandleDrag::cycleButton)
        return;

    // The merge preview returns at the end of its block, so it is not shown together with a split
    // preview, just as a release prefers the merge.
    if (isBoxIndex (*this, mergeCandidate))
    {
        const auto m = (size_t) mergeCandidate;
        const auto* placement = editModel->findPlacement (boxPlacementIds[m]);
        const auto* clip = editModel->findNoteModel (boxClipIds[m]);
        // The last note of a clip has no following note to merge with.
        if (placement == nullptr || clip == nullptr || boxNoteIndices[m] + 1 >= clip->getNoteCount())
            return;

        const auto merged = clip->previewMergedNote (boxNoteIndices[m]);
        const auto frames = limitToPlacement (merged, *placement);
        const auto box = getNoteBox (boxPlacementIds[m], merged, nullptr, frames, false);
        // Passing -1 for both edges lets the outline take them from the frames.
        paintPreviewOutline (g, buildNoteOutline (boxPlacementIds[m], *clip, frames, box, -1.0f, -1.0f));
        return;
    }

    const int c = hoveredColumnBoxIndex;
    if (! isBoxIndex (*this, c) || ! (pointerInNoteBox || nearPitchCurve))
        return;

    const auto* placement = editModel->findPlacement (boxPlacementIds[(size_t) c]);
    const auto* clip = editModel->findNoteModel (boxClipIds[(size_t) c]);
    const int noteIndex = boxNoteIndices[(size_t) c];
    if (placement == nullptr || clip == nullptr || noteIndex < 0 || noteIndex >= clip->getNoteCount())
        return;

    // A split on the note's edge would change nothing; it is not offered.
    const auto x = (float) lastMousePosition.x;
    // The preview follows the current pointer, while the release splits at the place where the
    // button went down.
    const int frame = placement->timeToNearestFrame (x / pixelsPerSecond);
    const auto& note = clip->notes[(size_t) noteIndex];
    if (frame <= note.start || frame >= note.end)
        return;

    const auto [first, second] = clip->previewSplitNotes (noteIndex, frame);
    const auto firstFrames = limitToPlacement (first, *placement), secondFrames = limitToPlacement (second, *placement);
    const auto firstBox = getNoteBox (boxPlacementIds[(size_t) c], first, nullptr, firstFrames, false);
    const auto secondBox = getNoteBox (boxPlacementIds[(size_t) c], second, nullptr, secondFrames, false);
    // The pointer's x is a whole number, so half a pixel less centres the split line on a pixel
    // column. Both outlines meet on this x.
    const float xs = x - 0.5f;

    paintPreviewOutline (g, buildNoteOutline (boxPlacementIds[(size_t) c], *clip, firstFrames, firstBox, -1.0f, xs));
    paintPreviewOutline (g, buildNoteOutline (boxPlacementIds[(size_t) c], *clip, secondFrames, secondBox, xs, -1.0f));

    g.setColour (juce::Colour (pc::notesSplitLineColour));
    // The line spans both halves, from the higher top to the lower bottom, since the split may
    // give them different pitches.
    g.drawLine (xs, (float) std::min (firstBox.getY(), secondBox.getY()) - reach, xs,
                (float) std::max (firstBox.getBottom(), secondBox.getBottom()) + reach, 1.0f);
}

//==============================================================================
juce::Path TrackPanel::buildNoteOutline (int placementId, const NoteModel& model, std::pair<int, int> frames,
                                         juce::Rectangle<int> box, float leftX, float rightX) const
{
    const auto* placement = editModel->findPlacement (placementId);
    if (placement == nullptr)
        return {};

    // Frames are held to the model's data, with the end exclusive: -5 to 120 in a model of 100
    // frames becomes 0 to 100. An empty or reversed range ends here, so at least one sample exists
    // further down.
    const int s = std::max (0, frames.first);
    const int e = std::min (frames.second, model.getFrameCount());
    if (e <= s)
        return {};

    std::vector<float> samples;
    samples.reserve ((size_t) (e - s));
    for (int f = s; f < e; ++f)
    {
        const auto i = (size_t) f;
        // Missing loudness counts as silence and missing mute gain as full volume. The pad is
        // added after the gain, so a muted frame keeps it undiminished.
        const float level = i < model.loudness.size() ? model.loudness[i] : 0.0f;
        const float gain = i < model.muteGain.size() ? model.muteGain[i] : 1.0f;
        samples.push_back (level * gain + pc::noteOutlineLevelPad);
    }

    // Soften the ends with the flanks of the shading window's peak.
    const auto n = samples.size();
    const auto& w = noteShadingWindow;
    // Index 28 is the highest one read, hence the size test. The first sample takes entry 20 and
    // the fifth entry 24; from the end, the last takes 28 and the fifth from last 24. With exactly
    // 8 samples, samples 3 and 4 are scaled from both sides.
    if (n >= 8 && w.size() > 28)
        for (size_t l = 0; l < 5; ++l)
        {
            samples[l] *= w[20 + l];
            samples[n - 1 - l] *= w[28 - l];
        }

    const float yc = (float) (box.getY() + box.getHeight() / 2);
    const float a = noteAmplitudeScale;
    const auto xOf = [&] (int frame) { return placement->frameToTime (frame) * pixelsPerSecond; };
    // A negative leftX means that no edge was given, and the first frame's position is used.
    const float xl = leftX >= 0.0f ? leftX : xOf (s);
    const auto xAt = [&] (size_t l, bool top)
    {
        // Only the last sample is moved to a given right edge; the others stay at their frames.
        if (l == n - 1 && rightX >= 0.0f)
            return rightX;
        const float x = xOf (s + (int) l);
        // The upper edge is held at xl on its way back, so that it does not run past the left edge
        // of a split.
        return top ? std::max (xl, x) : x;
    };

    juce::Path outline;
    // The path runs along the lower edge from left to right, then back along the upper edge,
    // mirrored about the centre line. It starts at sample 0, so the first loop begins with 1.
    outline.startNewSubPath (xl, yc + a * samples[0]);
    for (size_t l = 1; l < n; ++l)
        outline.lineTo (xAt (l, false), yc + a * samples[l]);
    // Counts down with an unsigned index: the test comes before the decrement, so 3 samples give
    // 2, 1, 0 and the loop then stops.
    for (size_t l = n; l-- > 0;)
        outline.lineTo (xAt (l, true), yc - a * samples[l]);
    outline.lineTo (xl, yc - a * samples[0]);
    outline.lineTo (xl, yc + a * samples[0]);
    outline.closeSubPath();
    return outline;
}

} // namespace kaloret
