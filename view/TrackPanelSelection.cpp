/*
 * Turns lasso, select-all and delayed-click gestures into a set of selected note boxes, and steps
 * undo and redo for the panel. A selection holds indexes into noteBoxes, which run in step with
 * boxHiddenBits, boxClipIds and boxNoteIndices, so an index means something only until the boxes
 * are rebuilt. buildSelectionMap translates such indexes into clip ids and note indexes. History
 * steps go either to the drawing tool's own history or to the document, after which the boxes are
 * rebuilt.
 */
#include "view/TrackPanel.h"

#include "model/ClipPlacement.h"
#include "model/EditModel.h"
#include "model/NoteModel.h"
#include "view/HandleDrag.h"
#include "view/MainComponent.h"
#include "view/ViewConstants.h"

namespace kaloret
{

namespace vc = viewconstants;

// Appends the index of each visible, non-empty box that the area touches; a partial overlap is
// enough. An empty area selects nothing.
void TrackPanel::findLassoItemsInArea (juce::Array<int>& items, const juce::Rectangle<int>& area)
{
    for (size_t i = 0; i < noteBoxes.size(); ++i)
        if (! boxHiddenBits[i] && ! noteBoxes[i].isEmpty() && ! area.isEmpty() && noteBoxes[i].intersects (area))
            items.add ((int) i);
}

// Hands out the live set, so a lasso changes the panel's selection directly.
juce::SelectedItemSet<int>& TrackPanel::getLassoSelection()
{
    return selectedNotes;
}

// Groups boxes by clip: boxes 3 and 4, both of clip 7 with note indexes 0 and 1, give { 7: { 0, 1
// } }. Indexes outside the box list are skipped, and boxes showing the same note of the same clip
// collapse into one entry.
SelectionMap TrackPanel::buildSelectionMap (const std::set<int>& boxes) const
{
    SelectionMap selection;
    for (const int box : boxes)
        if (box >= 0 && box < (int) boxClipIds.size())
            selection[boxClipIds[(size_t) box]].insert (boxNoteIndices[(size_t) box]);
    return selection;
}

// Adds the box before and after each given one, by index and regardless of clip. With six boxes, {
// 0, 5 } becomes { 0, 1, 4, 5 }. The given indexes themselves are not range-checked.
std::set<int> TrackPanel::collectNeighbourBoxes (const std::set<int>& boxes) const
{
    std::set<int> neighbours;
    for (const int i : boxes)
    {
        neighbours.insert (i);
        if (i > 0)
            neighbours.insert (i - 1);
        if (i + 1 < (int) noteBoxes.size())
            neighbours.insert (i + 1);
    }
    return neighbours;
}

void TrackPanel::selectAllNotes()
{
    if (correctionPanelVisible || (isRecordingTransfer && isRecordingTransfer()) || document->bypassed.load() || buttonDown
        || (editMode != 0 && editMode != 1))
        return;

    // Adds to the present selection without clearing it; hidden boxes are left out.
    for (size_t i = 0; i < noteBoxes.size(); ++i)
        if (! boxHiddenBits[i])
            selectedNotes.addToSelection ((int) i);
    repaint();
}

//==============================================================================
namespace
{
    /** The temporary note's pitch follows the curve a history step has just changed. */
    void recomputeTemporaryNote (TrackPanel& panel)
    {
        // Passing the note its own start and end keeps the span and recomputes the rest.
        if (panel.editMode != 3 || ! panel.temporaryNoteActive)
            return;

        const auto* placement = panel.editModel->findPlacement (panel.currentPlacement);
        if (auto* clip = placement != nullptr ? panel.editModel->findNoteModel (placement->clipId) : nullptr)
            clip->updateTemporaryNote (clip->tempNote.start, clip->tempNote.end);
    }
}

// Returns true when a drawing step was undone and false when the step went to the document.
// Drawing steps come first here and last in redoStep, so the two retrace each other.
bool TrackPanel::undoStep (bool scrollToChange, bool lastStep)
{
    cancelCorrectionDialogs();
    if (editMode == 2 && drawingHistoryIndex >= 0)
    {
        // Entry i holds the points after step i, so undoing from index 2 restores entry 1, and
        // undoing from index 0 leaves no points. Index -1 means no drawing step is left, and undo
        // falls through to the document.
        if (drawingHistoryIndex == 0)
            drawingPoints.clear();
        else
            drawingPoints = drawingHistory[(size_t) drawingHistoryIndex - 1];
        --drawingHistoryIndex;
        if (onDrawingHistoryChanged)
            onDrawingHistoryChanged();
        updateModeOverlayButton();
        return true;
    }

    clearHover();
    // Through the document, which steps the model under its locks.
    const auto range = document->applyHistoryStep (false, lastStep).range;
    // Must follow the history step, whose changed curve it reads.
    recomputeTemporaryNote (*this);
    rebuildNoteBoxes();
    // A negative start time means there is no range to scroll to.
    if (scrollToChange && range.startTime >= 0.0f)
        scrollToShowRange (range);
    return false;
}

bool TrackPanel::redoStep (bool scrollToChange, bool lastStep)
{
    cancelCorrectionDialogs();
    if (document->canRedoModelStep())
    {
        clearHover();
        const auto range = document->applyHistoryStep (true, lastStep).range;
        recomputeTemporaryNote (*this);
        rebuildNoteBoxes();
        if (scrollToChange && range.startTime >= 0.0f)
            scrollToShowRange (range);
        return false;
    }

    // Reached only when the document has nothing to redo. The index moves forward before the read,
    // so from -1 it restores entry 0.
    if (editMode == 2 && drawingHistoryIndex + 1 < (int) drawingHistory.size())
    {
        drawingPoints = drawingHistory[(size_t) ++drawingHistoryIndex];
        if (onDrawingHistoryChanged)
            onDrawingHistoryChanged();
        updateModeOverlayButton();
        return true;
    }
    return false;
}

//==============================================================================
bool TrackPanel::handleGestureTimer (int timerId)
{
    if (timerId == vc::delayedClickTimerId)
    {
        stopTimer (timerId);
        // The boxes may have changed during the delay, so the index and the press position are
        // checked again before selecting. The modifiers are those held at the press, not now.
        if (hoveredNote >= 0 && hoveredNote < (int) noteBoxes.size()
            && noteBoxes[(size_t) hoveredNote].toFloat().contains (pressPosition))
        {
            selectedNotes.addToSelectionBasedOnModifiers (hoveredNote, mouseDownModifiers);
            repaint();
        }
        return true;
    }

    if (timerId == vc::autoCycleHoverTimerId)
    {
        stopTimer (timerId);
        if (hoveredHandle == HandleDrag::cycleButton)
        {
            const auto range = computeAutoCycleRange();
            if (range.second > range.first)
                hoverRange = range;
            repaint();
        }
        return true;
    }

    if (timerId == vc::previewHoverTimerId)
    {
        stopTimer (timerId);
        // The pointer may have moved off the button, or a preview may have started, while the
        // timer ran.
        if (hoveredHandle == HandleDrag::previewButton && ! document->previewActive.load())
        {
            const auto range = getPreviewRange (false);
            const auto* placement = editModel->findPlacement (range.placementId);
            if (range.hasNotes() && placement != nullptr)
            {
                // The highlight shows the widened range, converted from frames to time through its
                // placement.
                const auto widened = extendPreviewRange (range.firstBox, range.lastBox, range.startFrame, range.endFrame,
                                                         range.placementId, true);
                const float start = placement->frameToTime (widened.startFrame), end = placement->frameToTime (widened.endFrame);
                if (start < end)
                    hoverRange = { start, end };
            }
            repaint();
        }
        return true;
    }
    return false;
}

} // namespace kaloret
