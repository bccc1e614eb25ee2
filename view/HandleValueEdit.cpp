/*
 * Routes a handle's value to the matching edit on the selection, handing commit and placementId on
 * unchanged.
 */
#include "view/HandleValueEdit.h"

#include "model/EditModel.h"
#include "model/SelectionCommands.h"
#include "view/HandleDrag.h"

namespace kaloret
{

bool applyHandleValue (EditModel& model, int handle, bool sibilants, const SelectionMap& selection, float value,
                       bool commit, int placementId)
{
    switch (handle)
    {
        // Both handles work in semitones, as valueFor() applies the fine-pitch divisor itself, so
        // one edit serves both.
        case HandleDrag::finePitch:
        case HandleDrag::body:       applyPitchToSelection (model, selection, value, commit, placementId); return true;
        // The left slope moves the run's start, the right one its end.
        case HandleDrag::leftSlope:  applyStartSlopeToSelection (model, selection, value, commit, placementId); return true;
        case HandleDrag::rightSlope: applyEndSlopeToSelection (model, selection, value, commit, placementId); return true;
        case HandleDrag::vibrato:    applyVibratoToSelection (model, selection, value, commit, placementId); return true;
        case HandleDrag::formants:   model.applyNoteFormants (selection, value, commit, placementId); return true;
        case HandleDrag::level:
            // Only this edit's own result is passed back; the other handled codes return true
            // whatever the selection holds.
            if (sibilants)
                return applySibilantAmplitudeToSelection (model, selection, value, commit, placementId);
            applyNoteAmplitudeToSelection (model, selection, value, commit, placementId);
            return true;
        // The two buttons and "none" carry no value, so they end here without an edit.
        default: return false;
    }
}

} // namespace kaloret
