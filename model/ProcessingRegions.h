#pragma once

#include <utility>
#include <vector>

namespace kaloret
{

class DocumentServices;
class EditModel;

/** The document's processing regions: (start, end) in seconds. */
using ProcessingRegionList = std::vector<std::pair<float, float>>;

/** The shortest a processing region becomes by dragging one of its edges, seconds. */
constexpr float minimumProcessingRegionLength = 0.1f;

/** Moves the start (editStart) or the end of region index to a time, keeping the region at
    least minimumProcessingRegionLength long; an index outside the list changes nothing. */
void moveProcessingRegionEdge (ProcessingRegionList& regions, int index, bool editStart, float time);

/** Sorts the regions by start and joins every two that overlap or touch into one. */
void mergeOverlappingRegions (ProcessingRegionList& regions);

/** The regions as flat start, end, start, end ... values, as undo records hold them. */
std::vector<float> flattenRegions (const ProcessingRegionList& regions);

/** The "Processing Region" drag (undo code 37): moves an edge of region index to time t
    (clamped to 0 .. the project length) starting again from the committed regions, merges what
    now overlaps and sets the working regions; with commit also the committed copy, recording one
    document-level undo step. Repaints either way. An index without a region does nothing. */
void editProcessingRegion (DocumentServices& document, EditModel& model, int regionIndex, bool editStart,
                           float time, bool commit);

} // namespace kaloret
