/*
 * Snaps a pitch to a list of allowed notes and runs pitch correction over a selection of clips.
 * Each clip's note model does its own correction and hands back an edit record; the records are
 * gathered over the whole loop and reach the undo history together.
 */
#include "model/AutoPitchCorrection.h"

#include "model/EditModel.h"

#include <cmath>

namespace kaloret
{

float nearestTargetNote (float x, const std::vector<int>& targets)
{
    if (targets.empty())
        return std::round (x);

    // Binary search over the pairs of neighbours.
    int low = 0;
    // The last pair starts at size - 2. A single target makes this -1, so the loop is skipped and
    // the returns after it pick that target.
    int high = static_cast<int> (targets.size()) - 2;

    while (low <= high)
    {
        const auto middle = low + (high - low) / 2;
        const auto below = static_cast<float> (targets[static_cast<size_t> (middle)]);
        const auto above = static_cast<float> (targets[static_cast<size_t> (middle + 1)]);

        // The strict comparison sends a tie upwards: with targets 60 and 62, x = 61 gives 62.
        if (below <= x && x <= above)
            return std::abs (above - x) > std::abs (below - x) ? below : above;

        if (x < below)
            high = middle - 1;
        else
            low = middle + 1;
    }

    if (x < static_cast<float> (targets.front()))
        return static_cast<float> (targets.front());

    return static_cast<float> (targets.back());
}

void applyAutoPitchCorrectionToSelection (EditModel& model, const SelectionMap& selection, float minDeviation,
                                          float maxDeviation, float minLength, float amount,
                                          const std::vector<int>& allowedPitches, bool snapToMidiReference,
                                          int placementId, bool apply, std::map<int, std::set<int>>& correctedNotes)
{
    std::vector<EditRecord> records;

    for (const auto& entry : selection)
    {
        auto& corrected = correctedNotes[entry.first];
        // Cleared before the clip lookup, so a clip without a note model keeps no indices from an
        // earlier run.
        corrected.clear();

        auto* clip = model.findNoteModel (entry.first);
        if (clip == nullptr)
            continue;

        auto record = clip->makeAutoPitchCorrectEdit (entry.second, minDeviation, maxDeviation, minLength, amount,
                                                      allowedPitches, snapToMidiReference, apply, corrected);
        // A preview drops its record here and leaves no undo step.
        if (apply)
            records.push_back (std::move (record));
    }

    if (apply && ! records.empty())
        model.addUndoStep (std::move (records), placementId);
}

} // namespace kaloret
