/*
 * Applies one edit to the selected notes of several clips and gathers the result into a single
 * undo step. Each command wraps a NoteModel edit in a lambda; buildRecords calls it clip by clip,
 * and applyCommand hands the records to the model on a commit. The sibilant amplitude command does
 * the last part itself, because it must drop empty records and report whether any were left. The
 * remaining functions translate menu ids to sibilant modes and summarize the modes a selection
 * holds.
 */
#include "model/SelectionCommands.h"

#include "model/EditModel.h"
#include "model/NoteModel.h"

#include <vector>

namespace kaloret
{

namespace
{
    /** Runs a builder over every clip of the selection that has a note model, in clip id order,
        and returns the records it built. */
    template <typename Builder>
    std::vector<EditRecord> buildRecords (EditModel& model, const SelectionMap& selection, Builder&& build)
    {
        std::vector<EditRecord> records;

        // The map is ordered by clip id, which fixes the order of the records in the undo step.
        for (const auto& entry : selection)
            if (auto* clip = model.findNoteModel (entry.first))
                records.push_back (build (*clip, std::set<int> (entry.second)));

        return records;
    }

    /** The shape of the commands: a live call (commit off) only has the clips change their
        working curves, a commit records one step of one record per clip. */
    template <typename Builder>
    void applyCommand (EditModel& model, const SelectionMap& selection, bool commit, int placementId, Builder&& build)
    {
        // The builders run even without commit, since calling them is what changes the working
        // curves; the records are then discarded.
        auto records = buildRecords (model, selection, build);

        // A selection whose clips all lack a note model yields no records, and so leaves no empty
        // step in the undo history.
        if (commit && ! records.empty())
            model.addUndoStep (std::move (records), placementId);
    }
}

//==============================================================================
void applyPitchToSelection (EditModel& model, SelectionMap selection, float semitones, bool commit, int placementId)
{
    // Capturing by reference is sound because the lambda runs before this call returns; it must
    // not be stored.
    applyCommand (model, selection, commit, placementId, [&] (NoteModel& clip, const std::set<int>& notes)
                       { return clip.makePitchEdit (notes, semitones, commit); });
}

void applyEndSlopeToSelection (EditModel& model, SelectionMap selection, float semitones, bool commit, int placementId)
{
    applyCommand (model, selection, commit, placementId, [&] (NoteModel& clip, const std::set<int>& notes)
                       { return clip.makeEndSlopeEdit (notes, semitones, commit); });
}

void applyStartSlopeToSelection (EditModel& model, SelectionMap selection, float semitones, bool commit, int placementId)
{
    applyCommand (model, selection, commit, placementId, [&] (NoteModel& clip, const std::set<int>& notes)
                       { return clip.makeStartSlopeEdit (notes, semitones, commit); });
}

void applyVibratoToSelection (EditModel& model, SelectionMap selection, float factor, bool commit, int placementId)
{
    applyCommand (model, selection, commit, placementId, [&] (NoteModel& clip, const std::set<int>& notes)
                       { return clip.makeVibratoEdit (notes, factor, commit); });
}

void applyNoteAmplitudeToSelection (EditModel& model, SelectionMap selection, float decibels, bool commit, int placementId)
{
    applyCommand (model, selection, commit, placementId, [&] (NoteModel& clip, const std::set<int>& notes)
                       { return clip.makeAmplitudeEdit (notes, decibels, commit); });
}

// Bypasses applyCommand, which would record the empty records too and has no result to return.
bool applySibilantAmplitudeToSelection (EditModel& model, SelectionMap selection, float decibels, bool commit, int placementId)
{
    auto records = buildRecords (model, selection, [&] (NoteModel& clip, const std::set<int>& notes)
                                 { return clip.makeSibilantAmplitudeEdit (notes, decibels, commit); });

    // Clips without sibilants give the empty record; only the others take part.
    std::vector<EditRecord> kept;
    for (auto& record : records)
        if (! record.isEmpty())
            kept.push_back (std::move (record));

    // Taken before the move below, after which the contents of kept can no longer be relied on.
    const bool found = ! kept.empty();

    if (commit && found)
        model.addUndoStep (std::move (kept), placementId);

    // Also meaningful for a live call: it tells whether there was a sibilant to change, not
    // whether a step was recorded.
    return found;
}

void toggleMuteOfSelection (EditModel& model, SelectionMap selection, int placementId)
{
    // A toggle has no live stage, so commit is fixed to true and each call records its own step.
    applyCommand (model, selection, true, placementId, [] (NoteModel& clip, const std::set<int>& notes)
                  { return clip.makeMuteEdit (notes); });
}

void setSibilantModeOfSelection (EditModel& model, SelectionMap selection, int placementId, int mode)
{
    applyCommand (model, selection, true, placementId, [mode] (NoteModel& clip, const std::set<int>& notes)
                  { return clip.makeSibilantModeEdit (notes, mode); });
}

// An empty optional is needed for other ids, because 0 and -1 are both real modes.
std::optional<int> getSibilantModeOfCommand (int commandId)
{
    switch (commandId)
    {
        case 601: return 0;
        case 602: return 1;
        case 603: return -1;
        default:  return std::nullopt;
    }
}

SibilantShiftStates getSibilantShiftStates (const EditModel& model, const SelectionMap& selection)
{
    SibilantShiftStates states;
    for (const auto& [clipId, notes] : selection)
    {
        const auto* clip = model.findNoteModel (clipId);
        if (clip == nullptr)
            continue;

        for (const int n : notes)
        {
            // Skips the temporary note's index -1 as well as stale indices: of {-1, 2, 9} in a
            // clip with five notes, only note 2 is read.
            if (n < 0 || n >= (int) clip->notes.size())
                continue;
            const int mode = clip->notes[(size_t) n].sibilantMode;
            // The flags accumulate over all clips, so a mixed selection sets several; with no
            // readable note they all stay false.
            states.followsDefault = states.followsDefault || mode == 0;
            states.shifted = states.shifted || mode == 1;
            states.notShifted = states.notShifted || mode == -1;
        }
    }
    return states;
}

} // namespace kaloret
