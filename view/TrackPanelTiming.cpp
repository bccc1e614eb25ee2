// The Timing tool, which moves note boundaries in time, and the Notes +/- tool, which splits
// and merges notes.

#include "view/TrackPanel.h"

#include "model/AdjacentKeys.h"
#include "model/ClipPlacement.h"
#include "model/EditModel.h"
#include "model/NoteModel.h"
#include "model/TimingLimits.h"
#include "view/HandleDrag.h"
#include "view/MainComponent.h"
#include "view/TempoGridQueries.h"
#include "view/ViewConstants.h"

#include <algorithm>

namespace kaloret
{

namespace vc = viewconstants;

namespace
{
    // The press, drag and release handlers all ask this, so that a gesture on either button starts
    // no lasso and drags no boundary.
    bool isOnButton (const TrackPanel& panel)
    {
        return panel.hoveredHandle == HandleDrag::previewButton || panel.hoveredHandle == HandleDrag::cycleButton;
    }

    // Stored indices such as hoveredNote are -1 when they point at nothing, and may outlive a
    // rebuild of the boxes, so they pass through here before they are used as subscripts.
    bool isBoxIndex (const TrackPanel& panel, int index)
    {
        return index >= 0 && (size_t) index < panel.noteBoxes.size();
    }

    // The boundary arrays run in parallel. The size of boundaryTimes stands for all of them, so an
    // index that passes here is also used on the placement, clip, note and box arrays.
    bool isBoundaryIndex (const TrackPanel& panel, int index)
    {
        return index >= 0 && (size_t) index < panel.boundaryTimes.size();
    }

    /** The boundary after b in b's placement, or -1. */
    int findNextBoundary (const TrackPanel& panel, int b)
    {
        // b itself must be valid, as only its successor is checked. Boundaries of one placement
        // lie side by side: with placement ids 3, 3, 5, boundary 0 gives 1, while boundaries 1 and
        // 2 give -1.
        const int next = b + 1;
        return isBoundaryIndex (panel, next) && panel.boundaryPlacementIds[(size_t) next] == panel.boundaryPlacementIds[(size_t) b]
                   ? next
                   : -1;
    }

    void startLasso (TrackPanel& panel, const juce::MouseEvent& event)
    {
        // The drag and release handlers read this flag to send the gesture to the lasso instead of
        // an edit. The lasso must have a parent component before beginLasso is called, so it is
        // added first.
        panel.lassoActive = true;
        panel.addAndMakeVisible (panel.lasso);
        panel.lasso.beginLasso (event, &panel);
    }

    void endLasso (TrackPanel& panel)
    {
        panel.lasso.endLasso();
        panel.removeChildComponent (&panel.lasso);
    }

    void autoScroll (TrackPanel& panel, const juce::MouseEvent& event)
    {
        // The event is in panel coordinates, while the viewport wants its own, so the panel's
        // position is added: with the panel at -300, an event at x 350 lies at 50 in the view. The
        // zero border means that scrolling starts only once the pointer leaves the view.
        if (panel.viewport != nullptr)
            panel.viewport->autoScroll (panel.getX() + event.x, panel.getY() + event.y, 0, vc::dragAutoScrollStep);
    }

