/*
 * Changes the formants of selected notes across clips, recording a commit as one undo step, and
 * gathers the pitches of voiced frames.
 */
#include "model/EditModel.h"

namespace kaloret
{

void EditModel::applyNoteFormants (SelectionMap selection, float semitones, bool commit, int placementId)
{
    std::vector<EditRecord> records;

    // Clip ids without a note model are skipped; if none is left, no undo step is added.
    for (const auto& entry : selection)
        if (auto* clip = findNoteModel (entry.first))
            records.push_back (clip->makeFormantEdit (entry.second, semitones, commit));

    if (commit && ! records.empty())
        addUndoStep (std::move (records), placementId);
}

std::vector<float> EditModel::collectVoicedPitches() const
{
    std::vector<float> pitches;

    for (const auto& entry : noteModels)
    {
        const auto& clip = *entry.second;
        // Stopping at the shorter list keeps both reads in range.
        const auto count = std::min (clip.pitch.size(), clip.voicedFlags.size());

        for (size_t frame = 0; frame < count; ++frame)
            if (clip.voicedFlags[frame])
                pitches.push_back (clip.pitch[frame]);
    }

    return pitches;
}

} // namespace kaloret
