/*
 * Computes the pixel box of each shown note and the times of the boundaries between notes, and
 * keeps them in parallel arrays. rebuildNoteBoxes fills all arrays from the placements of the edit
 * model, one row for each note a placement shows. updateItemGeometry later refreshes single rows
 * in place without changing their order. Both take their boxes from getNoteBox, and index maps per
 * placement lead from a note to its row and its end boundary.
 */
#include "view/TrackPanel.h"

#include "model/ClipPlacement.h"
#include "model/EditModel.h"
#include "model/NoteModel.h"
#include "view/CanvasCoordinates.h"
#include "view/ViewConstants.h"

#include <algorithm>
#include <cmath>

namespace kaloret
{

namespace vc = viewconstants;

namespace
{
    /** The note's frames a placement shows: [max(start, first shown), min(end, last shown)). */
    std::pair<int, int> clipToPlacement (const Note& note, const ClipPlacement& placement)
    {
        return { std::max (note.start, placement.startFrame), std::min (note.end, placement.getEndFrame()) };
    }

    bool overlapsShownFrames (const Note& note, const ClipPlacement& placement)
    {
        // Both ranges exclude their end: with frames 100 to 200 shown, a note from 50 to 100 is
        // left out and one from 50 to 101 is kept.
        return note.start < placement.getEndFrame() && note.end > placement.startFrame;
    }

    /** True when the note's frames meet a range another placement covers. */
    bool isCovered (const Note& note, const ClipPlacement& placement)
    {
        // The second frame of a range still counts as covered: a note starting at 200 meets the
        // range 100 to 200.
        for (const auto& range : placement.coveredFrames)
            if (note.start <= range.second && range.first < note.end)
                return true;
        return false;
    }

    /** The end boundary's time: that of the note's end frame, -1 when the placement cuts it. */
    float endBoundaryTime (const Note& note, const ClipPlacement& placement)
    {
        return note.end > placement.getEndFrame() ? -1.0f : placement.frameToTime (note.end);
    }

