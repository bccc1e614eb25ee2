/*
 * Moves the timing of several clips at once, as a preview or as one undoable edit, and takes
 * previews back. Restoring relies on each note model holding a committed copy of its timing beside
 * the working one.
 */
#include "model/AutoTimingCorrection.h"

#include "model/EditModel.h"

namespace kaloret
{

void applyAutoTimingCorrection (EditModel& model, const std::map<int, std::vector<TimingCorrectionItem>>& targets, bool commit)
{
    std::vector<EditRecord> records;

    for (const auto& [clipId, items] : targets)
    {
        auto* clip = model.findNoteModel (clipId);
        if (clip == nullptr || items.empty())
            continue;

        auto record = clip->makeAutoTimingCorrectEdit ({}, items, commit);
        // Empty records are dropped, so a commit that changes nothing adds no undo step.
        if (commit && ! record.isEmpty())
            records.push_back (std::move (record));
    }

    if (commit && ! records.empty())
        model.addUndoStep (std::move (records), -1);
}

void restoreWorkingTimingOfClips (EditModel& model, const std::set<int>& clipIds)
{
    for (const auto clipId : clipIds)
    {
        auto* clip = model.findNoteModel (clipId);
        if (clip == nullptr)
            continue;

        // Steps, times and offset describe the same timing and are restored together; a partial
        // copy would mix preview and committed values.
        clip->frameTimes = clip->committedFrameTimes;
        clip->frameSteps = clip->committedFrameSteps;
        clip->timeOffset = clip->committedTimeOffset;
    }
}

} // namespace kaloret
