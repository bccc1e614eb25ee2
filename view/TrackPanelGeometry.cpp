/*
 * Places what surrounds the note boxes (hover area, handle rectangles, preview and cycle ranges,
 * time highlight) and refreshes the panel after clip order or notes change. One box index
 * addresses noteBoxes, boxHiddenBits, boxPlacementIds, boxClipIds, boxNoteIndices and
 * boxFrameRanges alike, so an index kept across rebuildNoteBoxes may point at another note.
 * Hovering runs from hoveredNote through updateHoverArea into hoverArea, which layoutNoteHandles
 * splits into handleRects, so those two must run in that order. Ranges start as box indices, are
 * widened by notes, by time or to the grid, and end as frames for preview or seconds for the
 * highlight.
 */
#include "view/TrackPanel.h"

#include "engine/document/HostTimeGridSource.h"
#include "look/BrightnessManager.h"
#include "model/ClipPlacement.h"
#include "model/EditModel.h"
#include "model/NoteModel.h"
#include "view/MainComponent.h"
#include "view/TempoGridQueries.h"
#include "view/ViewConstants.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace kaloret
{

namespace vc = viewconstants;

namespace
{
    // Start of an empty cycle range. Paired with an end of 0 it fails every end > start test, so
    // an empty range can't be mistaken for one that begins at time zero.
    constexpr float noCycleStart = std::numeric_limits<float>::max();

    // A frame is silent when it isn't voiced and its amplitude is below the threshold. A negative
    // frame becomes a huge size_t and fails both bounds checks, so frames outside the amplitude
    // data count as not silent.
    bool isSilentFrame (const NoteModel& clip, int frame)
    {
        const auto i = (size_t) frame;
        const bool voiced = i < clip.voicedFlags.size() && clip.voicedFlags[i];
        return ! voiced && i < clip.amplitude.size() && clip.amplitude[i] < vc::previewSilenceAmplitude;
    }

    /** The frame where a silent run reaching more than the run length from it begins, walking
        from `from` towards `limit`; `limit` when there is none. */
    int findSilentEdge (const NoteModel& clip, const ClipPlacement& placement, int from, int limit)
    {
        // Walks down when the limit lies below the start, otherwise up. Equal ends test a single
        // frame.
        const int step = limit < from ? -1 : 1;
        int runStart = -1;
        for (int f = from; step < 0 ? f >= limit : f <= limit; f += step)
        {
            if (! isSilentFrame (clip, f))
            {
                runStart = -1;
                continue;
            }

            if (runStart < 0)
                runStart = f;
            // The run is measured in placement time, not in frames, and must be strictly longer
            // than the limit. The result is the frame where the run began, so the silence itself
            // stays outside the range.
            if (std::abs (placement.frameToTime (runStart) - placement.frameToTime (f)) > vc::previewSilenceRun)
                return runStart;
        }
        // A shorter silence that touches the limit doesn't cut the range.
        return limit;
    }
} // namespace

//==============================================================================
void TrackPanel::updateHoverArea()
{
    // The temporary note's handles stay around it whatever the pointer hovers.
    const bool temporary = editMode == 3 && temporaryNoteActive;
    // An index outside noteBoxes is treated as no hover and leaves an empty area, which no pointer
    // position can hit.
    if (! temporary && (hoveredNote < 0 || hoveredNote >= (int) noteBoxes.size()))
    {
        hoverArea = {};
        return;
    }

    const auto box = temporary ? temporaryNoteBox : noteBoxes[(size_t) hoveredNote];
    const int button = (int) noteButtonSize;
    int left = box.getX(), right = box.getRight();
    // The max keeps the bottom from rising above the top.
    int top = box.getY() - 8, bottom = std::max (top, box.getBottom() + 8);

    // A narrow note gets a fixed width around its centre so that handles and buttons still fit.
    // With a button size of 20, a box 50 wide is under the limit of 62 and gets an area 84 wide,
    // while a box 70 wide grows by 10 on each side to 90.
    if (right - left < 3 * button + 2)
    {
        const int centre = (box.getX() + box.getRight()) / 2;
        left = centre - (4 * button + 4) / 2;
        right = centre + (4 * button + 4) / 2;
    }
    else
    {
        left -= button / 2;
        right += button / 2;
    }

    // The height already includes 8 pixels above and below the box. With a button size of 20, a
    // box 10 high gives 26, which is under 42, so the area becomes 44 high around the centre. A
    // box 30 high gives 46 and grows to 66.
    if (bottom - top < 2 * button + 2)
    {
        const int centre = (box.getY() + box.getBottom()) / 2;
        top = centre - 22;
        bottom = centre + 22;
    }
    else
    {
        top -= 10;
        bottom += 10;
    }

    hoverArea = { left, top, right - left, bottom - top };
}

// Fills handleRects from hoverArea. The position in the list is the meaning: updateHoveredHandle
// takes the index minus one as the handle code, so an item that isn't shown must still push an
// empty rectangle whenever another follows it.
void TrackPanel::layoutNoteHandles (bool compact)
{
    handleRects.clear();
    // Index 0 is an empty slot that maps to code -1, no handle.
    handleRects.push_back ({});

    const auto area = hoverArea.toFloat();
    const float x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    // The middle handles take a full third and the side ones give up the gap. With a width of 90
    // and a gap of 2, the left handle covers 0 to 28, the middle 30 to 60 and the right 62 to 90.
    const float third = w / 3.0f, band = handleBandHeight, gap = handleGap;

    if (compact)
    {
        // Seven empty slots replace the seven handles, so the buttons keep their codes in the
        // compact layout.
        for (int i = 0; i < 7; ++i)
            handleRects.push_back ({});
    }
    else
    {
        handleRects.push_back ({ x + third, y, third, band });
        handleRects.push_back ({ x, y, third - gap, band });
        handleRects.push_back ({ x + 2.0f * third + gap, y, third - gap, band });
        handleRects.push_back ({ x + third, y + h - band, third, band });
        handleRects.push_back ({ x + 2.0f * third + gap, y + h - band, third - gap, band });
        handleRects.push_back ({ x, y + h - band, third - gap, band });
        // The whole area comes after the six band handles because the hit test takes the first
        // match: it catches only points that none of them claims. It also precedes the buttons, so
        // in the full layout a point inside the area resolves before they are tried.
        handleRects.push_back (area);
    }

    const float cx = x + w / 2.0f;
    const float by = y + h - noteButtonSize + (compact ? vc::noteButtonsOffsetCompact : vc::noteButtonsOffsetFull);
    const bool standaloneOrAra = document->standalone || document->hasAraTrack();
    const auto host = document->hostKind;
    const bool noPreview = host == HostKind::garageBand || (host == HostKind::logic && ! standaloneOrAra);
    const float size = noteButtonSize;

    // The preview button sits left of the centre when the cycle button is shown too, otherwise on
    // the centre. With a centre of 100, a size of 20 and a gap of 2, the pair covers 78 to 98 and
    // 102 to 122. When preview isn't offered, its empty slot keeps the cycle button's code
    // unchanged.
    if (noPreview)
        handleRects.push_back ({});
    else
        handleRects.push_back ({ standaloneOrAra ? cx - size - vc::noteButtonGap : cx - size / 2.0f, by, size, size });

    // This is the last entry, so nothing shifts when it is left out.
    if (standaloneOrAra)
        handleRects.push_back ({ noPreview ? cx - size / 2.0f : cx + vc::noteButtonGap, by, size, size });
}

// Resets the hovered indices only. hoverArea, handleRects and hoveredHandle keep their values.
void TrackPanel::clearHover()
{
    hoveredNote = hoveredColumnBoxIndex = previewStartBox = hoveredBoundary = hoveredDrawingPoint = -1;
    repaint();
}

void TrackPanel::clearHighlightRange()
{
    // A negative start means that no range is shown. Testing it first spares a repaint on mouse
    // moves that have nothing to clear.
    if (hoverRange.first >= 0.0f)
    {
        hoverRange = { -1.0f, -1.0f };
        repaint();
    }
}

// Ignores the vertical position and skips hidden boxes. Both edges are inclusive, so where two
// boxes share an edge the lower index wins.
int TrackPanel::findNoteBoxAtX (int x) const
{
    for (size_t i = 0; i < noteBoxes.size(); ++i)
    {
        const auto& box = noteBoxes[i];
        if (! boxHiddenBits[i] && box.getX() <= x && x <= box.getX() + std::max (0, box.getWidth()))
            return (int) i;
    }
    return -1;
}

//==============================================================================
PreviewRange TrackPanel::extendPreviewRange (int firstBox, int lastBox, int startFrame, int endFrame, int placementId,
                                             bool forPreview) const
{
    // The range passed in is also the fallback: it is returned unchanged when the placement or its
    // clip can't be found or a box index is out of bounds.
    PreviewRange range { firstBox, lastBox, startFrame, endFrame, placementId };
    const auto* placement = editModel->findPlacement (placementId);
    const auto* clip = placement != nullptr ? editModel->findNoteModel (placement->clipId) : nullptr;
    const int boxCount = (int) noteBoxes.size();
    if (clip == nullptr || firstBox < 0 || lastBox < 0 || firstBox >= boxCount || lastBox >= boxCount)
        return range;

    const auto& options = document->previewRangeSettings;
    // Modes 1 and 2 take their reach from a count: positive means that many neighbouring notes on
    // each side, negative a time margin, zero just the given boxes. Modes 3 and 4 snap to grid
    // lines and bar lines.
    const int mode = forPreview ? options.previewMode : options.editingPreviewMode;
    const int count = mode == 1 ? options.firstCount : mode == 2 ? options.secondCount : 0;
    // Time of a box's first or last frame in its own placement, or 0 when that placement is gone.
    const auto boxTime = [this] (int box, bool end) {
        const auto* p = editModel->findPlacement (boxPlacementIds[(size_t) box]);
        const auto& frames = boxFrameRanges[(size_t) box];
        return p != nullptr ? p->frameToTime (end ? frames.second : frames.first) : 0.0f;
    };

    int g = 0, e = 0;
    // These cases work in seconds first, then go back to frames, and must look up the boxes again
    // afterwards.
    if (mode == 3 || mode == 4 || ((mode == 1 || mode == 2) && count < 0))
    {
        float from = 0.0f, to = 0.0f;
        if (mode == 1 || mode == 2)
        {
            const float margin = previewMarginForCount (count);
            from = std::max (0.0f, boxTime (firstBox, false) - margin);
            to = boxTime (lastBox, true) + margin;
        }
        else
        {
            // Snapping starts from the given frames, not from the edges of the boxes.
            std::tie (from, to) = snapRangeToGrid (placement->frameToTime (startFrame), placement->frameToTime (endFrame), mode == 4);
        }

        // A range that reaches beyond the placement is cut at its first or last frame, so the
        // preview never asks for frames the placement doesn't have.
        g = placement->start > from ? placement->startFrame : placement->timeToNearestFrame (from);
        e = placement->end < to ? placement->getEndFrame() : placement->timeToNearestFrame (to);

        const auto pixelOf = [this, placement] (int frame) {
            return (int) std::lround (placement->frameToTime (frame) * pixelsPerSecond);
        };
        const int startPixel = pixelOf (g), endPixel = pixelOf (e);
        // The first box is the one that holds the start pixel and stays -1 when the start falls
        // between notes. The last box is the last in the list that begins at or before the end
        // pixel, which is why the loop runs on without a break.
        range.firstBox = range.lastBox = -1;
        if (const auto found = placementBoxIndices.find (placementId); found != placementBoxIndices.end())
            for (const int box : found->second)
            {
                if (box < 0)
                    continue;
                const auto& rect = noteBoxes[(size_t) box];
                if (range.firstBox < 0 && rect.getX() <= startPixel && startPixel <= rect.getRight())
                    range.firstBox = box;
                if (rect.getX() <= endPixel)
                    range.lastBox = box;
            }
    }
    else if ((mode == 1 || mode == 2) && count > 0)
    {
        // Grows one box at a time and stops at the first box of another placement. With a count of
        // 2, box 3 selected and boxes 2 to 9 in the placement, the range becomes 2 to 5: only one
        // neighbour is left on the low side.
        for (int i = 0; i < count && range.firstBox - 1 >= 0 && boxPlacementIds[(size_t) range.firstBox - 1] == placementId; ++i)
            --range.firstBox;
        for (int i = 0; i < count && range.lastBox + 1 < boxCount && boxPlacementIds[(size_t) range.lastBox + 1] == placementId; ++i)
            ++range.lastBox;
        g = boxFrameRanges[(size_t) range.firstBox].first;
        e = boxFrameRanges[(size_t) range.lastBox].second;
    }
    else
    {
        g = boxFrameRanges[(size_t) firstBox].first;
        e = boxFrameRanges[(size_t) lastBox].second;
    }

    range.startFrame = g;
    range.endFrame = e;
    // In the count modes the added lead-in and tail end at the first long silence. Each walk goes
    // outwards from the original frames to the extended edge, and max and min keep its starting
    // point inside the extended range so that it can't run the wrong way.
    if (mode == 1 || mode == 2)
    {
        range.startFrame = findSilentEdge (*clip, *placement, std::max (startFrame, g), g);
        range.endFrame = findSilentEdge (*clip, *placement, std::min (endFrame, e), e);
    }
    return range;
}

// Picks the boxes or times the cycle would cover in the current edit mode, then widens them by the
// same count and grid modes as extendPreviewRange. The result is in seconds; callers recognise an
// empty one by its end not exceeding its start.
std::pair<float, float> TrackPanel::computeAutoCycleRange() const
{
    const std::pair<float, float> none { noCycleStart, 0.0f };
    const auto& options = document->previewRangeSettings;
    if (! options.cycleEnabled)
        return none;

    const int mode = options.autoCycleMode;
    const bool toGrid = mode == 3 || mode == 4;
    int first = -1, last = -1;

    const auto* current = editModel->findPlacement (currentPlacement);
    if (editMode == 3 && temporaryNoteActive && current != nullptr)
    {
        // The grid modes use the temporary note's own edges. The others need a note box under both
        // edges, otherwise the range is empty.
        const auto left = (float) temporaryNoteBox.getX(), right = (float) temporaryNoteBox.getRight();
        if (toGrid)
            return snapRangeToGrid (left / pixelsPerSecond, right / pixelsPerSecond, mode == 4);
        first = findNoteBoxAtX (temporaryNoteBox.getX());
        last = findNoteBoxAtX (temporaryNoteBox.getRight());
    }
    else if (editMode == 2 && current != nullptr && ! drawingFrameRanges.empty())
    {
        // The span runs from the first entry's start to the last entry's end, so it relies on the
        // entries being in time order.
        const float start = current->frameToTime (drawingFrameRanges.front().first);
        const float end = current->frameToTime (drawingFrameRanges.back().second);
        first = findNoteBoxAtX ((int) std::lround (start * pixelsPerSecond));
        last = findNoteBoxAtX ((int) std::lround (end * pixelsPerSecond));
        // Between notes the drawing's own times are the range.
        if (first < 0 || last < 0)
            return toGrid ? snapRangeToGrid (start, end, mode == 4) : std::make_pair (start, end);
    }
    else if (editMode == 2 || editMode == 3)
    {
        // Without a pending drawing or a temporary note the pointer chooses.
        const int x = lastMousePosition.x;
        // A negative x stands for no pointer position.
        if (x < 0)
            return none;
        if (toGrid)
        {
            const float t = (float) x / pixelsPerSecond;
            // The pointer's time serves as both ends of the range to snap.
            return snapRangeToGrid (t, t, mode == 4);
        }
        first = last = findNoteBoxAtX (x);
    }
    else
    {
        // The selection counts when the pointer is on one of its notes or on no note at all.
        // Hovering an unselected note chooses that note alone.
        const bool hoveredSelected = hoveredNote >= 0 && selectedNotes.isSelected (hoveredNote);
        if (hoveredSelected || (hoveredNote < 0 && selectedNotes.getNumSelected() > 0))
        {
            for (const int box : selectedNotes)
            {
                if (box < 0 || box >= (int) noteBoxes.size())
                    continue;
                // The outer boxes are found by pixel position, not by index: the earliest left
                // edge and the latest right edge.
                if (first < 0 || noteBoxes[(size_t) box].getX() < noteBoxes[(size_t) first].getX())
                    first = box;
                if (last < 0 || noteBoxes[(size_t) box].getRight() > noteBoxes[(size_t) last].getRight())
                    last = box;
            }
        }
        else if (hoveredNote >= 0 && hoveredNote < (int) noteBoxes.size())
        {
            first = last = hoveredNote;
        }
    }

    if (first < 0 || last < 0)
        return none;

    const int count = mode == 1 ? options.firstCount : mode == 2 ? options.secondCount : 0;
    if ((mode == 1 || mode == 2) && count > 0)
    {
        const int boxCount = (int) noteBoxes.size();
        // Each end is compared with the placement at that end, so the two may lie in different
        // placements, unlike in extendPreviewRange, which stays within one.
        for (int i = 0; i < count && first - 1 >= 0 && boxPlacementIds[(size_t) first - 1] == boxPlacementIds[(size_t) first]; ++i)
            --first;
        for (int i = 0; i < count && last + 1 < boxCount && boxPlacementIds[(size_t) last + 1] == boxPlacementIds[(size_t) last]; ++i)
            ++last;
    }

    const auto boxTime = [this] (int box, bool end) {
        const auto* p = editModel->findPlacement (boxPlacementIds[(size_t) box]);
        const auto& frames = boxFrameRanges[(size_t) box];
        return p != nullptr ? p->frameToTime (end ? frames.second : frames.first) : 0.0f;
    };
    float start = boxTime (first, false), end = boxTime (last, true);

    // A negative count adds its margin on both sides, with the start held at zero. A count of zero
    // leaves the plain note times.
    if ((mode == 1 || mode == 2) && count < 0)
    {
        const float margin = previewMarginForCount (count);
        start = std::max (0.0f, start - margin);
        end += margin;
    }
    else if (toGrid)
    {
        return snapRangeToGrid (start, end, mode == 4);
    }
    return { start, end };
}

void TrackPanel::setHighlightFromAutoCycle()
{
    const auto range = computeAutoCycleRange();
    // An empty range leaves the current highlight alone, but the transport message below goes out
    // either way.
    if (range.second > range.first)
        hoverRange = range;
    transportRequestBroadcaster.sendChangeMessage();
}

std::pair<float, float> TrackPanel::snapRangeToGrid (float start, float end, bool bars) const
{
    const auto grid = buildTimeGrid();
    return snapRangeToLines (bars ? grid.barTimes : grid.gridTimes, start, end);
}

// Builds a fresh grid on each call, so changes of tempo or grid type need no cache to be reset.
TimeGrid TrackPanel::buildTimeGrid() const
{
    // A host track follows the host's tempo map and bar signatures.
    const auto* hostGrid = ! document->standalone && useHostTempo ? dynamic_cast<const HostTimeGridSource*> (document->hostTrack)
                                                                  : nullptr;
    // The constant grid serves standalone use, a switched-off host tempo, and a host track that is
    // null or offers no time grid, since the cast then gives null.
    auto grid = hostGrid != nullptr ? hostGrid->getHostTimeGrid()
                                    : buildConstantTempoGrid (tempo, beatsPerBar, (float) beatUnit, timelineLength);
    grid.build (gridType);
    return grid;
}

// Gives -1 for both values when the grid has no beats.
std::pair<int, int> TrackPanel::findBeatIndex (int bar, int beat) const
{
    const auto grid = buildTimeGrid();
    if (grid.beatTimes.empty())
        return { -1, -1 };
    return findBeatInGrid (grid, bar, beat);
}

//==============================================================================
void TrackPanel::paintTimeHighlight (juce::Graphics& g)
{
    // A hover time takes precedence over a range, so code that wants the range shown must set
    // hoverTime below zero.
    if (hoverTime >= 0.0f)
    {
        const auto x = (float) std::max (0.0f, std::floor (hoverTime * pixelsPerSecond));
        g.setColour (BrightnessManager::adjust (juce::Colour (vc::hoverTimeLineColour)));
        g.drawLine (x, 0.0f, x, (float) getHeight(), 1.0f);
        return;
    }

    if (hoverRange.first < 0.0f)
        return;

    // Shades what lies outside the range and leaves the range itself untouched. A range of 1.0 to
    // 2.5 seconds at 100 pixels per second in a panel 400 wide shades 0 to 100 and 250 to 400.
    g.setColour (BrightnessManager::adjust (juce::Colour (vc::timeHighlightShadeColour)).withAlpha ((juce::uint8) vc::timeHighlightShadeAlpha));
    const auto left = (int) std::max (0.0f, std::floor (hoverRange.first * pixelsPerSecond));
    g.fillRect (0, 0, left, getHeight());
    const auto right = (int) std::max (0.0f, std::floor (hoverRange.second * pixelsPerSecond));
    // Skipped when the range reaches the right edge, where the remaining width would be zero or
    // negative.
    if (right < getWidth())
        g.fillRect (right, 0, getWidth() - right, getHeight());
}

//==============================================================================
void TrackPanel::bringClipToFront (int placementId, bool publish)
{
    // The model comes first, then the boxes, then the controls: the checks below read the state
    // that follows from the new order.
    editModel->refreshClip (placementId, publish);
    rebuildNoteBoxes();
    layoutOverlayControls();

    // A pending drawing or temporary note that the new order covers would edit hidden frames.
    if (const auto* placement = editModel->findPlacement (currentPlacement))
    {
        std::optional<std::pair<int, int>> pending;
        // The stored end is exclusive, while the overlap test below is inclusive, hence the minus
        // one. A drawing stored as 10 to 20 becomes 10 to 19, so frames covered from 19 on touch
        // it and frames covered from 20 on don't.
        if (editMode == 2 && ! drawingFrameRanges.empty())
            pending = std::make_pair (drawingFrameRanges.front().first, drawingFrameRanges.back().second - 1);
        else if (editMode == 3 && temporaryNoteActive)
            if (const auto* clip = editModel->findNoteModel (placement->clipId))
                pending = std::make_pair (clip->tempNote.start, clip->tempNote.end - 1);

        if (pending && std::any_of (placement->coveredFrames.begin(), placement->coveredFrames.end(),
                                    [&pending] (const FrameRange& covered)
                                    { return covered.first <= pending->second && pending->first <= covered.second; }))
            refreshEditState();
    }

    // Hidden boxes are collected first because deselecting inside the loop would change the
    // selection being walked.
    std::vector<int> hidden;
    for (const int box : selectedNotes)
        if (box >= 0 && box < (int) boxHiddenBits.size() && boxHiddenBits[(size_t) box])
            hidden.push_back (box);
    for (const int box : hidden)
        selectedNotes.deselect (box);
    repaint();
}

void TrackPanel::rebuildAllClips()
{
    // The order shown while the clip-order rows were hovered gives way to the one in force.
    editModel->restorePublishedOrder();
    // Rebuilding after the order is restored keeps the boxes from showing the hovered order.
    rebuildNoteBoxes();
    layoutOverlayControls();
    repaint();
}

// Throws away the pending edit of the drawing and temporary note modes. Other modes have none here
// and nothing happens.
void TrackPanel::refreshEditState()
{
    if (editMode == 2)
    {
        // Restores the curves of all note models, not just those of the current placement.
        for (auto& entry : editModel->noteModels)
            entry.second->restoreWorkingCurves();
        clearPitchDrawing();
        repaint();
        document->triggerAsyncUpdate();
    }
    else if (editMode == 3)
    {
        // The flag is cleared before the geometry below because updateHoverArea would otherwise
        // keep the area around the temporary note.
        temporaryNoteActive = false;
        const auto* placement = editModel->findPlacement (currentPlacement);
        if (auto* clip = placement != nullptr ? editModel->findNoteModel (placement->clipId) : nullptr)
            clip->updateTemporaryNote (0, 0);
        // Each of these steps reads the result of the one before: note box, hover area, handle
        // rectangles.
        updateTemporaryNoteBox();
        updateHoverArea();
        layoutNoteHandles (false);
        repaint();
    }
}

void TrackPanel::clearEditContextAndRefresh()
{
    refreshEditState();
    for (auto& step : editModel->undoSteps)
        step.records.clear();
    editModel->undoSteps.clear();
    // An index of -1 goes with an empty step list, so the two must be reset together.
    editModel->currentStep = -1;
}

void TrackPanel::applyPendingDrawing()
{
    if (editMode != 2)
        return;
    // The drawing has to be applied before it is cleared. Unlike refreshEditState, this keeps the
    // drawn change.
    applyPitchDrawing (false, true);
    clearPitchDrawing();
    repaint();
    document->triggerAsyncUpdate();
}

// Translates selected boxes into note indices per placement, which stay meaningful to the model
// once boxes are renumbered. Boxes of placement 7 that hold notes 0 and 1 give the entry 7 with
// the set 0, 1. Indices beyond the boxes are skipped.
std::map<int, std::set<int>> TrackPanel::buildPlacementNoteMap() const
{
    std::map<int, std::set<int>> notes;
    for (const int box : selectedNotes)
        if (box >= 0 && box < (int) boxPlacementIds.size())
            notes[boxPlacementIds[(size_t) box]].insert (boxNoteIndices[(size_t) box]);
    return notes;
}

void TrackPanel::deleteSelectedNotes()
{
    if (correctionPanelVisible)
        return;

    // The note map must be built while boxes and selection still match the model. Everything that
    // stores a box index is reset before the rebuild below renumbers the boxes.
    editModel->deleteNotes (buildPlacementNoteMap());
    hoveredNote = hoveredColumnBoxIndex = previewStartBox = -1;
    validateCurrentClip();
    selectedNotes.deselectAll();
    rebuildNoteBoxes();
    updateTimelineLength();
    applyZoom (true, false);
    repaint();
}

std::pair<float, float> TrackPanel::getNotePitchRange() const
{
    // When no note qualifies, these starting values remain, with the lowest above the highest,
    // which marks an empty result.
    float lowest = std::numeric_limits<float>::max(), highest = std::numeric_limits<float>::min();
    for (size_t i = 0; i < noteBoxes.size(); ++i)
    {
        const auto* clip = editModel->findNoteModel (boxClipIds[i]);
        const auto n = (size_t) boxNoteIndices[i];
        if (clip == nullptr || n >= clip->notes.size() || n >= clip->noteBounds.size())
            continue;

        const auto& bounds = clip->noteBounds[n];
        // A note counts only if it has a voiced frame between its fades. The limits are clamped to
        // the flags that exist, and one voiced frame is enough to stop looking.
        const int end = std::min (bounds.fadeOutStart, (int) clip->voicedFlags.size());
        for (int f = std::max (0, bounds.fadeInEnd); f < end; ++f)
            if (clip->voicedFlags[(size_t) f])
            {
                lowest = std::min (lowest, clip->notes[n].pitch);
                highest = std::max (highest, clip->notes[n].pitch);
                break;
            }
    }
    return { lowest, highest };
}

void TrackPanel::setShowScaleColors (int flag)
{
    showScaleColors = flag;
    if (onNoteColoursChanged)
        onNoteColoursChanged();
    repaint();
    sendViewChanged();
}

} // namespace kaloret
