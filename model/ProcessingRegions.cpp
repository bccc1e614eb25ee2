/*
 * Edits the document's list of processing regions, each a start and end time, by dragging an edge,
 * adding, merging or cutting out a range. The document holds a committed list and a working list;
 * a live drag writes the working one, while a finished drag, an addition or a cut goes through
 * setProcessingRegions. Lists are written back under the render lock, and repainting follows once
 * it is released. Committed drags and cuts also leave an undo step with the flattened list before
 * and after.
 */
#include "model/ProcessingRegions.h"

#include "model/EditModel.h"
#include "model/TimeRanges.h"

#include <algorithm>

namespace kaloret
{

// The moved edge stops at the minimum length from the opposite one, so a drag past it cannot turn
// the region inside out. Dragging the start of 2 .. 5 to 7 puts it at 5 minus the minimum.
void moveProcessingRegionEdge (ProcessingRegionList& regions, int index, bool editStart, float time)
{
    if (index < 0 || static_cast<size_t> (index) >= regions.size())
        return;

    auto& region = regions[static_cast<size_t> (index)];

    if (editStart)
        region.first = region.second - time > minimumProcessingRegionLength ? time : region.second - minimumProcessingRegionLength;
    else
        region.second = time - region.first > minimumProcessingRegionLength ? time : region.first + minimumProcessingRegionLength;
}

void mergeOverlappingRegions (ProcessingRegionList& regions)
{
    // Sorting first also joins regions that a dragged edge carried past a neighbour.
    TimeRanges::sortByStart (regions);

    ProcessingRegionList merged;
    merged.reserve (regions.size());

    for (const auto& region : regions)
    {
        // In start order, comparing with the last merged region is enough. Touching counts as
        // overlap, so 1 .. 3 and 3 .. 5 become 1 .. 5.
        if (! merged.empty() && std::min (merged.back().second, region.second) >= std::max (merged.back().first, region.first))
        {
            merged.back().first = std::min (merged.back().first, region.first);
            merged.back().second = std::max (merged.back().second, region.second);
        }
        else
        {
            merged.push_back (region);
        }
    }

    regions = std::move (merged);
}

void editProcessingRegion (DocumentServices& document, EditModel& model, int regionIndex, bool editStart,
                           float time, bool commit)
{
    // The index refers to this committed list, so it keeps its meaning during a drag even when the
    // working list has fewer regions after a merge.
    auto regions = document.getProcessingRegions();
    if (regionIndex < 0 || static_cast<size_t> (regionIndex) >= regions.size())
    {
        // Nothing to move and nothing to record, but the view is refreshed either way.
        document.repaintProcessingRegions();
        return;
    }

    const auto clamped = time < 0.0f ? 0.0f : std::min (time, document.getProjectLength());

    EditRecord record;
    if (commit)
    {
        record.type = processingRegion;
        record.clipId = 0;
        record.auxBefore = clamped;
        record.auxAfter = clamped;
        // Taken before the move below, which changes this same list in place.
        record.valuesBefore = TimeRanges::flatten (regions);
    }

    // Every call starts again from the committed regions, so a drag's live calls do not add up.
    moveProcessingRegionEdge (regions, regionIndex, editStart, clamped);
    mergeOverlappingRegions (regions);

    {
        // The inner block releases the lock before the undo step is added and the view repainted.
        const juce::ScopedLock lock (document.getRenderLock());

        if (commit)
            document.setProcessingRegions (TimeRanges::flatten (regions));
        else
            document.setWorkingProcessingRegions (regions);
    }

    if (commit)
    {
        record.valuesAfter = TimeRanges::flatten (regions);
        model.addUndoStep ({ record }, -1);
    }

    document.repaintProcessingRegions();
}

//==============================================================================
void mergeProcessingRegions (DocumentServices& document)
{
    // The regions are read and written back in one hold of the lock, so that no other writer
    // comes between.
    const juce::ScopedLock lock (document.getRenderLock());
    // Works on the working list alone, leaving the undo history and the repaint to others.
    auto regions = document.getWorkingProcessingRegions();
    mergeOverlappingRegions (regions);
    document.setWorkingProcessingRegions (regions);
}

// Builds on the working list but stores the result through setProcessingRegions, without an undo
// step. A new region that meets existing ones is absorbed: 4 .. 8 added to 2 .. 5 leaves 2 .. 8.
void addProcessingRegion (DocumentServices& document, float start, float end)
{
    {
        const juce::ScopedLock lock (document.getRenderLock());
        auto regions = document.getWorkingProcessingRegions();
        regions.emplace_back (start, end);
        mergeOverlappingRegions (regions);
        document.setProcessingRegions (TimeRanges::flatten (regions));
    }
    document.repaintProcessingRegions();
}

// The commit flag decides only whether an undo step is recorded; the cut list is stored either
// way. The cut starts from the working list, while the undo record takes its earlier state from
// the committed one.
void subtractProcessingRange (DocumentServices& document, EditModel& model, float start, float end, bool commit)
{
    EditRecord record;
    {
        const juce::ScopedLock lock (document.getRenderLock());
        if (commit)
        {
            record.type = processingRegion;
            record.clipId = 0;
            // Here the two fields hold the ends of the cut, whereas an edge drag stores its
            // clamped time in both.
            record.auxBefore = start;
            record.auxAfter = end;
            record.valuesBefore = TimeRanges::flatten (document.getProcessingRegions());
        }

        auto regions = document.getWorkingProcessingRegions();
        TimeRanges::subtract (regions, start, end);
        // Drops slivers left by the cut; a piece of exactly the shortest length stays.
        regions.erase (std::remove_if (regions.begin(), regions.end(),
                                       [] (const auto& region) { return region.second - region.first < shortestProcessingRegionPiece; }),
                       regions.end());
        TimeRanges::sortByStart (regions);
        document.setProcessingRegions (TimeRanges::flatten (regions));
    }

    if (commit)
    {
        // Read back from the document, so the record holds the list as stored there.
        record.valuesAfter = TimeRanges::flatten (document.getProcessingRegions());
        model.addUndoStep ({ record }, -1);
    }
    document.repaintProcessingRegions();
}

} // namespace kaloret
