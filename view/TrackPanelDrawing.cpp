// The Pitch Drawing tool: the pen paints one pitch per frame while it is dragged and commits
// the stroke at the release; the sine tool places points, joined by smooth ramps, that stay
// pending until the edit control bar keeps or discards them.

#include "view/TrackPanel.h"

#include "model/ClipPlacement.h"
#include "model/EditModel.h"
#include "model/NoteModel.h"
#include "view/CanvasCoordinates.h"
#include "view/MainComponent.h"
#include "view/SineDrawing.h"
#include "view/ViewConstants.h"

#include <algorithm>
#include <cmath>

namespace kaloret
{

namespace vc = viewconstants;

namespace
{
    /** The pen draws the pitch a little above the pointer's tip, the sine point's centre
        sits up and left of it. */
    constexpr float penTipRise = 3.0f;
    // Subtracted from the pointer's x before it becomes a time, so the drawn frame sits one pixel
    // left of the pointer.
    constexpr float penTipLeft = 1.0f;
    constexpr float sinePointOffset = 4.0f;

    // In a host track document the clip's end is its hostEnd; clampToPlacement relies on this to
    // hold points inside the right range.
    double placementEndTime (const EditModel& model, const ClipPlacement& placement)
    {
        return model.isHostTrackDocument() ? placement.hostEnd : placement.end;
    }

    // With a start of 2 s and an end of 5 s, 6.2 becomes 5 and 1.4 becomes 2. The start is applied
    // last, so it wins if the end ever lies before it.
    float clampToPlacement (const EditModel& model, const ClipPlacement& placement, float t)
    {
        return (float) std::max (placement.start, std::min ((double) t, placementEndTime (model, placement)));
    }

