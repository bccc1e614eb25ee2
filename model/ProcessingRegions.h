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

/** The "Processing Region" drag (undo code 37): moves an edge of region index to time t
    (clamped to 0 .. the project length) starting again from the committed regions, merges what
    now overlaps and sets the working regions; with commit also the committed copy, recording one
    document-level undo step. Repaints either way; an index without a region changes and
    records nothing. */
void editProcessingRegion (DocumentServices& document, EditModel& model, int regionIndex, bool editStart,
                           float time, bool commit);

//==============================================================================
// The document's own changes of its processing regions, written through its services.

/** Pieces shorter than this, in seconds, are dropped when a range is cut out of the regions. */
constexpr float shortestProcessingRegionPiece = 0.05f;

/** Merges what overlaps or touches in the working processing regions and sorts them by
    start, under the render lock. */
void mergeProcessingRegions (DocumentServices& document);

/** Adds a range to the working processing regions, merges them and commits them, under the
    render lock; then repaints. What an arriving clip does in a plug-in without a host track. */
void addProcessingRegion (DocumentServices& document, float start, float end);

/** Cuts [start, end] out of the working processing regions, drops pieces shorter than
    shortestProcessingRegionPiece, sorts and commits them, under the render lock; with commit
    the change is one "Processing Region" undo step of the model. Repaints either way. */
void subtractProcessingRange (DocumentServices& document, EditModel& model, float start, float end, bool commit);

} // namespace kaloret
