#pragma once

#include <juce_core/juce_core.h>

#include <set>

namespace kaloret
{

class EditModel;

/** Writes and reads the edit-model block of a document state: the note model of every clip
    that an active placement shows, the active placements, the committed harmony-timeline
    rows, the tempo and the reference frequency.

    The undo history, the removed placements and everything the edit model rebuilds (overlaps,
    kernels, windows, undo names) are not stored.
*/
struct TrackMapSerializer
{
    /** Writes the block; an ARA document writes no clips and no placements (their data lives
        in the host's archive). The removed placements named in keptRemovedIds (clips whose
        audio is missing) are written with the active ones, and their clips too, so that a
        reader that is told they are missing files them as removed again. Returns false when
        the stream refused a write.
    */
    static bool write (const EditModel& model, juce::OutputStream& output, bool araDocument,
                       const std::set<int>& keptRemovedIds = {});

    /** Reads the block in the layout of the state version. Placements whose ids are in
        missingClipIds go to the removed placements. A later duplicate clip id or placement id
        is discarded.

        The whole block is read before the model changes: on success the model is
        re-initialised and filled, its overlaps rebuilt and its placements refreshed; for
        damaged data it returns false and leaves the model as it was.
    */
    static bool read (EditModel& model, juce::InputStream& input, int version, const std::set<int>& missingClipIds);
};

} // namespace kaloret
