/*
 * Steps the document backwards and forwards through the undo history and brings the render side
 * along. Each pass copies the next record, lets the edit model apply the step, and then updates
 * what the step's category touches: a main-voice value, the parked slots or the processing
 * regions. Timing and note-list changes are only noted in the loop, and afterUndoOrRedo handles
 * them once for the whole run.
 */
#include "engine/DocumentCore.h"

#include "model/UndoActionType.h"

namespace kaloret
{

namespace
{
    bool isTimingChange (int type)
    {
        return type == autoTimingCorrect || type == timingChange || type == resetTimingChanges || type == resetAllChanges;
    }

    bool isNoteListChange (int type)
    {
        return type == noteSplit || type == noteMerge || type == splitTrills || type == splitNotes || type == mergeNotes;
    }

    void applyMainValue (DocumentCore& document, int type, float value)
    {
        // The case labels are edit types, while the document members of the same names receive the
        // value. Other types change nothing.
        switch (type)
        {
            case mainPitchShift:   document.mainPitchShift = value; break;
            case mainFormantShift: document.mainFormantShift = value; break;
            case mainVolume:       document.mainVolume = value; break;
            case mainPan:          document.mainPan = value; break;
            default: break;
        }
    }
}

void DocumentCore::undoSteps (int count)
{
    bool timing = false, noteList = false;

    for (int i = 0; i < count; ++i)
    {
        // Tells the edit model which step ends the run; with a count of 3 it is true only for i =
        // 2.
        const bool last = i == count - 1;
        // The record is copied before undo moves the history position, so its old values are still
        // at hand afterwards.
        const auto record = editModel.peekUndoRecord();
        const int type = (int) record.type;
        // With no step left to undo the category is 0, which leads to the default branch.
        const int category = editModel.currentStep >= 0 ? getEditCategory (type) : 0;

        // Every change the render side reads is made while no processing step runs.
        const juce::ScopedLock clips (clipLock);
        // Both locks are released at the end of each pass, so a processing step can run between
        // two undone steps.
        const juce::ScopedLock slots (slotLock);

        switch (category)
        {
            case 1:
                lastUndoRange = editModel.undo (last);
                lastUndoRange.showPitch = false;
                break;

            case 2:
                lastUndoRange = editModel.undo (last);
                // Undo restores the value from before the edit; redo applies auxAfter instead.
                applyMainValue (*this, type, record.auxBefore);
                break;

            case 3:
            case 5:
                lastUndoRange = editModel.undo (last);
                // Must follow the undo, because slots are parked or brought back according to the
                // placements that are now active. It takes clipLock and slotLock again, which
                // works because the locks are re-entrant.
                syncParkedSlots();
                break;

            case 4:
            {
                lastUndoRange = editModel.undo (last);
                lastUndoRange.showPitch = false;
                const juce::ScopedLock rendering (renderLock);
                // setProcessingRegions takes no lock of its own, and the audio thread reads the
                // working regions under renderLock.
                setProcessingRegions (record.valuesBefore);
                break;
            }

            default:
                lastUndoRange = editModel.undo (last);
                // Once set, the flag stays set, so one timing change among several steps is enough
                // to re-time the slots.
                timing = timing || isTimingChange (type);
                noteList = noteList || isNoteListChange (type);
                break;
        }
    }

    afterUndoOrRedo (timing, noteList);
}

void DocumentCore::redo (int count)
{
    bool timing = false, noteList = false;

    for (int i = 0; i < count; ++i)
    {
        const bool last = i == count - 1;
        const auto record = editModel.peekRedoRecord();
        const int type = (int) record.type;
        // currentStep is the last applied step, so redo needs one after it: with three steps,
        // currentStep 1 passes and 2 does not.
        const bool hasStep = editModel.currentStep + 1 < (int) editModel.undoSteps.size();
        const int category = hasStep ? getEditCategory (type) : 0;

        const juce::ScopedLock clips (clipLock);
        const juce::ScopedLock slots (slotLock);

        switch (category)
        {
            case 1:
                lastUndoRange = editModel.redo (last);
                lastUndoRange.showPitch = false;
                break;

            case 2:
                lastUndoRange = editModel.redo (last);
                applyMainValue (*this, type, record.auxAfter);
                break;

            case 3:
            case 5:
                lastUndoRange = editModel.redo (last);
                syncParkedSlots();
                break;

            case 4:
            {
                lastUndoRange = editModel.redo (last);
                lastUndoRange.showPitch = false;
                const juce::ScopedLock rendering (renderLock);
                setProcessingRegions (record.valuesAfter);
                break;
            }

            default:
                lastUndoRange = editModel.redo (last);
                timing = timing || isTimingChange (type);
                noteList = noteList || isNoteListChange (type);
                break;
        }
    }

    afterUndoOrRedo (timing, noteList);
}

// Runs after the loop has released its locks, even for a count of zero, which then only triggers
// the update.
void DocumentCore::afterUndoOrRedo (bool timingChanged, bool noteListChanged)
{
    if (timingChanged && ! hostTrackDocument)
    {
        if (standalone)
        {
            // In the standalone program only the slot with id 0 is re-timed.
            if (renderSlots.count (0) > 0)
                updateClipPlacementEngine (0);
        }
        else
        {
            // The ids are copied first so that no map iterator is held while
            // updateClipPlacementEngine works on the slots.
            std::vector<int> ids;
            for (const auto& entry : renderSlots)
                ids.push_back (entry.first);
            for (const auto id : ids)
                updateClipPlacementEngine (id);
        }
    }

    if (noteListChanged)
    {
        const juce::ScopedLock clips (clipLock);
        const juce::ScopedLock slots (slotLock);
        // The notes are rebuilt under both locks so that no processing step reads them halfway.
        editModel.rebuildAllAnalysedNotes();
    }

    triggerAsyncUpdate();
}

} // namespace kaloret
