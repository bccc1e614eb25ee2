#include "model/EditModel.h"

#include <utility>
#include <vector>

// The structural commands of the note context menu and the "Notes +/-" clicks: resets, splits
// and merges. Each builds its clips' records in clip id order and records them as one step.

namespace kaloret
{

namespace
{
    /** The record that stands first in a several-note step and gives it its name. */
    EditRecord makeHeaderRecord (std::uint32_t type, int clipId)
    {
        EditRecord header;
        header.type = type;
        header.clipId = clipId;
        return header;
    }

    /** Records the step of a command with a header when some builder record follows it. */
    void addStepAfterHeader (EditModel& model, std::vector<EditRecord> records, int placementId)
    {
        if (records.size() > 1)
            model.addUndoStep (std::move (records), placementId);
    }

    /** Runs a list builder over every clip of the selection behind a header record. */
    template <typename Builder>
    void runListCommand (EditModel& model, const SelectionMap& selection, std::uint32_t type, int placementId,
                         Builder&& build)
    {
        std::vector<EditRecord> records { makeHeaderRecord (type, -1) };

        for (const auto& entry : selection)
            if (auto* clip = model.findNoteModel (entry.first))
                for (auto& record : build (*clip, entry.second))
                    records.push_back (std::move (record));

        addStepAfterHeader (model, std::move (records), placementId);
    }

    /** Runs a one-record reset over every clip of the selection. */
    template <typename Builder>
    void runResetCommand (EditModel& model, const SelectionMap& selection, int placementId, Builder&& build)
    {
        std::vector<EditRecord> records;

        for (const auto& entry : selection)
            if (auto* clip = model.findNoteModel (entry.first))
                records.push_back (build (*clip, entry.second));

        if (! records.empty())
            model.addUndoStep (std::move (records), placementId);
    }
}

//==============================================================================
void EditModel::resetPitchOfSelection (SelectionMap selection, int placementId)
{
    runResetCommand (*this, selection, placementId, [] (NoteModel& clip, const std::set<int>& notes)
                     { return clip.resetPitchOfSelection (notes); });
}

void EditModel::resetAmplitudeOfSelection (SelectionMap selection, int placementId)
{
    runResetCommand (*this, selection, placementId, [] (NoteModel& clip, const std::set<int>& notes)
                     { return clip.resetAmplitudeOfSelection (notes); });
}

void EditModel::resetFormantsOfSelection (SelectionMap selection, int placementId)
{
    runResetCommand (*this, selection, placementId, [] (NoteModel& clip, const std::set<int>& notes)
                     { return clip.resetFormantsOfSelection (notes); });
}

void EditModel::resetTimingOfSelection (SelectionMap selection, int placementId)
{
    // The placements of each clip follow its new timing at once.
    runResetCommand (*this, selection, placementId, [this] (NoteModel& clip, const std::set<int>& notes)
                     {
                         auto record = clip.resetTimingOfSelection (notes);
                         refreshPlacementsOfClip (clip.clipId);
                         return record;
                     });
}

void EditModel::resetAllChangesOfSelection (SelectionMap selection, int placementId)
{
    std::vector<EditRecord> records { makeHeaderRecord (resetAllChanges, 0) };

    for (const auto& entry : selection)
    {
        if (auto* clip = findNoteModel (entry.first))
        {
            const auto& notes = entry.second;
            records.push_back (clip->resetPitchOfSelection (notes));
            records.push_back (clip->resetAmplitudeOfSelection (notes));
            records.push_back (clip->resetFormantsOfSelection (notes));
            records.push_back (clip->resetTimingOfSelection (notes));
            refreshPlacementsOfClip (entry.first);
        }
    }

    addStepAfterHeader (*this, std::move (records), placementId);
}

//==============================================================================
void EditModel::splitNotesOfSelection (SelectionMap selection, int placementId)
{
    runListCommand (*this, selection, splitNotes, placementId, [] (NoteModel& clip, const std::set<int>& notes)
                    { return clip.makeSplitNotesEdit (notes); });
}

void EditModel::splitTrillsOfSelection (SelectionMap selection, int placementId)
{
    runListCommand (*this, selection, splitTrills, placementId, [] (NoteModel& clip, const std::set<int>& notes)
                    { return clip.makeSplitTrillsEdit (notes); });
}

void EditModel::mergeNotesOfSelection (SelectionMap selection, int placementId)
{
    runListCommand (*this, selection, mergeNotes, placementId, [] (NoteModel& clip, const std::set<int>& notes)
                    { return clip.makeMergeNotesEdit (notes); });
}

//==============================================================================
void EditModel::splitNoteAt (int clipId, int noteIndex, int frame, int placementId)
{
    auto* clip = findNoteModel (clipId);
    if (clip == nullptr || noteIndex < 0 || noteIndex >= clip->getNoteCount())
        return;

    // A split on a note's edge would leave an empty note.
    const auto& note = clip->notes[static_cast<size_t> (noteIndex)];
    if (frame <= note.start || frame >= note.end)
        return;

    auto record = clip->splitNote (noteIndex, frame);
    clip->rebuildAnalysedNotes();
    addUndoStep ({ std::move (record) }, placementId);
}

void EditModel::mergeNoteWithNext (int clipId, int noteIndex, int placementId)
{
    auto* clip = findNoteModel (clipId);
    if (clip == nullptr || noteIndex < 0 || noteIndex + 1 >= clip->getNoteCount())
        return;

    auto record = clip->makeMergeEdit (noteIndex);
    clip->rebuildAnalysedNotes();
    addUndoStep ({ std::move (record) }, placementId);
}

} // namespace kaloret
