/*
 * Steps the edit history back or forward and brings the render state into line with the model.
 * Both directions run through stepHistory, which applies the steps one by one and then calls
 * afterUndoOrRedo once for the whole run. Within a step, the record's category decides what
 * follows the model: main values, processing regions and slots change under the locks, while
 * harmony voices and main value notifications come after they are released.
 */
#include "engine/document/DocumentCore.h"

#include "model/UndoActionType.h"

namespace kaloret
{

namespace
{
    void setMainValue (DocumentCore& document, int type, float value)
    {
        switch (type)
        {
            case mainPitchShift:   document.mainPitchShift = value; break;
            case mainFormantShift: document.mainFormantShift = value; break;
            case mainVolume:       document.mainVolume = value; break;
            case mainPan:          document.mainPan = value; break;
            default:               break;
        }
    }
}

void DocumentCore::undoSteps (int count)
{
    stepHistory (count, false);
}

void DocumentCore::redo (int count)
{
    stepHistory (count, true);
}

DocumentCore::HistoryStep DocumentCore::applyHistoryStep (bool forward, bool last)
{
    HistoryStep step;
    if (! (forward ? canRedoModelStep() : editModel.currentStep >= 0))
        return step;

    step.applied = true;
    // Read before the model moves, because afterwards a peek would look at a neighbouring record.
    step.record = forward ? editModel.peekRedoRecord() : editModel.peekUndoRecord();
    step.type = (int) step.record.type;
    step.category = getEditCategory (step.type);

    {
        // Every change the render side reads is made while no processing step and no block
        // pull runs; the model's own region changes take renderLock, so it comes first.
        const juce::ScopedLock rendering (renderLock);
        const juce::ScopedLock clips (clipLock);
        const juce::ScopedLock slots (slotLock);

        step.range = forward ? editModel.redo (last) : editModel.undo (last);

        switch (step.category)
        {
            case 1:
                step.range.showPitch = false;
                break;

            case 4:
                step.range.showPitch = false;
                setProcessingRegions (forward ? step.record.valuesAfter : step.record.valuesBefore);
                break;

            case 2:
                setMainValue (*this, step.type, forward ? step.record.auxAfter : step.record.auxBefore);
                break;

            // A step of these categories can remove placements or bring them back, so slots are
            // parked or restored before rendering resumes.
            case 3:
            case 5:
                syncParkedSlots();
                break;

            default:
                break;
        }
    }

    // What lives in the views follows once the audio thread may render again.
    if (step.category == 1)
        applyHarmonyVoiceRecord (step.record, forward);
    else if (step.category == 2)
        mainVoiceValueRestored (step.type, forward ? step.record.auxAfter : step.record.auxBefore);

    // Each applied step overwrites this, so a run leaves the range of its last applied step; a
    // call with nothing left to step returns earlier and keeps it.
    lastUndoRange = step.range;
    return step;
}

bool DocumentCore::canRedoModelStep() const
{
    // currentStep is the index of the last applied step, -1 when none is. With 3 steps, 2 gives 3
    // < 3, nothing to redo, while -1 gives 0 < 3.
    return editModel.currentStep + 1 < (int) editModel.undoSteps.size();
}

bool DocumentCore::changesPlacements (int type)
{
    return type == autoTimingCorrect || type == timingChange || type == resetTimingChanges || type == resetAllChanges;
}

bool DocumentCore::changesNoteStructure (int type)
{
    return type == noteSplit || type == noteMerge || type == splitTrills || type == splitNotes || type == mergeNotes;
}

void DocumentCore::stepHistory (int count, bool forward)
{
    bool timing = false, noteList = false;

    for (int i = 0; i < count; ++i)
    {
        const auto step = applyHistoryStep (forward, i == count - 1);
        // Only noted here, so that undoing five splits rebuilds the note lists once instead of
        // five times.
        if (step.applied && step.category == 0)
        {
            timing = timing || changesPlacements (step.type);
            noteList = noteList || changesNoteStructure (step.type);
        }
    }

    afterUndoOrRedo (timing, noteList);
}

void DocumentCore::afterUndoOrRedo (bool timingChanged, bool noteListChanged)
{
    if (timingChanged && ! hostTrackDocument)
    {
        if (standalone)
        {
            if (renderSlots.count (0) > 0)
                updateClipPlacementEngine (0);
        }
        else
        {
            // The ids are copied so that no iterator into renderSlots is held while the updates
            // run.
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
        editModel.rebuildAllAnalysedNotes();
    }

    // Requested even when no step was applied; JUCE merges requests still pending into one
    // callback.
    triggerAsyncUpdate();
}

} // namespace kaloret
