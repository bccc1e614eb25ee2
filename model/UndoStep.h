#pragma once

#include "model/EditRecord.h"

#include <vector>

namespace kaloret
{

/** One entry of the undo history: the records of one user action.

    The first record decides how the whole step is named, counted and undone.
*/
struct UndoStep
{
    /** The placement current when the step was recorded; -1 for document-level steps and
        after that placement was removed. */
    int placementId = -1;
    /** The changes of the step, in the order undo applies them. */
    std::vector<EditRecord> records;
};

} // namespace kaloret
