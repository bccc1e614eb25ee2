#pragma once

#include "model/UndoActionType.h"

#include <cstdint>
#include <vector>

namespace kaloret
{

/** One undoable change: what was changed, where, and the values before and after.

    A value type; copying copies its vectors. A default-constructed record is the empty
    record (code 38, nothing to do), which builders return when there is nothing to record.
*/
struct EditRecord
{
    /** The undo action code (UndoActionType); 38 means no change. */
    std::uint32_t type = noAction;
    /** The clip (note-model key) changed; -1 or 0 in group headers, 0 in document-level
        records, the placement id in "Delete Notes" records. */
    int clipId = 0;
    /** The scalar the user applied (semitones, decibels, factor); undo does not use it. */
    float value = 0.0f;
    /** Note index, harmony row or harmony voice position, by code. */
    int index = 0;
    /** First frame of the changed range; the value vectors start here. */
    int startFrame = 0;
    /** End frame of the changed range where the edit stores one, or the split frame. */
    int endFrame = -1;
    /** Scalar before the edit, or the start time in seconds of a time-line edit. */
    float auxBefore = 0.0f;
    /** Scalar after the edit, or the end time in seconds of a time-line edit. */
    float auxAfter = 0.0f;
    /** The edit was made on the temporary note. */
    bool temporary = false;
    /** Changed values from startFrame on, before the edit. */
    std::vector<float> valuesBefore;
    /** The same values after the edit. */
    std::vector<float> valuesAfter;
    /** Integer data before the edit (frame ranges, bounds, steps, ids; by code). */
    std::vector<int> intsBefore;
    /** Integer data after the edit. */
    std::vector<int> intsAfter;

    /** True for the empty record. */
    bool isEmpty() const noexcept { return type == noAction; }
};

} // namespace kaloret
