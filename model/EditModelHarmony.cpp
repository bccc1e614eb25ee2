/*
 * Adds rows to the harmony timeline and resets a row to a single range from time 0 to the latest
 * placement end. Each row is held twice, as a working and a committed copy, and both are written
 * under the harmony lock so that the two lists keep the same length. Undo values come from the
 * committed copy, read once before and once after the write.
 */
#include "model/EditModel.h"

#include "model/TimeRanges.h"

// The harmony-timeline rows of the edit model.

namespace kaloret
{

void EditModel::addHarmonyRow()
{
    {
        // The renderer reads the working rows; growing the list may move them.
        const juce::ScopedLock harmonyLock (owner->getHarmonyLock());
        harmonyRows.emplace_back();
        committedHarmonyRows.emplace_back();
    }
    setHarmonyRow (static_cast<int> (harmonyRows.size()) - 1, false);
}

void EditModel::setHarmonyRow (int row, bool record)
{
    if (row < 0 || static_cast<size_t> (row) >= harmonyRows.size() || static_cast<size_t> (row) >= committedHarmonyRows.size())
        return;

    EditRecord change;
    if (record)
    {
        change.type = harmonyTimeline;
        change.index = row;
        change.auxBefore = -1.0f;
        change.auxAfter = -1.0f;
        change.valuesBefore = getHarmonyRow (row);
    }

    // Without placements the latest end is 0, so the row then holds one range from 0 to 0.
    const HarmonyRow arrangement { { 0.0f, getLatestPlacementEnd() } };
    {
        const juce::ScopedLock harmonyLock (owner->getHarmonyLock());
        harmonyRows[static_cast<size_t> (row)] = arrangement;
        committedHarmonyRows[static_cast<size_t> (row)] = arrangement;
    }

    if (record)
    {
        change.valuesAfter = getHarmonyRow (row);
        addUndoStep ({ change }, -1);
    }
}

std::vector<float> EditModel::getHarmonyRow (int row) const
{
    if (row < 0 || static_cast<size_t> (row) >= committedHarmonyRows.size())
        return {};

    return TimeRanges::flatten (committedHarmonyRows[static_cast<size_t> (row)]);
}

} // namespace kaloret