    /** The shift a drag of the boundary may make, seconds of clip time. The ripple variant
        stretches only the notes before the boundary; the local one also squeezes those
        after it. */
    std::pair<float, float> getShiftRange (const TimingLimits& limits, bool ripple)
    {
        // With leftShrink 0.2, leftGrow 0.5, rightShrink 0.3 and rightGrow 0.1, the ripple range
        // is -0.2 to 0.5, since the notes after the boundary only shift and set no limit.
        if (ripple)
            return { -limits.leftShrink, limits.leftGrow };
        // Each direction is held by the tighter side. A move left shrinks the left notes and grows
        // the right ones, a move right does the reverse, so the same numbers give -0.1 to 0.3.
        return { -std::min (limits.leftShrink, limits.rightGrow), std::min (limits.leftGrow, limits.rightShrink) };
    }
} // namespace

//==============================================================================
void TrackPanel::pressInTimingMode (const juce::MouseEvent& event)
{
    // The variant is fixed here for the whole gesture, so that switching the control during a drag
    // cannot mix the two kinds of edit. previewBoundary reads it too, so it must be set before the
    // preview below.
    rippleDragCaptured = isBoundaryIndex (*this, hoveredBoundary) && editControlBar.isSecondTimingVariantOn();
    timingMoveLive = false;

    const bool rightButton = event.mods.isRightButtonDown();
    if (hoveredBoundary < 0 && ! isOnButton (*this) && ! rightButton)
        startLasso (*this, event);

    // A plain press on a boundary plays the notes that the drag would change, unless a preview is
    // already running.
    if (previewEditingSound && hoveredBoundary >= 0 && ! rightButton && ! event.mods.isCommandDown()
        && ! document->previewActive.load())
        previewBoundary();
}

void TrackPanel::dragInTimingMode (const juce::MouseEvent& event)
{
    if (isOnButton (*this) || event.mods.isRightButtonDown())
        return;

    autoScroll (*this, event);
    if (lassoActive)
    {
        lasso.dragLasso (event);
        return;
    }

    // The shift is measured from the press, not from the last event, so each live move replaces
    // the one before instead of adding to it. A pointer 50 pixels to the right at 100 pixels per
    // second asks for 0.5 seconds.
    if (event.position.getDistanceFrom (pressPosition) > vc::clickMaximumMove)
        moveBoundary (false, (event.position.x - pressPosition.x) / pixelsPerSecond, event, false);
}

void TrackPanel::mouseUpInTimingMode (const juce::MouseEvent& event)
{
    const bool hovered = isBoxIndex (*this, hoveredNote);
    // Only the distance between press and release counts. A drag that returns close to its start
    // is treated as a click, and the live move it made is taken back at the end.
    const bool moved = event.position.getDistanceFrom (pressPosition) > vc::clickMaximumMove;
    bool committed = false;

    if (isOnButton (*this) || event.mods.isRightButtonDown())
    {
        // The menu opens only while the pointer is still inside the hovered note's box, and only
        // if a handler has been set.
        if (event.mods.isRightButtonDown() && hovered && noteBoxes[(size_t) hoveredNote].contains (event.getPosition())
            && onNoteContextMenu)
            onNoteContextMenu (event.getPosition());
    }
    else if (lassoActive)
    {
        endLasso (*this);
        // Only a click toggles: a lasso that ends on a note has already chosen.
        if (! moved && hovered && noteBoxes[(size_t) hoveredNote].contains (event.getPosition()))
        {
            if (selectedNotes.isSelected (hoveredNote))
                selectedNotes.deselect (hoveredNote);
            else
                selectedNotes.addToSelection (hoveredNote);
        }
    }
    else if (event.getNumberOfClicks() < 2)
    {
        // A single press and drag is committed here with the same total shift as the live moves,
        // which makes it one undoable edit.
        if (moved)
        {
            moveBoundary (true, (event.position.x - pressPosition.x) / pixelsPerSecond, event, false);
            committed = true;
        }
    }
    else if (isBoundaryIndex (*this, hoveredBoundary))
    {
        // A double click snaps the boundary to the tempo grid. The click count is tested first, so
        // this holds even if the pointer moved during the second click.
        const auto grid = buildTimeGrid();
        const auto& times = grid.gridTimes;
        const float t = boundaryTimes[(size_t) hoveredBoundary];
        float target = 0.0f;
        if (! times.empty())
        {
            const int nearest = findNearestTimeIndex (t, times);
            // When no nearest line is found, the outer lines take over: with lines from 1.0 to
            // 4.0, a boundary at 0.6 goes to 1.0, and one that is not before the first line goes
            // to 4.0.
            target = nearest >= 0 ? times[(size_t) nearest] : t < times.front() ? times.front() : times.back();
        }

        // A boundary already on its line records nothing.
        if (target != t)
        {
            moveBoundary (true, target - t, event, true);
            committed = true;
        }
    }

    // A release that commits nothing takes the live move back, so that the notes never show
    // a timing that no undo step holds.
    if (timingMoveLive && ! committed)
        moveBoundary (false, 0.0f, event, false);
    timingMoveLive = false;

    rippleDragCaptured = false;
    repaint();
}

//==============================================================================
void TrackPanel::moveBoundary (bool commit, float shift, const juce::MouseEvent& event, bool snapping)
{
    // Gathers the notes the shift acts on, limits the shift to what they can bear, changes the
    // clip under the locks and then updates the canvas. The shift arrives in timeline seconds and
    // is divided by the placement's scale: 0.5 seconds at scale 2 become 0.25 seconds of clip
    // time. Without commit the change is a live one that a later call replaces or takes back.
    lastMousePosition = event.getPosition();
    if (event.x > getWidth())
        updateSize();

    const int b = hoveredBoundary;
    // The index is checked before the id arrays are read. If the boundary, its placement or its
    // clip cannot be found, nothing moves and the editors are only refreshed.
    auto* placement = isBoundaryIndex (*this, b) ? editModel->findPlacement (boundaryPlacementIds[(size_t) b]) : nullptr;
    auto* clip = placement != nullptr ? editModel->findNoteModel (boundaryClipIds[(size_t) b]) : nullptr;
    if (clip == nullptr)
    {
        document->refreshAllEditors();
        return;
    }

    const int clipId = boundaryClipIds[(size_t) b];
    const int placementId = boundaryPlacementIds[(size_t) b];

    // boxes holds canvas rows whose geometry must follow, notes holds note indices inside the
    // clip. Selected notes of another clip or placement are left out, because their indices would
    // name the wrong notes here.
    std::set<int> boxes, notes;
    for (const int box : selectedNotes)
        if (isBoxIndex (*this, box) && boxClipIds[(size_t) box] == clipId && boxPlacementIds[(size_t) box] == placementId)
        {
            boxes.insert (box);
            notes.insert (boxNoteIndices[(size_t) box]);
        }

    // The move in clip time.
    if (placement->scale > 0.0)
        shift = (float) (shift / placement->scale);

    // The note before the boundary is redrawn even if it is not selected. A negative entry means
    // that there is none.
    if (const int before = boundaryBoxBefore[(size_t) b]; before >= 0)
        boxes.insert (before);

    // A placement's start boundary takes the note of the boundary after it.
    const bool placementStart = boundaryNoteIndices[(size_t) b] == -1;
    const int next = findNextBoundary (*this, b);
    // A start boundary carries -1 as its note index, so the following boundary supplies it: if
    // that one belongs to note 0, note 0 is edited. Without a following boundary in the same
    // placement the result stays -1 and the move is dropped.
    const int note = placementStart ? (next >= 0 ? boundaryNoteIndices[(size_t) next] : -1) : boundaryNoteIndices[(size_t) b];
    if (note < 0)
    {
        document->refreshAllEditors();
        return;
    }
    // The boundary's own note always takes part, so a drag works without any selection.
    notes.insert (note);

    const bool ripple = rippleDragCaptured;
    // A local drag also changes the note after the boundary. That note is found through the next
    // boundary, whose "box before" it is.
    if (! ripple && next >= 0)
    {
        if (const int after = boundaryBoxBefore[(size_t) next]; after >= 0)
            boxes.insert (after);
        notes.insert (boundaryNoteIndices[(size_t) next]);
    }

    // The limits depend on the whole set of notes, so it must be complete by now.
    const auto limits = clip->getTimingLimits (notes, note, placementStart, placement->startFrame, true);
    const auto [lowest, highest] = getShiftRange (limits, ripple);
    // std::clamp requires that its lower bound does not exceed the upper one. Should the range be
    // reversed, the inner max collapses it to lowest.
    const float limited = std::clamp (shift, lowest, std::max (lowest, highest));
    // A local snap is all or nothing: if the grid line is 0.3 seconds away and only 0.2 are
    // allowed, the boundary stays where it is. A ripple snap goes as far as it can.
    if (! ripple && snapping && limited != shift)
        return;

    {
        // The render side reads the timing, the placements and their covered frames.
        const juce::ScopedLock rendering (document->renderLock);
        // The note edits further down take these three locks in the same order: render, clip,
        // slot. Keep it so, as two threads locking in different orders could wait for each other
        // for ever.
        const juce::ScopedLock clips (document->clipLock);
        const juce::ScopedLock slots (document->slotLock);

        if (ripple)
            clip->makeTimingChangeEdit (notes, note, placementStart, placement->startFrame, limited, commit, placementId);
        else
            clip->applyTimingDrag (notes, note, placementStart, placement->startFrame, limited, commit, placementId);

        // The clip's timing has just changed, so the placement's length is brought up to date
        // before anything below uses it.
        placement->updateLength();
        // A moved clip start moves every placement of the clip.
        if (placementStart)
            editModel->refreshPlacementsOfClip (clipId);

        // The engine's placement, the overlaps and the refreshed clip follow only a committed
        // move. Live moves during a drag leave them as they are.
        if (commit)
        {
            document->updateClipPlacementEngine (placementId);
            editModel->rebuildClipOverlaps();
            editModel->refreshClip (placementId, true);
        }
    }
    // Tells the release handler whether the notes now show an uncommitted timing. The early
    // returns above leave the flag untouched, since they change nothing.
    timingMoveLive = ! commit;

    // The ripple variant moves every later note of the clip.
    for (const int box : boxes)
        updateItemGeometry (box);
    // Rows are matched by clip and not by placement, so other placements of the same clip are
    // updated as well.
    if (ripple)
        for (size_t row = 0; row < boxClipIds.size(); ++row)
            if (boxClipIds[row] == clipId)
                updateItemGeometry ((int) row);

    // The start of the clip is shared, so the start boundary of each of its placements, marked by
    // note index -1, gets a new time.
    if (placementStart)
        for (size_t i = 0; i < boundaryTimes.size(); ++i)
            if (boundaryNoteIndices[i] == -1 && boundaryClipIds[i] == clipId)
                if (const auto* shown = editModel->findPlacement (boundaryPlacementIds[i]))
                    boundaryTimes[i] = (float) (shown->start + shown->getScaledOffset());

    if (commit)
    {
        clipOrderButton.setVisible (! editModel->overlapRanges.empty());
        document->refreshAllEditors();

        // The time at the left edge is taken before updateSize, which may raise the time scale,
        // and is restored afterwards. At x -400 and 100 pixels per second it is 4 seconds; if the
        // scale grows to 120, the panel goes to -480.
        const float leftTime = (float) -getX() / pixelsPerSecond;
        updateTimelineLength();
        updateSize();
        setTopLeftPosition (-(int) std::lround (leftTime * pixelsPerSecond), getY());
        rebuildNoteBoxes();
    }

    document->refreshAllEditors();
}

void TrackPanel::previewBoundary()
{
    const int b = hoveredBoundary;
    if (! isBoundaryIndex (*this, b))
        return;

    const int clipId = boundaryClipIds[(size_t) b], placementId = boundaryPlacementIds[(size_t) b];
    // The selection is narrowed to the boundary's own placement, as in moveBoundary, so that what
    // is heard matches what would be moved.
    std::set<int> selected;
    for (const int box : selectedNotes)
        if (isBoxIndex (*this, box) && boxClipIds[(size_t) box] == clipId && boxPlacementIds[(size_t) box] == placementId)
            selected.insert (box);

    // The notes the drag stretches or squeezes: the run of selected notes that ends with the
    // note before the boundary and, for the local drag, the one that starts after it.
    std::set<int> boxes;
    // Adds a box and the selected run on one side of it. With boxes 2, 3, 4 and 7 selected and box
    // 4 before the boundary, the downward run adds 2 and 3 but not 7.
    const auto addWithRun = [&] (int box, bool downwards)
    {
        if (! isBoxIndex (*this, box))
            return;
        boxes.insert (box);
        std::set<int> lower, upper;
        collectAdjacentKeys (selected, box, lower, upper);
        const auto& run = downwards ? lower : upper;
        boxes.insert (run.begin(), run.end());
    };

    addWithRun (boundaryBoxBefore[(size_t) b], true);
    if (! rippleDragCaptured)
        if (const int next = findNextBoundary (*this, b); next >= 0)
            addWithRun (boundaryBoxBefore[(size_t) next], false);
    if (boxes.empty())
        return;

    // The set is ordered and not empty here, so its ends are the lowest and highest box. The
    // preview plays from the first one's start frame to the last one's end frame, including what
    // lies between.
    const int first = *boxes.begin(), last = *boxes.rbegin();
    startPreview (first, last, boxFrameRanges[(size_t) first].first, boxFrameRanges[(size_t) last].second, placementId,
                  false, false);
}

//==============================================================================
void TrackPanel::pressInNotesMode (const juce::MouseEvent& event)
{
    // A lasso starts only where the release could not edit: off the buttons, off a merge line,
    // outside the hovered note and away from the pitch curve.
    const bool insideHovered = isBoxIndex (*this, hoveredNote) && noteBoxes[(size_t) hoveredNote].contains (event.getPosition());
    if (! isOnButton (*this) && ! event.mods.isRightButtonDown() && mergeCandidate < 0 && ! insideHovered && ! nearPitchCurve)
        startLasso (*this, event);
}

void TrackPanel::dragInNotesMode (const juce::MouseEvent& event)
{
    // In this mode a drag serves the lasso alone; merges and splits wait for the release.
    if (! lassoActive)
        return;
    autoScroll (*this, event);
    lasso.dragLasso (event);
}

void TrackPanel::mouseUpInNotesMode (const juce::MouseEvent& event)
{
    if (lassoActive)
    {
        endLasso (*this);
        return;
    }
    // A right click edits nothing.
    if (isOnButton (*this) || event.mods.isRightButtonDown())
        return;

    // Set only by a merge or split, and it triggers the rebuild of the canvas below.
    bool edited = false;
    // A merge line wins over the note column under the pointer, so one click cannot both merge and
    // split.
    if (isBoxIndex (*this, mergeCandidate))
    {
        const auto box = (size_t) mergeCandidate;
        const juce::ScopedLock rendering (document->renderLock);
        const juce::ScopedLock clips (document->clipLock);
        const juce::ScopedLock slots (document->slotLock);
        editModel->mergeNoteWithNext (boxClipIds[box], boxNoteIndices[box], boxPlacementIds[box]);
        edited = true;
    }
    else if (const int column = hoveredColumnBoxIndex;
             isBoxIndex (*this, column) && ! boxHiddenBits[(size_t) column] && (pointerInNoteBox || nearPitchCurve))
    {
        // The split lies where the button went down, not where it came up.
        const auto box = (size_t) column;
        if (const auto* placement = editModel->findPlacement (boxPlacementIds[box]))
        {
            // The press position goes from pixels to timeline seconds and then to a frame of the
            // clip: pixel 250 at 100 pixels per second is 2.5 seconds on the timeline.
            const int frame = placement->timeToNearestFrame (pressPosition.x / pixelsPerSecond);
            const juce::ScopedLock rendering (document->renderLock);
            const juce::ScopedLock clips (document->clipLock);
            const juce::ScopedLock slots (document->slotLock);
            editModel->splitNoteAt (boxClipIds[box], boxNoteIndices[box], frame, boxPlacementIds[box]);
            edited = true;
        }
    }

    if (edited)
    {
        // A merge or split renumbers the boxes, so every index kept from before is dropped. The
        // final mouseMove finds the hovered item again among the new boxes, which is why it comes
        // after the rebuild.
        clearHover();
        mergeCandidate = -1;
        rebuildNoteBoxes();
        selectedNotes.deselectAll();
        mouseMove (event);
    }

    document->refreshAllEditors();
}

} // namespace kaloret
