#include "engine/document/DocumentCore.h"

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
        switch (type)
        {
            case mainPitchShift:   document.mainPitchShift = value; break;
            case mainFormantShift: document.mainFormantShift = value; break;
            case mainVolume:       document.mainVolume = value; break;
            case mainPan:          document.mainPan = value; break;
            default: return;
        }

        document.mainVoiceValueRestored (type, value);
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

void DocumentCore::stepHistory (int count, bool forward)
{
    bool timing = false, noteList = false;

    for (int i = 0; i < count; ++i)
    {
        const bool last = i == count - 1;
        const auto record = forward ? editModel.peekRedoRecord() : editModel.peekUndoRecord();
        const int type = (int) record.type;
        const bool hasStep = forward ? editModel.currentStep + 1 < (int) editModel.undoSteps.size()
                                     : editModel.currentStep >= 0;
        const int category = hasStep ? getEditCategory (type) : 0;

        // Every change the render side reads is made while no processing step and no block
        // pull runs; the model's own region changes take renderLock, so it comes first.
        const juce::ScopedLock rendering (renderLock);
        const juce::ScopedLock clips (clipLock);
        const juce::ScopedLock slots (slotLock);

        lastUndoRange = forward ? editModel.redo (last) : editModel.undo (last);

        switch (category)
        {
            case 1:
                lastUndoRange.showPitch = false;
                break;

            case 2:
                applyMainValue (*this, type, forward ? record.auxAfter : record.auxBefore);
                break;

            case 3:
            case 5:
                syncParkedSlots();
                break;

            case 4:
                lastUndoRange.showPitch = false;
                setProcessingRegions (forward ? record.valuesAfter : record.valuesBefore);
                break;

            default:
                timing = timing || isTimingChange (type);
                noteList = noteList || isNoteListChange (type);
                break;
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

    triggerAsyncUpdate();
}

} // namespace kaloret
