// The Temporary Note tool: a drag marks a span of the current placement as the temporary
// note, whose handles then edit it like a note.

#include "view/TrackPanel.h"

#include "model/ClipPlacement.h"
#include "model/EditModel.h"
#include "model/NoteModel.h"
#include "model/SelectionCommands.h"
#include "view/HandleDrag.h"
#include "view/HandleValueEdit.h"
#include "view/MainComponent.h"
#include "view/ViewConstants.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace kaloret
{

namespace vc = viewconstants;

namespace
{
    /** A stretch of canvas pixels [left, right). */
    struct PixelSpan
    {
        float left = 0.0f, right = 0.0f;
    };

    /** The pixels another clip covers in a placement, each from its first covered frame to
        the first free frame after it. */
    std::vector<PixelSpan> coveredPixels (const ClipPlacement& placement, float pixelsPerSecond)
    {
        std::vector<PixelSpan> spans;
        // Covered pairs include both ends, so (10, 14) reaches to the time of frame 15.
        for (const auto& [a, b] : placement.coveredFrames)
            spans.push_back ({ placement.frameToTime (a) * pixelsPerSecond, placement.frameToTime (b + 1) * pixelsPerSecond });
        return spans;
    }

    /** The span from the press to the pointer, kept inside [start, end) and out of the
        covered spans: the moving edge stops at the first one in its way. None when the press
        itself lies in a covered span. */
    std::optional<std::pair<int, int>> limitSpan (float pressX, float x, float start, float end,
                                                  const std::vector<PixelSpan>& covered)
    {
        for (const auto& span : covered)
            if (span.left <= pressX && pressX < span.right)
                return std::nullopt;

        // Order the two ends whichever way the drag runs, then clamp them to the placement.
        float left = std::max (start, std::min (pressX, x));
        float right = std::min (end, std::max (pressX, x));
        for (const auto& span : covered)
        {
            // Dragging right from 100 to 300 with [200, 250) covered gives 100 to 200. Each pass
            // only narrows the span, so the covered span nearest the press wins whatever the list
            // order.
            if (x >= pressX && span.left >= pressX && span.left < right)
                right = span.left;
            // The mirror case: dragging left from 300 to 100 with [150, 200) covered gives 200 to
            // 300.
            if (x < pressX && span.right <= pressX && span.right > left)
                left = span.right;
        }
        const auto l = (int) std::lround (left);
        // The right end never falls below the left, so a span with no room comes out empty rather
        // than reversed.
        return std::make_pair (l, std::max (l, (int) std::lround (right)));
    }

    /** The frames [start, end) with the covered frames at either end cut off. */
    std::pair<int, int> trimCoveredEnds (const ClipPlacement& placement, int start, int end)
    {
        // With (10, 14) covered, a start of 12 moves to 15, while an end of 12, whose last frame
        // is 11, moves back to 10. Covered frames in the middle stay in the span.
        for (const auto& [a, b] : placement.coveredFrames)
        {
            if (a <= start && start <= b)
                start = b + 1;
            if (a <= end - 1 && end - 1 <= b)
                end = a;
        }
        // A span that is covered throughout becomes empty, which the caller tests for.
        return { start, std::max (start, end) };
    }

    float eventMillisecondsSincePress (const juce::MouseEvent& event)
    {
        return (float) (event.eventTime - event.mouseDownTime).inMilliseconds();
    }
} // namespace

//==============================================================================
void TrackPanel::hoverTemporaryNoteMode (const juce::MouseEvent& event)
{
    const auto position = event.getPosition();
    hoveredNote = findNoteBoxAt (position);
    if (temporaryNoteActive)
    {
        updateHoveredHandle (event.position);
        // The cent label speaks of the temporary note, not of a note under it.
        const auto* placement = editModel->findPlacement (currentPlacement);
        if (const auto* clip = placement != nullptr ? editModel->findNoteModel (placement->clipId) : nullptr;
            clip != nullptr && hoveredHandle == HandleDrag::finePitch)
            setCentOffsetLabel (clip->tempNote);
    }
    else
    {
        hoveredHandle = -1;
        setTooltip ({});
        clearHighlightRange();
    }
    // Needs the exact pointer position inside the box as well as a found index; the index test
    // also guards the array access.
    pointerInNoteBox = hoveredNote >= 0 && noteBoxes[(size_t) hoveredNote].contains (position);
    repaint();
}

void TrackPanel::mouseDownInTemporaryNoteMode (const juce::MouseEvent& event)
{
    // A press on a handle works on the temporary note where it is; any other press may
    // start a new one in the placement under the pointer.
    if (temporaryNoteActive && hoveredHandle >= 0)
        return;

    // Pixels divided by pixels per second give the time: 300 px at 100 px per second is 3 s.
    currentPlacement = editModel->getPlacementAtTime (event.mouseDownPosition.x / pixelsPerSecond);
    validateCurrentClip();
}

// Either stretches the span for a new temporary note or, when the press was on a handle, applies
// that handle's change live. Nothing is recorded for undo until the release.
void TrackPanel::dragInTemporaryNoteMode (const juce::MouseEvent& event)
{
    const bool onHandle = temporaryNoteActive && hoveredHandle >= 0;
    if (event.mods.isRightButtonDown())
        return;

    const auto* placement = editModel->findPlacement (currentPlacement);
    auto* clip = placement != nullptr ? editModel->findNoteModel (placement->clipId) : nullptr;
    if (clip == nullptr)
        return;

    if (! onHandle)
    {
        autoScrollViewport (getX() + event.x, getY() + event.y);
        // Dropping the old note and its handles on the first drag event keeps the later events of
        // the gesture, and its release, on the path that makes a new note.
        temporaryNoteActive = false;
        handleRects.clear();
        hoveredHandle = -1;

        const double end = editModel->isHostTrackDocument() ? placement->hostEnd : placement->end;
        const auto span = limitSpan (pressPosition.x, event.position.x, (float) (placement->start * pixelsPerSecond),
                                     (float) (end * pixelsPerSecond), coveredPixels (*placement, pixelsPerSecond));
        // Without a span the pixel ends stay as they were, -1 after the previous release, and the
        // release then makes no note.
        if (span)
            std::tie (temporaryNoteLeft, temporaryNoteRight) = *span;
        return;
    }

    // The two buttons are not draggable, and movement within the start delay is ignored so that a
    // shaky click does not edit the note.
    if (hoveredHandle == HandleDrag::previewButton || hoveredHandle == HandleDrag::cycleButton || commandAtPress
        || eventMillisecondsSincePress (event) <= (float) vc::dragStartDelayMs)
        return;
    if (hoveredHandle == HandleDrag::body || hoveredHandle == HandleDrag::formants)
        autoScrollViewport (getX() + event.x, getY() + event.y);

    draggedHandle = hoveredHandle;
    draggedNote = -1;
    // Read before the value is applied, because the label needs the pitch from before this change.
    const float pitchBefore = clip->tempNote.pitch;
    // Shift inverts the snap setting and is read live, so it can change during the drag. The
    // sibilants choice below uses Shift as it was at the press and stays fixed for the gesture.
    const bool snapped = snapToSemitones != event.mods.isShiftDown();
    const bool sibilants = sibilantsEditing != shiftAtPress;
    // The value comes from the whole distance since the press, not from the last mouse move.
    const float value = HandleDrag::valueFor (draggedHandle, event.position.y - pressPosition.y, pixelsPerSemitone,
                                              (float) getHeight(), snapped);
    // Note index -1 stands for the clip's temporary note. The false argument marks a live change
    // that is not recorded.
    const bool applied = applyHandleValue (*editModel, draggedHandle, sibilants, { { clip->clipId, { -1 } } }, value, false,
                                           currentPlacement);

    valueLabel = HandleDrag::dragLabel (draggedHandle, value, snapped, pitchBefore, sibilants && ! applied);

    rebuildNoteBoxes();
    document->refreshAllEditors();

    if (draggedHandle == HandleDrag::finePitch || draggedHandle == HandleDrag::leftSlope
        || draggedHandle == HandleDrag::rightSlope || draggedHandle == HandleDrag::body)
    {
        // Listeners are told only when the rounded pitch changes: going from 60.4 to 60.6 moves
        // the row from 60 to 61 and sends one message, while 60.6 to 60.9 sends none.
        const int semitone = (int) std::lround (clip->tempNote.pitch);
        if (semitone != dragPitchRow)
        {
            dragPitchRow = semitone;
            noteChangeBroadcaster.sendChangeMessage();
        }
    }
}

// Finishes a handle edit, or turns the dragged span into a temporary note. A plain click away from
// the handles dismisses the note.
void TrackPanel::mouseUpInTemporaryNoteMode (const juce::MouseEvent& event)
{
    const auto* placement = editModel->findPlacement (currentPlacement);
    auto* clip = placement != nullptr ? editModel->findNoteModel (placement->clipId) : nullptr;
    const bool onHandle = temporaryNoteActive && hoveredHandle >= 0;
    const bool onButton = hoveredHandle == HandleDrag::previewButton || hoveredHandle == HandleDrag::cycleButton;

    if (onHandle && clip != nullptr)
    {
        const SelectionMap temporary { { clip->clipId, { -1 } } };
        const bool sibilants = sibilantsEditing != shiftAtPress;

        if (event.mods.isRightButtonDown())
        {
            // A right click acts only on the level handle, where it toggles mute; on the other
            // handles it does nothing.
            if (hoveredHandle == HandleDrag::level)
            {
                toggleMuteOfSelection (*editModel, temporary, currentPlacement);
                rebuildNoteBoxes();
                document->refreshAllEditors();
            }
        }
        else if (! onButton && draggedHandle >= 0)
        {
            const float dy = event.position.y - pressPosition.y;
            const bool snapped = snapToSemitones != event.mods.isShiftDown();
            const float value = HandleDrag::valueFor (draggedHandle, dy, pixelsPerSemitone, (float) getHeight(), snapped);
            // Nothing is recorded without vertical movement, with Command held, or for a snapped
            // body drag of less than half a unit, such as 0.3.
            const bool records = dy != 0.0f && ! event.mods.isCommandDown()
                              && ! (draggedHandle == HandleDrag::body && snapped && std::abs (value) < 0.5f);

            // A release that records nothing takes the live change back, so that the note
            // never shows what no undo step holds.
            applyHandleValue (*editModel, draggedHandle, sibilants, temporary,
                              records ? value : HandleDrag::neutralValue (draggedHandle), records, currentPlacement);
            rebuildNoteBoxes();
            // No row is remembered between drags, so the next one reports its first pitch even if
            // it is the same.
            dragPitchRow = -1;
            // Sent synchronously, so listeners have run before the editors refresh.
            noteChangeBroadcaster.sendSynchronousChangeMessage();
            document->refreshAllEditors();
        }
        return;
    }

    if (event.mods.isRightButtonDown())
        return;

    // A left end of 0 is valid, as -1 marks an unset span. Equal ends count as no span.
    if (clip != nullptr && temporaryNoteLeft >= 0 && temporaryNoteRight > temporaryNoteLeft)
    {
        // The pixel ends become times, then the nearest frames. That rounding can land on a
        // covered frame even though the drag stopped at its edge, hence the trim.
        const auto frames = trimCoveredEnds (*placement, placement->timeToNearestFrame ((float) temporaryNoteLeft / pixelsPerSecond),
                                             placement->timeToNearestFrame ((float) temporaryNoteRight / pixelsPerSecond));
        // If no free frame remains, no note is made, and the drag has already dropped the old one.
        if (frames.second > frames.first)
        {
            // The note must have its new frames before updateTemporaryNoteBox measures it, and the
            // active flag must be set or that call would empty the box.
            clip->updateTemporaryNote (frames.first, frames.second);
            temporaryNoteActive = true;
            updateTemporaryNoteBox();
        }
    }
    else
    {
        handleRects.clear();
        currentPlacement = 0;
        validateCurrentClip();
        temporaryNoteActive = false;
        hoverArea = {};
    }
    // Clears the span so that a later click without a drag cannot reuse it.
    temporaryNoteLeft = temporaryNoteRight = -1;
}

// Recomputes the box of the temporary note, then the hover area and handles. Without an active
// note or its clip the box is emptied and the other two are left alone.
void TrackPanel::updateTemporaryNoteBox()
{
    const auto* placement = editModel->findPlacement (currentPlacement);
    const auto* clip = placement != nullptr ? editModel->findNoteModel (placement->clipId) : nullptr;
    if (clip == nullptr || ! temporaryNoteActive)
    {
        temporaryNoteBox = {};
        return;
    }

    temporaryNoteBox = getNoteBox (currentPlacement, clip->tempNote, editModel);
    updateHoverArea();
    layoutNoteHandles (false);
}

} // namespace kaloret