    /** A pixel position as an int: values a damaged project gives (not finite, or beyond
        any screen) end at the edge of the int range instead of overflowing it. */
    int toPixel (double value)
    {
        constexpr double limit = 1 << 30;
        // NaN and infinity give 0; other values are limited before the cast, because converting a
        // double beyond the int range is undefined.
        return std::isfinite (value) ? (int) std::round (juce::jlimit (-limit, limit, value)) : 0;
    }
} // namespace

// Returns the box in panel pixels, or an empty one if the placement or its note model is missing.
// A null model means the panel's own, and a negative frames.first means the whole note. With
// unedited set, times come from the frame grid and levels from the analysed loudness, without mute
// gain.
juce::Rectangle<int> TrackPanel::getNoteBox (int placementId, const Note& note, const EditModel* model,
                                             std::pair<int, int> frames, bool unedited) const
{
    if (model == nullptr)
        model = editModel;

    const auto* placement = model->findPlacement (placementId);
    const auto* clip = placement != nullptr ? model->findNoteModel (placement->clipId) : nullptr;
    if (clip == nullptr)
        return {};

    const int first = frames.first >= 0 ? frames.first : note.start;
    const int last = frames.first >= 0 ? frames.second : note.end;
    const auto timeOf = [placement, unedited] (int frame) {
        return unedited ? placement->frameGridTime (frame) : (double) placement->frameToTime (frame);
    };

    // Keeps at least one pixel, so that a very short note or a strong zoom out still leaves a box.
    const double width = std::max (1.0, (timeOf (last) - timeOf (first)) * pixelsPerSecond);

    const auto& level = unedited ? clip->analysedLoudness : clip->loudness;
    // The search starts at the pad and the pad is added once more below, so a silent note gets the
    // height of twice the pad rather than none.
    float loudest = vc::noteBoxAmplitudePad;
    for (int f = std::max (first, 0); f < last; ++f)
    {
        const auto i = (size_t) f;
        // Frames past the end of the loudness data are ignored; a frame without a mute gain counts
        // as 1.
        if (i >= level.size())
            break;
        const float gain = unedited || i >= clip->muteGain.size() ? 1.0f : clip->muteGain[i];
        loudest = std::max (loudest, level[i] * gain);
    }

    const double height = std::max (1.0, std::ceil (2.0 * (double) (loudest + vc::noteBoxAmplitudePad) * noteAmplitudeScale) + 1.0);
    // The box is centred on the pitch, so its top lies half the height above that line.
    const double centre = CanvasCoordinates::pitchToY (note.pitch, pixelsPerSemitone, getHeight());
    return { toPixel (timeOf (first) * pixelsPerSecond), toPixel (centre - height / 2.0), toPixel (width), toPixel (height) };
}

// Row numbers change here, so a box index from before a rebuild may name another note. Suppose the
// first placement has three notes and hides the first: its boxes are 0 and 1, its boundaries 0 for
// the start and 1 and 2 for the note ends, and its maps hold -1, 0, 1 and -1, 1, 2.
void TrackPanel::rebuildNoteBoxes()
{
    noteBoxes.clear();
    boxClipIds.clear();
    boxNoteIndices.clear();
    boxPlacementIds.clear();
    boxFrameRanges.clear();
    boxHiddenBits.clear();
    placementBoxIndices.clear();
    boundaryTimes.clear();
    boundaryClipIds.clear();
    boundaryNoteIndices.clear();
    boundaryPlacementIds.clear();
    boundaryBoxBefore.clear();
    boundaryMaskedBits.clear();
    placementBoundaryIndices.clear();

    for (const auto& [placementId, placement] : editModel->placements)
    {
        // A placement whose clip has no note model yet shows no notes; the processing threads
        // read the model map, so it is never added to here.
        const auto* clip = editModel->findNoteModel (placement->clipId);
        if (clip == nullptr)
            continue;

        // Each placement opens with a boundary for its start, which belongs to no note and no box
        // and so holds -1 for both.
        const auto startBoundary = boundaryTimes.size();
        boundaryTimes.push_back (placement->start + placement->getScaledOffset());
        boundaryClipIds.push_back (placement->clipId);
        boundaryNoteIndices.push_back (-1);
        boundaryPlacementIds.push_back (placementId);
        boundaryBoxBefore.push_back (-1);
        boundaryMaskedBits.push_back (false);

        auto& boxIndices = placementBoxIndices[placementId];
        auto& boundaryIndices = placementBoundaryIndices[placementId];
        // One entry for each note of the clip, with -1 left in place for notes the placement does
        // not show.
        boxIndices.assign (clip->notes.size(), -1);
        boundaryIndices.assign (clip->notes.size(), -1);
        bool firstNote = true;

        for (size_t n = 0; n < clip->notes.size(); ++n)
        {
            const auto& note = clip->notes[n];
            if (! overlapsShownFrames (note, *placement))
                continue;

            // Taken before the push, so it is the index the new box will have. All box arrays must
            // grow together to keep rows aligned.
            const int row = (int) noteBoxes.size();
            const bool covered = isCovered (note, *placement);
            noteBoxes.push_back (getNoteBox (placementId, note, editModel));
            boxClipIds.push_back (placement->clipId);
            boxNoteIndices.push_back ((int) n);
            boxPlacementIds.push_back (placementId);
            boxFrameRanges.push_back (clipToPlacement (note, *placement));
            boxHiddenBits.push_back (covered);
            boxIndices[n] = row;

            // The start boundary takes its masked bit from the first note shown, which is not
            // known until the loop reaches it.
            if (firstNote)
                boundaryMaskedBits[startBoundary] = covered;
            firstNote = false;

            boundaryIndices[n] = (int) boundaryTimes.size();
            boundaryTimes.push_back (endBoundaryTime (note, *placement));
            boundaryClipIds.push_back (placement->clipId);
            boundaryNoteIndices.push_back ((int) n);
            boundaryPlacementIds.push_back (placementId);
            boundaryBoxBefore.push_back (row);
            boundaryMaskedBits.push_back (covered);
        }
    }

    // A rebuild can leave fewer boxes, and a stale index would point past the end.
    if (hoveredNote >= (int) noteBoxes.size())
        hoveredNote = -1;
    if (editMode == 3 && temporaryNoteActive)
        updateTemporaryNoteBox();
    else if (hoveredNote >= 0)
    {
        updateHoverArea();
        layoutNoteHandles (false);
    }

    sendViewChanged();
}

// Refreshes the note in all rows that show it, since several placements can share one clip and an
// edit then changes each of them. Covered bits and start boundaries stay as the last rebuild set
// them.
void TrackPanel::updateItemGeometry (int boxIndex)
{
    if (boxIndex >= 0 && boxIndex < (int) noteBoxes.size())
    {
        const int clipId = boxClipIds[(size_t) boxIndex];
        const int noteIndex = boxNoteIndices[(size_t) boxIndex];
        const auto* clip = editModel->findNoteModel (clipId);

        for (size_t row = 0; clip != nullptr && row < noteBoxes.size(); ++row)
        {
            if (boxClipIds[row] != clipId || boxNoteIndices[row] != noteIndex || noteIndex >= (int) clip->notes.size())
                continue;

            const int placementId = boxPlacementIds[row];
            const auto* placement = editModel->findPlacement (placementId);
            if (placement == nullptr)
                continue;

            const auto& note = clip->notes[(size_t) noteIndex];
            noteBoxes[row] = getNoteBox (placementId, note, editModel);
            boxFrameRanges[row] = clipToPlacement (note, *placement);

            // The start boundary has no entry in this map; a note the placement did not show at
            // the last rebuild has -1 and is passed over.
            const auto found = placementBoundaryIndices.find (placementId);
            if (found != placementBoundaryIndices.end() && noteIndex < (int) found->second.size())
                if (const int boundary = found->second[(size_t) noteIndex]; boundary >= 0)
                    boundaryTimes[(size_t) boundary] = endBoundaryTime (note, *placement);
        }
    }

    // Handles are laid out again even when boxIndex is out of range, because they follow the
    // hovered note and not the updated one.
    handleRects.clear();
    if (hoveredNote >= 0 && hoveredNote < (int) noteBoxes.size())
    {
        updateHoverArea();
        layoutNoteHandles (false);
    }
}

// Refreshes the listed boxes and, with sameClip, each box that shows the same clip as the given
// one. A box index outside the arrays skips that second part.
void TrackPanel::updateGeometryOfItems (const std::set<int>& boxIds, int box, bool sameClip)
{
    for (const int id : boxIds)
        updateItemGeometry (id);

    if (sameClip && box >= 0 && box < (int) boxClipIds.size())
        for (size_t row = 0; row < boxClipIds.size(); ++row)
            if (boxClipIds[row] == boxClipIds[(size_t) box])
                updateItemGeometry ((int) row);
}

} // namespace kaloret