    /** The time of a point dragged into a range another clip covers: the first free frame on
        the side it came from. */
    float leaveCoveredRange (const ClipPlacement& placement, float t, int ownFrame, int lastFrame)
    {
        // The covered ranges include both ends. With 10 to 20 covered, a point from frame 25
        // dropped at 15 goes to 21, and one from frame 5 goes to 9. The results are held between 0
        // and lastFrame, and a time outside the ranges comes back unchanged.
        const int f = placement.timeToNearestFrame (t);
        for (const auto& [a, b] : placement.coveredFrames)
            if (a <= f && f <= b)
                return placement.frameToTime (a < ownFrame ? std::min (b + 1, lastFrame) : std::max (a - 1, 0));
        return t;
    }
} // namespace

//==============================================================================
void TrackPanel::hoverPitchDrawingMode (juce::Point<int> position)
{
    if (editControlBar.isPenToolOn())
        return;

    // Where squares overlap, the last one containing the pointer gives the index, though each of
    // them gets its hovered flag set. A drag later moves the point at this index.
    hoveredDrawingPoint = -1;
    for (size_t i = 0; i < drawingPoints.size(); ++i)
    {
        auto& point = drawingPoints[i];
        point.hovered = point.square.contains (position);
        if (point.hovered)
            hoveredDrawingPoint = (int) i;
    }
    repaint();
}

void TrackPanel::dragPitchDrawing (const juce::MouseEvent& event)
{
    // The right button is left to mouseUpInPitchDrawingMode, which removes the hovered point, so
    // it must neither paint nor move anything here.
    if (editModel->placements.empty() || event.mods.isRightButtonDown())
        return;

    autoScrollViewport (getX() + event.x, getY() + event.y);
    const auto height = (double) getHeight();

    if (editControlBar.isPenToolOn())
    {
        float t = std::max (0.0f, ((float) event.x - penTipLeft) / pixelsPerSecond);
        const int p = editModel->getPlacementAtTime (t);
        // The clip under the pointer becomes current only while the stroke is empty; from then on
        // the stroke belongs to that clip until the release clears it.
        if (p != -1 && penStroke.isEmpty())
            currentPlacement = p;
        // Over a gap a begun stroke goes on, with its time clamped to the clip's range below. Over
        // another clip the event is dropped, so one stroke never writes into two clips.
        if (! (p == currentPlacement || (p == -1 && ! penStroke.isEmpty())))
            return;

        const auto* placement = editModel->findPlacement (currentPlacement);
        if (placement == nullptr)
            return;
        if (p != currentPlacement)
            t = clampToPlacement (*editModel, *placement, t);

        const int frame = placement->timeToNearestFrame (t);
        const auto value = (float) CanvasCoordinates::yToPitch ((double) event.y - penTipRise, pixelsPerSemitone, height);
        penStroke.add (frame, value);
        // This shows the unfinished stroke without a history entry or a commit; the release
        // commits it.
        applyPitchDrawing (false, false);
        rebuildNoteBoxes();
        repaint();
        return;
    }

    float t = ((float) event.x - sinePointOffset) / pixelsPerSecond;
    // Rows count semitones from the top of the canvas as a fraction, which keeps points
    // independent of the vertical zoom. Snapping moves a point to its row's middle, so 7.3 and 7.9
    // both become 7.5.
    float row = ((float) event.y - sinePointOffset) / pixelsPerSemitone;
    if (drawSnapToSemitones)
        row = std::floor (row) + 0.5f;
    const float limit = timelineLength - timelineEndMargin;
    const int p = editModel->getPlacementAtTime (t);

    if (hoveredDrawingPoint >= 0 && hoveredDrawingPoint < (int) drawingPoints.size())
    {
        // A dragged point stays with the clip it was placed on: outside that clip its time is
        // clamped to the clip's range, then moved out of covered ranges, and last given a frame by
        // findFreeFrame.
        const auto* placement = editModel->findPlacement (currentPlacement);
        if (placement == nullptr)
            return;
        auto& point = drawingPoints[(size_t) hoveredDrawingPoint];
        const int last = placement->getEndFrame();
        if (p != currentPlacement)
            t = clampToPlacement (*editModel, *placement, t);
        t = leaveCoveredRange (*placement, t, point.frame, last);

        const int frame = SineDrawing::findFreeFrame (placement->timeToNearestFrame (t), point.frame, drawingPoints, last);
        point.frame = frame;
        // The time is taken back from the frame, so the point sits exactly on the frame grid, and
        // it is capped at the end of the usable timeline.
        point.time = std::min (limit, placement->frameToTime (frame));
        point.rowValue = row;
    }
    else if (p != -1)
    {
        // The first point decides which clip the drawing belongs to. While points are pending, a
        // press over another clip adds none.
        if (drawingPoints.empty())
            currentPlacement = p;
        const auto* placement = editModel->findPlacement (currentPlacement);
        if (p == currentPlacement && placement != nullptr && t >= (float) (placement->start + placement->getScaledOffset()))
        {
            // The -1 in place of an own frame marks a point that isn't in the list yet; a result
            // of -1 means that no point is added.
            const int frame = SineDrawing::findFreeFrame (placement->timeToNearestFrame (t), -1, drawingPoints,
                                                          placement->getEndFrame());
            if (frame != -1)
            {
                // The new point starts out hovered, so the same drag goes on moving it and the
                // search after the sort can find it.
                drawingPoints.push_back ({ std::min (limit, placement->frameToTime (frame)), row, {}, frame, true });
                hoveredDrawingPoint = (int) drawingPoints.size() - 1;
            }
        }
    }

    // Dragging a point past its neighbour changes its index: with points at frames 10 and 20,
    // moving the first to 30 turns index 0 into 1. The hovered flag travels with the point, so the
    // index is looked up again from it.
    std::stable_sort (drawingPoints.begin(), drawingPoints.end(),
                      [] (const DrawingPoint& a, const DrawingPoint& b) { return a.time < b.time; });
    if (hoveredDrawingPoint >= 0)
    {
        const auto hovered = std::find_if (drawingPoints.begin(), drawingPoints.end(),
                                           [] (const DrawingPoint& point) { return point.hovered; });
        hoveredDrawingPoint = hovered == drawingPoints.end() ? -1 : (int) (hovered - drawingPoints.begin());
    }

    // The squares are hit-tested by hoverPitchDrawingMode and must follow every change of time or
    // row.
    layoutDrawingPoints();
    applyPitchDrawing (false, false);
    repaint();
}

void TrackPanel::mouseUpInPitchDrawingMode (const juce::MouseEvent& event)
{
    if (editModel->placements.empty())
        return;

    if (editControlBar.isPenToolOn())
    {
        if (! penStroke.isEmpty())
            applyPitchDrawing (false, true);
        // The stroke is cleared after the commit, which still reads it. An empty stroke also lets
        // the next drag choose its clip.
        penStroke.clear();
        drawingFrameRanges.clear();
        rebuildNoteBoxes();
        document->triggerAsyncUpdate();
        return;
    }

    if (event.mods.isRightButtonDown() && hoveredDrawingPoint >= 0 && hoveredDrawingPoint < (int) drawingPoints.size())
    {
        drawingPoints.erase (drawingPoints.begin() + hoveredDrawingPoint);
        hoveredDrawingPoint = -1;
    }
    layoutDrawingPoints();

    // With points left, the release records one history step for the whole drag, still
    // uncommitted. Removing the last point leaves no curve to build, so the edit state is
    // refreshed instead.
    if (drawingPoints.empty())
        refreshEditState();
    else
        applyPitchDrawing (true, false);
    editControlBar.updateButtons();
}

//==============================================================================
void TrackPanel::applyPitchDrawing (bool pushHistory, bool commit)
{
    // The clip is looked up anew on each call and may be null; the curve is then left alone, while
    // the history and the view notice still follow.
    const auto* placement = editModel->findPlacement (currentPlacement);
    auto* clip = placement != nullptr ? editModel->findNoteModel (placement->clipId) : nullptr;

    if (editControlBar.isPenToolOn())
    {
        if (clip != nullptr && ! penStroke.isEmpty())
        {
            clip->drawPitch (penStroke.firstFrame, penStroke.values, commit, currentPlacement);
            // The range's end is one past the last drawn frame: a stroke over frames 5 to 9 is
            // stored as 5 and 10.
            drawingFrameRanges = { { penStroke.firstFrame, penStroke.lastFrame + 1 } };
        }
    }
    else if (drawingPoints.empty())
    {
        // Without points the working curves are restored, which takes back the curve shown for the
        // earlier points.
        if (clip != nullptr)
            clip->restoreWorkingCurves();
        drawingFrameRanges.clear();
    }
    else if (clip != nullptr)
    {
        const auto height = (double) getHeight();
        std::vector<std::pair<int, float>> points;
        for (const auto& point : drawingPoints)
            points.push_back ({ point.frame,
                                (float) CanvasCoordinates::yToPitch (point.rowValue * pixelsPerSemitone, pixelsPerSemitone, height) });
        // The order by frame is needed because the front and back of the list serve as the first
        // and last frame of the curve.
        std::sort (points.begin(), points.end(), [] (const auto& a, const auto& b) { return a.first < b.first; });

        clip->drawPitch (points.front().first, SineDrawing::buildCurve (points), commit, currentPlacement);
        drawingFrameRanges = { { points.front().first, points.back().first + 1 } };
    }

    if (pushHistory)
    {
        // Steps after the current one are cut off before the new one is added. With four steps and
        // index 1, two are kept, the new one is third and the index becomes 2. An index of -1
        // empties the list first.
        drawingHistory.resize ((size_t) (drawingHistoryIndex + 1));
        drawingHistory.push_back (drawingPoints);
        drawingHistoryIndex = (int) drawingHistory.size() - 1;
    }
    sendViewChanged();
}

void TrackPanel::layoutDrawingPoints()
{
    // The larger squares go with the larger circles of the line view.
    const int size = lineMode ? vc::drawingPointSquareLarge : vc::drawingPointSquareSmall;
    // Both sizes are placed from half the large square, so the small one's corner lies one pixel
    // further right and down.
    const int shift = lineMode ? 0 : 1;
    for (auto& point : drawingPoints)
        point.square = { (int) std::lround (point.time * pixelsPerSecond) - vc::drawingPointSquareLarge / 2 + shift,
                         (int) std::lround (point.rowValue * pixelsPerSemitone) - vc::drawingPointSquareLarge / 2 + shift,
                         size, size };
}

// Forgets the drawing's state without touching the curves; discardPendingDrawing restores those
// before it calls this.
void TrackPanel::clearPitchDrawing()
{
    drawingPoints.clear();
    drawingHistory.clear();
    drawingHistoryIndex = -1;
    drawingFrameRanges.clear();
    hoveredDrawingPoint = -1;
    penStroke.clear();
    updateModeOverlayButton();
    rebuildNoteBoxes();
    document->refreshAllEditors();
}

void TrackPanel::discardPendingDrawing()
{
    if (drawingPoints.empty() && drawingHistory.empty() && drawingFrameRanges.empty() && penStroke.isEmpty())
        return;

    // Every clip's model is restored, not just the current one's, and before clearPitchDrawing
    // rebuilds the note boxes.
    for (auto& [id, model] : editModel->noteModels)
        if (model != nullptr)
            model->restoreWorkingCurves();
    clearPitchDrawing();
    document->triggerAsyncUpdate();
}

void TrackPanel::autoScrollViewport (int x, int y)
{
    if (viewport == nullptr)
        return;
    // The viewport takes positions relative to its visible area, as the canvas's own
    // position plus a canvas point gives them.
    if (x == -1)
        x = viewport->getViewWidth() / 2;
    // A coordinate of -1 stands for the middle of the view, away from the edges, so that axis
    // doesn't scroll.
    if (y == -1)
        y = viewport->getViewHeight() / 2;
    viewport->autoScroll (x, y, 0, vc::dragAutoScrollStep);
}

} // namespace kaloret
