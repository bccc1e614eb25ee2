/*
 * Finds the placement visible at a time, trying them by rising id and passing over those covered
 * at that frame; -1 means none.
 */
#include "model/EditModel.h"

#include "model/ClipPlacement.h"

namespace kaloret
{

int EditModel::getPlacementAtTime (float t) const
{
    for (const auto& [id, placement] : placements)
    {
        const double end = isHostTrackDocument() ? placement->hostEnd : placement->end;
        // The end is exclusive, so a placement no longer matches at its own end time.
        if (! (placement->start <= t && t < end))
            continue;

        const int frame = placement->timeToNearestFrame (t);
        bool covered = false;
        for (const auto& range : placement->coveredFrames)
            covered = covered || (range.first <= frame && frame <= range.second);
        if (! covered)
            return id;
    }
    return -1;
}

} // namespace kaloret
