/*
 * Goes through neighbouring note pairs and refines each boundary that touches the given frames, on
 * either the analysed or the working pitch. The result lands in the working bounds of both notes,
 * which is all a live stroke needs. On commit it is copied to the committed bounds, the fades are
 * rebuilt, and groups of eight ints from before and after are returned, which drawPitch keeps in
 * its edit record.
 */
#include "model/NoteModel.h"

#include "model/BoundaryZone.h"

#include <algorithm>

// Refining the boundaries between notes again after their pitch was redrawn or reset.

namespace kaloret
{

namespace
{
    /** The eight ints of the boundary after note i, from the committed bounds. */
    void appendBoundaryGroup (const NoteModel& model, size_t i, std::vector<int>& groups)
    {
        const auto& earlier = model.committedNoteBounds[i];
        const auto& later = model.committedNoteBounds[i + 1];
        groups.insert (groups.end(), { static_cast<int> (i), earlier.fadeOutStart, earlier.boundsEnd, earlier.pitchWindowEnd,
                                       static_cast<int> (i + 1), later.boundsStart, later.fadeInEnd, later.pitchWindowStart });
    }
}

std::pair<std::vector<int>, std::vector<int>> NoteModel::resetNoteBoundaries (std::int32_t firstFrame, std::int32_t lastFrame,
                                                                              bool useAnalysedPitch, bool commit)
{
    std::pair<std::vector<int>, std::vector<int>> groups;

    const auto count = std::min ({ notes.size(), noteBounds.size(), committedNoteBounds.size(), noteFades.size() });
    const auto& curve = useAnalysedPitch ? analysedPitch : pitch;

    // Testing i + 1 against the count, not i against count - 1, keeps the unsigned index from
    // wrapping when there are no notes.
    for (size_t i = 0; i + 1 < count; ++i)
    {
        auto& earlier = noteBounds[i];
        auto& later = noteBounds[i + 1];

        // Both ends are inclusive: a crossfade from 90 to 100 is still refined when firstFrame is
        // 100 or lastFrame is 90.
        if (earlier.boundsEnd < firstFrame || earlier.fadeOutStart > lastFrame)
            continue;

        // Must run before the committed bounds are overwritten below, as the helper reads them for
        // both groups.
        if (commit)
            appendBoundaryGroup (*this, i, groups.first);

        const auto zone = refineNoteBoundary (curve, voicedFlags, notes[i].end, notes[i].getLength(), notes[i + 1].getLength());

        earlier.fadeOutStart = zone.crossStart;
        earlier.boundsEnd = zone.crossEnd;
        earlier.pitchWindowEnd = zone.zoneStart;
        earlier.normalise();

        // The later note's exit goes back to its committed place, so a commit cannot store one
        // left by a preview. If the next boundary is in range too, the next pass refines it from
        // there.
        const auto& committedLater = committedNoteBounds[i + 1];
        later.boundsStart = zone.crossStart;
        later.fadeInEnd = zone.crossEnd;
        later.pitchWindowStart = zone.zoneEnd;
        later.fadeOutStart = committedLater.fadeOutStart;
        later.boundsEnd = committedLater.boundsEnd;
        later.pitchWindowEnd = committedLater.pitchWindowEnd;
        later.normalise();

        if (commit)
        {
            committedNoteBounds[i] = earlier;
            committedNoteBounds[i + 1] = later;
            noteFades[i] = makeNoteFades (earlier);
            noteFades[i + 1] = makeNoteFades (later);
            appendBoundaryGroup (*this, i, groups.second);
        }
    }

    return groups;
}

} // namespace kaloret
