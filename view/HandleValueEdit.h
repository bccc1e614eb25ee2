#pragma once

#include "model/SelectionMap.h"

namespace kaloret
{

class EditModel;

/** Applies a dragged handle's value (HandleDrag's codes) to the notes of a selection, live
    or committed as one undo step under the placement id. False when the sibilant handle
    found no sibilants, and nothing changed then. */
bool applyHandleValue (EditModel& model, int handle, bool sibilants, const SelectionMap& selection, float value,
                       bool commit, int placementId);

} // namespace kaloret
