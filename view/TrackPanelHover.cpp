/*
 * Tracks what lies under the pointer and turns it into preview ranges. mouseMove finds a note box
 * for the current edit mode, lays out its handles around hoverArea and then tests the pointer
 * against handleRects, so the handle test must follow the layout. The preview methods read the
 * hovered note, the selection or the last pointer position, settle on boxes and frames within one
 * placement, and pass them to the document either as a new preview or as a changed range for the
 * present one.
 */
#include "view/TrackPanel.h"

#include "model/ClipPlacement.h"
#include "model/EditModel.h"
#include "model/NoteModel.h"
#include "view/HandleDrag.h"
#include "view/MainComponent.h"
#include "view/NoteRangeQueries.h"
#include "view/ViewConstants.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kaloret
{

namespace vc = viewconstants;

namespace
{
    // The first limit is in pixels and the second in curve frames: only frames close to the
    // pointer in time are measured, and their points must also be close on screen.
    constexpr float nearCurveDistance = 8.0f;
    constexpr int nearCurveFrames = 8;
    constexpr int mergeReach = 10;
    constexpr int harmonyTimelineHeight = 15;

    // Returns null when the box index is out of bounds, the clip is gone or the note index is too
    // high. The pointer leads into the clip's note list, so don't keep it across a change to the
    // notes.
    const Note* findBoxNote (const TrackPanel& panel, int box)
    {
        if (box < 0 || box >= (int) panel.noteBoxes.size())
            return nullptr;
        const auto* clip = panel.editModel->findNoteModel (panel.boxClipIds[(size_t) box]);
        const auto n = (size_t) panel.boxNoteIndices[(size_t) box];
        return clip != nullptr && n < clip->notes.size() ? &clip->notes[n] : nullptr;
    }

    bool isNearPitchCurve (const TrackPanel& panel, juce::Point<int> position)
    {
        const float t = (float) position.x / panel.pixelsPerSecond;
        const auto* placement = panel.editModel->findPlacement (panel.editModel->getPlacementAtTime (t));
        const auto* clip = placement != nullptr ? panel.editModel->findNoteModel (placement->clipId) : nullptr;
        if (clip == nullptr || clip->pitch.empty())
            return false;

        const int frame = placement->timeToNearestFrame (t);
        const int last = (int) clip->pitch.size() - 1;
        float nearest = std::numeric_limits<float>::max();
        // Both ends are clamped to the curve. If no frame is left, the distance keeps its huge
        // starting value and the answer is false.
        for (int f = std::max (0, frame - nearCurveFrames); f <= std::min (frame + nearCurveFrames, last); ++f)
        {
            const float x = placement->frameToTime (f) * panel.pixelsPerSecond;
            // Screen y grows downwards, and the lowest pitch sits half a semitone above the bottom
            // edge. With a height of 500, a lowest pitch of 40 and 10 pixels per semitone, pitch
            // 45 lies at 500 - 5.5 * 10 = 445.
            const float y = (float) panel.getHeight() - (clip->pitch[(size_t) f] - (float) panel.minPitch + 0.5f) * panel.pixelsPerSemitone;
            nearest = std::min (nearest, std::hypot (x - (float) position.x, y - (float) position.y));
        }
        return nearest < nearCurveDistance;
    }
} // namespace

//==============================================================================
bool TrackPanel::isInputLocked() const
{
    // One of these conditions is enough to stop hover handling. The recording callback may be
    // unset, so it is tested before it is called.
    return viewDragKeyHeld || viewDragActive || correctionPanelVisible || document->bypassed.load()
        || (isRecordingTransfer && isRecordingTransfer());
}

int TrackPanel::findNoteBoxAt (juce::Point<int> position) const
{
    // The hovered note keeps the pointer while it stays in its hover area or just below it, even
    // over a neighbouring box. Without this, moving towards a handle or button could jump to
    // another note. It relies on hoverArea having been updated for hoveredNote.
    if (hoveredNote >= 0 && hoveredNote < (int) noteBoxes.size())
    {
        const auto& area = hoverArea;
        if (area.getX() <= position.x && position.x < area.getRight() && area.getY() <= position.y
            && position.y < area.getBottom() + vc::hoverAreaReachBelow)
            return hoveredNote;
    }
    return findNoteBoxInZone (position);
}

// Looks at boxes alone, each extended above and below, with no preference for the current note.
// The right and bottom edges are exclusive and the lowest visible index wins.
int TrackPanel::findNoteBoxInZone (juce::Point<int> position) const
{
    for (size_t i = 0; i < noteBoxes.size(); ++i)
    {
        if (boxHiddenBits[i])
            continue;
        const auto& box = noteBoxes[i];
        if (box.getX() <= position.x && position.x < box.getX() + std::max (0, box.getWidth())
            && box.getY() - vc::noteZoneAbove <= position.y && position.y < box.getBottom() + vc::noteZoneBelow)
            return (int) i;
    }
    return -1;
}

void TrackPanel::updateHoveredHandle (juce::Point<float> position)
{
    int code = -1;
    for (size_t i = 0; i < handleRects.size(); ++i)
    {
        const auto& r = handleRects[i];
        if (r.getX() <= position.x && position.x < r.getRight() && r.getY() <= position.y && position.y < r.getBottom())
        {
            // Takes off the empty slot that layoutNoteHandles puts first, so index 1 is code 0.
            code = (int) i - 1;
            break;
        }
    }

    // Leaving early while the handle stays the same means that the timers below start once on
    // entry instead of restarting with each mouse move.
    if (code == hoveredHandle)
        return;

    hoveredHandle = code;
    // The two buttons act after a delay, by timer. Moving to any other code clears the highlighted
    // range.
    if (code == HandleDrag::cycleButton)
        startTimer (vc::autoCycleHoverTimerId, vc::buttonHoverMs);
    else if (code == HandleDrag::previewButton)
    {
        // No hover timer is started while a preview is already active.
        if (! document->previewActive.load())
            startTimer (vc::previewHoverTimerId, vc::buttonHoverMs);
    }
    else
        hoverRange = { -1.0f, -1.0f };

    // The level handle of a note outside the selection acts on that note alone, so the
    // selection goes; the temporary note's handle leaves it alone.
    if (code == HandleDrag::level && ! (editMode == 3 && temporaryNoteActive) && hoveredNote >= 0
        && selectedNotes.getNumSelected() > 0 && ! selectedNotes.isSelected (hoveredNote))
        selectedNotes.deselectAll();

    setTooltip (HandleDrag::tooltipFor (code, sibilantsEditing != shiftHeld));
    // The value label is filled when the pointer enters the fine pitch handle, provided the note
    // can still be found.
    if (code == HandleDrag::finePitch)
        if (const auto* note = findBoxNote (*this, hoveredNote))
            setCentOffsetLabel (*note);
    repaint();
}

// Hover handling for modes that show only the buttons. With zoneOnly the note's claim on its hover
// area is ignored, so the box under the pointer wins at once.
void TrackPanel::updateHoveredNote (juce::Point<int> position, bool zoneOnly)
{
    const int index = zoneOnly ? findNoteBoxInZone (position) : findNoteBoxAt (position);
    if (index != hoveredNote)
    {
        hoveredNote = index;
        // The old rectangles belong to the previous note and must go even when no new note is
        // hovered.
        handleRects.clear();
        if (index >= 0)
        {
            updateHoverArea();
            layoutNoteHandles (true);
        }
        repaint();
    }

    if (hoveredNote < 0)
        pointerInNoteBox = false;
    else
    {
        // Runs after the layout above, so a newly hovered note is tested against its own
        // rectangles.
        updateHoveredHandle (position.toFloat());
        pointerInNoteBox = noteBoxes[(size_t) hoveredNote].contains (position);
    }
}

void TrackPanel::setCentOffsetLabel (const Note& note)
{
    valueLabel = HandleDrag::centLabel (note.pitch);
}

void TrackPanel::setShiftHeld (bool held)
{
    shiftHeld = held;
    repaint();
}

//==============================================================================
void TrackPanel::mouseMove (const juce::MouseEvent& event)
{
    const auto position = event.getPosition();
    // Stored before the lock check, so ranges computed from the pointer position use the latest
    // one even while input is locked.
    lastMousePosition = position;
    if (isInputLocked())
        return;

    switch (editMode)
    {
        // Mode 0 lays out the full set of handles, while updateHoveredNote uses the compact
        // layout.
        case 0:
        {
            const int index = findNoteBoxAt (position);
            if (index != hoveredNote)
            {
                hoveredNote = index;
                handleRects.clear();
                if (index >= 0)
                {
                    updateHoverArea();
                    layoutNoteHandles (false);
                }
                repaint();
            }

            if (hoveredNote < 0)
            {
                hoveredHandle = -1;
                pointerInNoteBox = false;
                setTooltip ({});
                clearHighlightRange();
            }
            else
            {
                updateHoveredHandle (event.position);
                pointerInNoteBox = noteBoxes[(size_t) hoveredNote].contains (position);
            }
            break;
        }

        case 1:
        {
            hoveredBoundary = -1;
            // A boundary takes precedence over a note, but not over a handle the pointer was
            // already on. The first unmasked boundary within reach wins, and negative times are
            // skipped.
            if (hoveredHandle < 0)
                for (size_t i = 0; i < boundaryTimes.size(); ++i)
                    if (! boundaryMaskedBits[i] && boundaryTimes[i] >= 0.0f
                        && std::abs ((float) position.x - boundaryTimes[i] * pixelsPerSecond) < (float) vc::boundaryReach)
                    {
                        hoveredBoundary = (int) i;
                        break;
                    }

            setMouseCursor (hoveredBoundary >= 0 ? juce::MouseCursor::LeftRightResizeCursor : juce::MouseCursor::NormalCursor);
            if (hoveredBoundary < 0)
            {
                updateHoveredNote (position, false);
                hoveredNote = findNoteBoxAt (position);
                if (hoveredNote < 0)
                    clearHighlightRange();
                else
                    pointerInNoteBox = noteBoxes[(size_t) hoveredNote].contains (position);
            }
            else
            {
                // With a boundary hovered, all note and handle hover state is dropped so that the
                // two are never hovered together.
                hoveredHandle = -1;
                handleRects.clear();
                hoveredNote = hoveredColumnBoxIndex = -1;
                pointerInNoteBox = false;
            }
            repaint();
            break;
        }

        case 2:
            hoverPitchDrawingMode (position);
            break;

        case 3:
            hoverTemporaryNoteMode (event);
            break;

        case 4:
        {
            // The note is found by its zone only, while the column index below ignores the height
            // and can be set with no note hovered.
            updateHoveredNote (position, true);
            hoveredColumnBoxIndex = findNoteBoxAtX (position.x);
            nearPitchCurve = isNearPitchCurve (*this, position);

            mergeCandidate = -1;
            if (hoveredHandle < 0)
            {
                // A merge needs a following box, so the last one is never a candidate.
                for (size_t i = 0; i + 1 < noteBoxes.size(); ++i)
                {
                    if (boxHiddenBits[i])
                        continue;
                    const auto& box = noteBoxes[i];
                    if (std::abs (box.getRight() - position.x) >= mergeReach)
                        continue;

                    const auto& next = noteBoxes[i + 1];
                    // The pointer must be within the height of both boxes plus half a semitone.
                    // With boxes at 100 and 130, both 10 high, and a reach of 5, the zone runs
                    // from 95 to 145.
                    const float reach = pixelsPerSemitone / 2.0f;
                    const bool nextLower = next.getY() > box.getY();
                    const float from = nextLower ? (float) box.getY() - reach : (float) next.getY() - reach;
                    const float to = nextLower ? (float) (next.getY() + box.getHeight()) + reach
                                               : (float) (box.getY() + next.getHeight()) + reach;
                    const auto* clip = editModel->findNoteModel (boxClipIds[i]);
                    // The last note of a clip has no partner: the next box then belongs to
                    // something else.
                    const bool lastOfClip = clip == nullptr || boxNoteIndices[i] + 1 >= (int) clip->notes.size();
                    if ((float) position.y >= from && (float) position.y <= to && ! lastOfClip)
                        mergeCandidate = (int) i;
                    // The search ends at the first visible right edge within reach, even if it
                    // yields no candidate.
                    break;
                }
                clearHighlightRange();
            }

            // Merging is named first when both actions would fit the position.
            setTooltip (mergeCandidate >= 0 ? "Merge Notes" : (pointerInNoteBox || nearPitchCurve) ? "Split Note" : "");
            repaint();
            break;
        }

        case 6:
            // Adding the panel's own y gives the position in the parent, so the strip is measured
            // from the parent's top.
            setTooltip (position.y + getY() < harmonyTimelineHeight ? "Harmony Timeline" : "");
            hoverTime = (float) position.x / pixelsPerSecond;
            repaint();
            break;

        default:
            break;
    }
}

//==============================================================================
PreviewRange TrackPanel::getPreviewRange (bool withFallback) const
{
    if (editMode == 2)
        return getDrawingPreviewRange();
    if (editMode == 3)
        return getTemporaryNotePreviewRange();
    if (editMode != 0 && editMode != 1 && editMode != 4)
        return {};

    const int count = (int) noteBoxes.size();
    // The hovered note leads. With the fallback allowed, the lowest selected box comes next, then
    // the box where the last preview started.
    int reference = hoveredNote;
    if (reference < 0 && withFallback)
    {
        if (selectedNotes.getNumSelected() > 0)
        {
            for (const int box : selectedNotes)
                if (box >= 0 && box < count && (reference < 0 || box < reference))
                    reference = box;
        }
        else if (previewStartBox >= 0 && previewStartBox < count)
            reference = previewStartBox;
    }
    if (reference < 0 || reference >= count)
        return {};

    std::set<int> boxes { reference };
    // The selection joins in when the hovered note is part of it, or when the fallback is used
    // without a hover. Boxes of another clip or placement are left out because a range carries a
    // single placement id.
    if ((hoveredNote >= 0 && selectedNotes.isSelected (hoveredNote)) || (withFallback && hoveredNote < 0))
        for (const int box : selectedNotes)
            if (box >= 0 && box < count && boxClipIds[(size_t) box] == boxClipIds[(size_t) reference]
                && boxPlacementIds[(size_t) box] == boxPlacementIds[(size_t) reference])
                boxes.insert (box);

    // The set is sorted, so its ends are the outer boxes. With 5 as the reference and 3, 5 and 9
    // selected, 9 in another placement, the range runs from 3 to 5 and includes an unselected 4.
    const int first = *boxes.begin(), last = *boxes.rbegin();
    return { first, last, boxFrameRanges[(size_t) first].first, boxFrameRanges[(size_t) last].second,
             boxPlacementIds[(size_t) reference] };
}

PreviewRange TrackPanel::getPreviewRangeAtMouse() const
{
    if (lastMousePosition.x < 0)
        return {};

    const float t = (float) lastMousePosition.x / pixelsPerSecond;
    const int placementId = editModel->getPlacementAtTime (t);
    const auto* placement = editModel->findPlacement (placementId);
    if (placement == nullptr)
        return {};

    const int frame = placement->timeToNearestFrame (t);
    // The box is looked up at the pixel of the rounded frame, so box and frame agree even if the
    // pointer lies slightly beside it. Start and end are the same frame, which leaves the widening
    // to extendPreviewRange.
    const int box = findNoteBoxAtX ((int) std::lround (placement->frameToTime (frame) * pixelsPerSecond));
    if (box < 0)
        return {};
    return { box, box, frame, frame, placementId };
}

void TrackPanel::startPreview (int firstBox, int lastBox, int startFrame, int endFrame, int placementId, bool updateOnly,
                               bool immediate)
{
    // Passing false selects the editing preview mode from the settings. The boxes stored below are
    // the extended ones, not those passed in.
    const auto range = extendPreviewRange (firstBox, lastBox, startFrame, endFrame, placementId, false);
    previewPlacementId = placementId;
    previewFirstBox = range.firstBox;
    previewLastBox = range.lastBox;

    // An update changes only the range. Neither the cursor is reset nor a preview scheduled, so
    // immediate has no effect here.
    if (updateOnly)
    {
        document->setPreviewRange (range.startFrame, range.endFrame, true);
        return;
    }

    previewCursorTime = -1.0f;
    document->schedulePreview (placementId, range.startFrame, range.startFrame, range.endFrame, immediate, true, false);
}

void TrackPanel::previewFromPosition (float x, bool updateOnly)
{
    // An update ignores x and works from the preview's own cursor and placement, so moving the
    // pointer doesn't shift it.
    const float t = updateOnly ? previewCursorTime : x / pixelsPerSecond;
    const int placementId = updateOnly ? previewPlacementId : editModel->getPlacementAtTime (t);
    const auto* placement = editModel->findPlacement (placementId);
    const auto* clip = placement != nullptr ? editModel->findNoteModel (placement->clipId) : nullptr;
    if (clip == nullptr)
        return;

    // A bypassed preview plays the unedited voice, whose frames sit on the plain hop grid.
    const bool bypassed = document->bypassed.load();
    const auto frameAt = [placement, bypassed] (float time)
    {
        return bypassed ? std::max (0, placement->timeToFrameIndex (time)) : placement->timeToNearestFrame (time);
    };
    const int playFrame = frameAt (t);
    int startFrame = playFrame;
    // For a host track document, a bypassed preview runs to the end of the host region, otherwise
    // to the end of the placement.
    int endFrame = bypassed && editModel->isHostTrackDocument() ? frameAt ((float) placement->hostEnd)
                                                                 : placement->getEndFrame();
    bool loop = false;
    // The cycle applies only to a start before its end. With a cycle from 2 to 4 seconds in a
    // placement ending at 10, pressing at 3 plays from 2 and loops at 4, while pressing at 5 plays
    // from 5 to the end. A placement that ends inside the cycle keeps its own end.
    if (document->cycleEnabled && t < document->cycleEnd)
    {
        startFrame = frameAt (document->cycleStart);
        if (placement->end > document->cycleEnd)
            endFrame = frameAt (document->cycleEnd);
        loop = true;
    }

    const auto notes = findTimeRangeIndices (*clip, startFrame, endFrame);
    if (const auto found = placementBoxIndices.find (placementId); found != placementBoxIndices.end())
    {
        const auto& boxes = found->second;
        // Note indices of the clip are used as positions in the placement's box list. An index
        // outside the list gives -1, no box.
        previewFirstBox = notes.first >= 0 && notes.first < (int) boxes.size() ? boxes[(size_t) notes.first] : -1;
        previewLastBox = notes.second >= 0 && notes.second < (int) boxes.size() ? boxes[(size_t) notes.second] : -1;
    }
    previewPlacementId = placementId;

    if (updateOnly)
        document->setPreviewRange (startFrame, endFrame, true);
    else
        document->schedulePreview (placementId, loop ? startFrame : playFrame, startFrame, endFrame, true, loop, true);
}

} // namespace kaloret
