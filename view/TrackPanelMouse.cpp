/*
 * Turns mouse presses, drags and releases into panning, previews, selection and note edits, split
 * by editMode. mouseDown records the state at the press and then calls mouseDrag itself. In mode 0
 * mouseDrag applies live values through updateHandleDrag, and mouseUp either commits the final
 * value through commitHandleDrag or puts the neutral value back. liveStepBoxes carries the boxes
 * of an uncommitted live step between these calls. The hovered note and handle decide what a
 * gesture acts on.
 */
#include "view/TrackPanel.h"

#include "model/ClipPlacement.h"
#include "model/EditModel.h"
#include "model/NoteModel.h"
#include "model/SelectionCommands.h"
#include "view/HandleDrag.h"
#include "view/HandleValueEdit.h"
#include "view/MainComponent.h"
#include "view/ViewConstants.h"

#include <cmath>

namespace kaloret
{

namespace vc = viewconstants;

namespace
{
    float eventMillisecondsSincePress (const juce::MouseEvent& event)
    {
        return (float) (event.eventTime - event.mouseDownTime).inMilliseconds();
    }
} // namespace

//==============================================================================
void TrackPanel::mouseDown (const juce::MouseEvent& event)
{
    // Panning is tested ahead of the input lock, so the view can still be moved while edits are
    // locked. The early return leaves buttonDown and the recorded press state untouched.
    if (viewDragKeyHeld || event.mods.isMiddleButtonDown())
    {
        viewDragActive = true;
        temporaryNoteActive = false;
        clearHover();
        setMouseCursor (juce::MouseCursor::DraggingHandCursor);
        viewDragger.startDraggingComponent (this, event);
        return;
    }

    const bool rightButton = event.mods.isRightButtonDown();
    // hoveredNote is an index into noteBoxes, so its range is checked before it is used.
    const bool insideHovered = hoveredNote >= 0 && hoveredNote < (int) noteBoxes.size()
                            && noteBoxes[(size_t) hoveredNote].contains (event.getPosition());
    // A right click away from handles, drawing points and the hovered note asks for a transport
    // change; under bypass a click on the note counts too. This also runs while input is locked.
    if (rightButton && hoveredHandle < 0 && ! (editMode == 2 && hoveredDrawingPoint >= 0)
        && (! insideHovered || document->bypassed.load()))
    {
        // Pixels become seconds here: x = 300 at 100 pixels per second gives 3.0. The time is
        // stored first because the change message carries no data.
        markerRequestTime = event.position.x / pixelsPerSecond;
        transportRequestBroadcaster.sendChangeMessage();
    }

    if (isInputLocked())
        return;

    buttonDown = true;
    pressPosition = event.mouseDownPosition;
    pressTime = event.mouseDownTime;
    // Command and shift are kept as they were at the press, so that letting a key go during the
    // drag does not change what these two select.
    commandAtPress = event.mods.isCommandDown();
    shiftAtPress = event.mods.isShiftDown();
    // Starts each gesture with no live step, so that mouseUp can only take back what this gesture
    // applied.
    liveStepBoxes.clear();

    if (editMode == 0 && hoveredHandle < 0 && ! rightButton)
    {
        lassoActive = true;
        addAndMakeVisible (lasso);
        lasso.beginLasso (event, this);
        // With no hovered note, the preview branch for mode 0 further down cannot start a note
        // under the lasso.
        hoveredNote = -1;
    }
    else if (editMode == 1)
        pressInTimingMode (event);
    else if (editMode == 4)
        pressInNotesMode (event);

    if (editMode == 3)
        mouseDownInTemporaryNoteMode (event);

    if (hoveredHandle == HandleDrag::cycleButton)
        setHighlightFromAutoCycle();

    // The press counts as a first drag step, so the drag code of the current mode also runs when
    // the mouse does not move. It comes before the previews, which then work on the state that
    // step leaves.
    mouseDrag (event);

    if (! rightButton && ! event.mods.isCommandDown() && ! document->previewActive.load())
    {
        if (hoveredHandle == HandleDrag::previewButton)
        {
            const auto range = getPreviewRange (false);
            if (range.hasNotes())
            {
                // The widened range is both what is scheduled and what is kept in the preview
                // members, so the boxes remembered here match the frames that play.
                const auto widened = extendPreviewRange (range.firstBox, range.lastBox, range.startFrame, range.endFrame,
                                                         range.placementId, true);
                previewPlacementId = range.placementId;
                previewFirstBox = widened.firstBox;
                previewLastBox = widened.lastBox;
                previewCursorTime = -1.0f;
                document->schedulePreview (range.placementId, widened.startFrame, widened.startFrame, widened.endFrame,
                                           true, true, false);
            }
            clearHighlightRange();
        }
        else if (previewEditingSound && editMode == 2)
        {
            previewDrawingUnderMouse (false, event.position.x);
        }
        else if (previewEditingSound && editMode == 3 && hoveredHandle >= 0 && hoveredHandle != HandleDrag::cycleButton)
        {
            const auto range = getTemporaryNotePreviewRange();
            if (range.placementId >= 0)
                startPreview (range.firstBox, range.lastBox, range.startFrame, range.endFrame, range.placementId, false, false);
        }
        else if (previewEditingSound && editMode == 0 && hoveredHandle != HandleDrag::cycleButton && hoveredNote >= 0)
        {
            const auto range = getPreviewRange (false);
            if (range.hasNotes())
                startPreview (range.firstBox, range.lastBox, range.startFrame, range.endFrame, range.placementId, false, false);
        }
    }

    repaint();
}

void TrackPanel::mouseDrag (const juce::MouseEvent& event)
{
    // A pan takes the whole event, so no edit mode sees any of its movement.
    if (viewDragActive)
    {
        viewDragger.dragComponent (this, event, nullptr);
        return;
    }
    if (isInputLocked())
        return;

    // Repeats the drag event while the pointer rests, so that auto scroll goes on and the start
    // delay of a handle drag can run out without movement.
    beginDragAutoRepeat (vc::dragRepeatMs);
    // Kept to notice below that a handle drag has begun at an unchanged position, as happens when
    // the start delay runs out under a still pointer.
    const int handleBefore = draggedHandle;
    if (editMode == 2)
        dragPitchDrawing (event);
    if (editMode == 3)
        dragInTemporaryNoteMode (event);
    if (editMode == 6)
        dragInHarmonyMode (event);
    if (previewEditingSound && editMode == 2 && ! event.mods.isRightButtonDown())
        previewDrawingUnderMouse (true, event.position.x);
    if (editMode == 0)
        dragInPitchAmplitudeMode (event);
    else if (editMode == 1)
        dragInTimingMode (event);
    else if (editMode == 4)
        dragInNotesMode (event);

    // Repeated events at the same position with the same handle change nothing to draw and are
    // skipped. A lasso repaints but does not report a view change.
    if (event.position != lastDragPosition || draggedHandle != handleBefore)
    {
        repaint();
        if (! lassoActive)
            sendViewChanged();
    }
    lastDragPosition = event.position;
}

void TrackPanel::dragInPitchAmplitudeMode (const juce::MouseEvent& event)
{
    // The lasso, body and formants drags scroll the viewport along. Adding getX() and getY() turns
    // panel coordinates into those of the parent.
    if ((draggedHandle == HandleDrag::body || draggedHandle == HandleDrag::formants || hoveredHandle < 0) && viewport != nullptr)
        viewport->autoScroll (getX() + event.x, getY() + event.y, 0, vc::dragAutoScrollStep);

    if (hoveredHandle < 0)
    {
        if (lassoActive)
            lasso.dragLasso (event);
        return;
    }

    // Edits wait until the button has been held longer than dragStartDelayMs, so a quick click
    // moves nothing. A press with command never becomes an edit, even if the key is let go later.
    if (hoveredHandle == HandleDrag::previewButton || hoveredHandle == HandleDrag::cycleButton
        || event.mods.isRightButtonDown() || commandAtPress || eventMillisecondsSincePress (event) <= (float) vc::dragStartDelayMs)
        return;
    if (hoveredNote < 0 || hoveredNote >= (int) noteBoxes.size())
        return;

    // A drag on a selected note moves the whole selection. A drag on another note drops the
    // selection and moves that note alone, which is why the release can fall back to the hovered
    // note when the selection is empty.
    std::set<int> boxes;
    if (selectedNotes.isSelected (hoveredNote))
        boxes.insert (selectedNotes.begin(), selectedNotes.end());
    else
    {
        selectedNotes.deselectAll();
        boxes.insert (hoveredNote);
    }

    // The distance is the total since the press, not the step since the last event.
    updateHandleDrag (boxes, event.position.y - pressPosition.y, event.mods.isShiftDown());

    const int handle = draggedHandle;
    if (handle == HandleDrag::finePitch || handle == HandleDrag::leftSlope || handle == HandleDrag::rightSlope
        || handle == HandleDrag::body)
    {
        // Read again after the live step, so that the pitch is the one the drag has just produced.
        const auto* clip = editModel->findNoteModel (boxClipIds[(size_t) hoveredNote]);
        const auto n = (size_t) boxNoteIndices[(size_t) hoveredNote];
        if (clip != nullptr && n < clip->notes.size())
        {
            const int semitone = (int) std::lround (clip->notes[n].pitch);
            // Listeners hear only of a new rounded semitone: going from 60.2 to 60.4 stays at 60
            // and sends nothing, while 60.6 rounds to 61 and sends a message.
            if (semitone != dragPitchRow)
            {
                dragPitchRow = semitone;
                noteChangeBroadcaster.sendChangeMessage();
            }
        }
    }
}

// Applies one live step of a handle drag to the given boxes. It passes false where
// commitHandleDrag passes true, and it records the boxes so that mouseUp can undo a step that is
// never committed.
void TrackPanel::updateHandleDrag (const std::set<int>& boxes, float dy, bool shift)
{
    draggedNote = hoveredNote;
    draggedHandle = hoveredHandle;
    if (hoveredNote < 0 || hoveredNote >= (int) noteBoxes.size())
        return;

    const auto* clip = editModel->findNoteModel (boxClipIds[(size_t) hoveredNote]);
    const auto n = (size_t) boxNoteIndices[(size_t) hoveredNote];
    if (clip == nullptr || n >= clip->notes.size())
        return;
    const float pitchBefore = clip->notes[n].pitch;

    // Shift inverts the snap setting: with snapping on, shift gives free movement, and with it
    // off, shift snaps. The current key state is used, so this can change during the drag.
    const bool snapped = snapToSemitones != shift;
    // This choice uses shift as it was at the press, so one drag cannot switch between sibilants
    // and the rest halfway.
    const bool sibilants = sibilantsEditing != shiftAtPress;
    const float value = HandleDrag::valueFor (draggedHandle, dy, pixelsPerSemitone, (float) getHeight(), snapped);
    const bool applied = applyHandleValue (*editModel, draggedHandle, sibilants, buildSelectionMap (boxes), value, false,
                                           boxPlacementIds[(size_t) hoveredNote]);
    liveStepBoxes = boxes;

    valueLabel = HandleDrag::dragLabel (draggedHandle, value, snapped, pitchBefore, sibilants && ! applied);

    // The neighbours are laid out again too, not just the boxes that were dragged.
    for (const int box : collectNeighbourBoxes (boxes))
        updateItemGeometry (box);
    document->forEachOtherInstance();
}

// Works out the value from the total distance with the same formula as the live step, then applies
// it as final. Returning early leaves liveStepBoxes filled, which makes mouseUp restore the
// neutral value.
void TrackPanel::commitHandleDrag (const std::set<int>& boxes, float dy, bool shift)
{
    if (hoveredNote < 0 || hoveredNote >= (int) noteBoxes.size())
        return;

    const bool snapped = snapToSemitones != shift;
    const float value = HandleDrag::valueFor (draggedHandle, dy, pixelsPerSemitone, (float) getHeight(), snapped);
    // A snapped body drag of less than half a semitone ends where it began: a value of 0.4 is
    // dropped here and nothing is committed.
    if (draggedHandle == HandleDrag::body && snapped && std::abs (value) < 0.5f)
        return;

    applyHandleValue (*editModel, draggedHandle, sibilantsEditing != shiftAtPress, buildSelectionMap (boxes), value, true,
                      boxPlacementIds[(size_t) hoveredNote]);
    // Marks the live step as committed; otherwise mouseUp would put the neutral value over the
    // result.
    liveStepBoxes.clear();

    for (const int box : collectNeighbourBoxes (boxes))
        updateItemGeometry (box);
    // No pitch row is held after a commit, so the next drag reports its first semitone even if it
    // is the same one.
    dragPitchRow = -1;
    noteChangeBroadcaster.sendSynchronousChangeMessage();
    document->forEachOtherInstance();
}

//==============================================================================
void TrackPanel::mouseUp (const juce::MouseEvent& event)
{
    // A pan that ends with its key up had no edit press behind it, so the release stops here.
    if (viewDragActive && ! viewDragKeyHeld)
    {
        viewDragActive = false;
        updateMouseCursor();
        return;
    }
    viewDragActive = false;

    if (isRecordingTransfer && isRecordingTransfer())
        return;

    // A preview outlives the release when the key started it, when it is set to keep playing and
    // is still active, or while the view drag key is held.
    if (! previewByKey && ! (document->previewKeepOnMouseUp && document->previewActive.load()) && ! viewDragKeyHeld)
    {
        document->resetPreviewState (true, true);
        previewPlacementId = previewFirstBox = previewLastBox = -1;
    }

    // With the correction panel open or under bypass, the release handlers of the edit modes are
    // skipped and only the double click below can act.
    const bool onlyDoubleClick = correctionPanelVisible || document->bypassed.load();
    if (! onlyDoubleClick && editMode == 2)
        mouseUpInPitchDrawingMode (event);
    if (! onlyDoubleClick && editMode == 3)
        mouseUpInTemporaryNoteMode (event);
    if (! onlyDoubleClick && editMode == 6)
        mouseUpInHarmonyMode (event);
    if (! onlyDoubleClick && editMode == 0)
        mouseUpInPitchAmplitudeMode (event);
    else if (! onlyDoubleClick && editMode == 1)
        mouseUpInTimingMode (event);
    else if (! onlyDoubleClick && editMode == 4)
        mouseUpInNotesMode (event);

    // A release that commits nothing takes the last live step back, so that the notes never
    // show a change that no undo step holds.
    if (! liveStepBoxes.empty() && hoveredNote >= 0 && hoveredNote < (int) noteBoxes.size())
    {
        // Needs draggedHandle and shiftAtPress as the drag left them, so it must run before the
        // reset below.
        applyHandleValue (*editModel, draggedHandle, sibilantsEditing != shiftAtPress, buildSelectionMap (liveStepBoxes),
                          HandleDrag::neutralValue (draggedHandle), false, boxPlacementIds[(size_t) hoveredNote]);
        for (const int box : collectNeighbourBoxes (liveStepBoxes))
            updateItemGeometry (box);
        document->refreshAllEditors();
    }

    if (! onlyDoubleClick)
    {
        draggedHandle = draggedNote = -1;
        lassoActive = buttonDown = shiftAtPress = false;
    }
    liveStepBoxes.clear();

    // switchToReferenceTrackAt stands last because it acts as well as tests: it is called only for
    // a double click on free space, and a true result ends the matter there.
    if (event.getNumberOfClicks() >= 2 && ! pointerInNoteBox && hoveredHandle < 0 && hoveredBoundary < 0 && editMode != 2
        && ! switchToReferenceTrackAt (event.position.toInt()))
    {
        if (doubleClickPreviewSound)
        {
            // With a preview that keeps playing, a second double click is what stops it.
            if (document->previewKeepOnMouseUp && document->previewActive.load())
                document->resetPreviewState (true, true);
            else
                previewFromPosition (event.position.x, false);
        }
        else
        {
            markerRequestTime = event.position.x / pixelsPerSecond;
            transportRequestBroadcaster.sendChangeMessage();
            document->repaint();
        }
    }

    // A Notes +/- mode held by its key ends now if the key was let go during the gesture.
    if (editMode == 4)
        document->endReleasedMomentaryStates (false);

    repaint();
}

void TrackPanel::mouseUpInPitchAmplitudeMode (const juce::MouseEvent& event)
{
    if (lassoActive)
    {
        // Ends on every release in this mode, whichever button or click count follows below.
        lasso.endLasso();
        removeChildComponent (&lasso);
    }

    const bool onButton = hoveredHandle == HandleDrag::previewButton || hoveredHandle == HandleDrag::cycleButton;
    const bool hovered = hoveredNote >= 0 && hoveredNote < (int) noteBoxes.size();

    if (! onButton && event.mods.isRightButtonDown())
    {
        if (hoveredHandle == HandleDrag::level)
        {
            // Muting follows the rule of the drag: the whole selection if the hovered note belongs
            // to it, otherwise that note alone.
            std::set<int> boxes;
            if (hovered && selectedNotes.isSelected (hoveredNote))
                boxes.insert (selectedNotes.begin(), selectedNotes.end());
            else
            {
                selectedNotes.deselectAll();
                if (hovered)
                    boxes.insert (hoveredNote);
            }
            if (hovered)
            {
                toggleMuteOfSelection (*editModel, buildSelectionMap (boxes), boxPlacementIds[(size_t) hoveredNote]);
                for (const int box : boxes)
                    updateItemGeometry (box);
                sendViewChanged();
            }
        }
        else if (pointerInNoteBox && hovered)
        {
            if (onNoteContextMenu)
                onNoteContextMenu (event.getPosition());
        }
        else if (const int box = findNoteBoxInZone (event.getPosition()); box >= 0)
        {
            // The pointer is outside the box itself but in its zone, so the box becomes the
            // hovered one before the menu opens.
            hoveredNote = box;
            pointerInNoteBox = true;
            if (onNoteContextMenu)
                onNoteContextMenu (event.getPosition());
        }
    }
    else if (! onButton && event.getNumberOfClicks() < 2)
    {
        if (event.position.getDistanceFrom (pressPosition) < vc::clickMaximumMove)
        {
            if (! event.mods.isCommandDown() && ! event.mods.isAltDown() && hovered && selectedNotes.isSelected (hoveredNote))
            {
                // Clicking a selected note waits for a timer before it changes the selection,
                // because a second click may follow. The double click stops that timer at the end
                // of this method.
                mouseDownModifiers = event.mods;
                startTimer (vc::delayedClickTimerId, vc::delayedClickMs);
            }
            else if (hovered && pointerInNoteBox && eventMillisecondsSincePress (event) < (float) vc::clickMaximumMs)
            {
                // An unselected note, or a click with command or alt, takes effect at once if the
                // press was short enough.
                selectedNotes.addToSelectionBasedOnModifiers (hoveredNote, event.mods);
            }
        }

        // Only a vertical distance commits, and draggedHandle is set only once a live step has
        // run, so a plain click leaves the notes as they are.
        const float dy = event.position.y - pressPosition.y;
        if (dy != 0.0f && ! event.mods.isCommandDown() && draggedHandle >= 0 && hovered)
        {
            std::set<int> boxes (selectedNotes.begin(), selectedNotes.end());
            if (boxes.empty())
                boxes.insert (hoveredNote);
            commitHandleDrag (boxes, dy, event.mods.isShiftDown());
        }
    }
    else if (! onButton && pointerInNoteBox && hovered)
    {
        selectedNotes.addToSelection (hoveredNote);
        // The automatic pitch correction of the selection joins here.
        if (onDoubleClickCorrection)
            onDoubleClickCorrection (boxPlacementIds[(size_t) hoveredNote]);
        layoutNoteHandles (false);
    }

    if (event.getNumberOfClicks() >= 2)
        stopTimer (vc::delayedClickTimerId);

    dragPitchRow = -1;
    noteChangeBroadcaster.sendChangeMessage();
}

} // namespace kaloret
