/*
 * Adds, cuts or clears ranges of one harmony row, with editRow doing the shared work. The change
 * is applied to a copy of the committed row, and the result goes into the working row under the
 * harmony lock. A commit stores it in the committed row as well and adds one undo step.
 */
#include "model/EditModel.h"

#include "model/TimeRanges.h"

// Drawing on the harmony timeline: adding, cutting and clearing ranges of a row.

namespace kaloret
{

namespace
{
    bool isRowOf (const EditModel& model, int row)
    {
        return row >= 0 && static_cast<size_t> (row) < model.harmonyRows.size()
               && static_cast<size_t> (row) < model.committedHarmonyRows.size();
    }

    // Has to run before the row is changed, because it reads the committed values. The edited span
    // travels in auxBefore and auxAfter; clearing a row passes -1 for both.
    EditRecord makeHarmonyTimelineRecord (const EditModel& model, int row, float start, float end)
    {
        EditRecord change;
        change.type = harmonyTimeline;
        change.index = row;
        change.auxBefore = start;
        change.auxAfter = end;
        change.valuesBefore = model.getHarmonyRow (row);
        return change;
    }

    /** Starts again from the committed row, changes it and shows the result in the working
        row; with commit the committed row takes it too and the change is recorded. */
    template <typename Change>
    void editRow (EditModel& model, int row, float start, float end, bool commit, Change&& change)
    {
        if (! isRowOf (model, row))
            return;

        EditRecord record;
        if (commit)
            record = makeHarmonyTimelineRecord (model, row, start, end);

        const auto index = static_cast<size_t> (row);
        // Previews do not add up, since each one starts from the committed row: adding 5 to 6 and
        // then 5 to 9 without commit shows just the second on top of the committed ranges.
        auto edited = model.committedHarmonyRows[index];
        change (edited);

        {
            const juce::ScopedLock harmonyLock (model.owner->getHarmonyLock());
            model.harmonyRows[index] = edited;
            if (commit)
                model.committedHarmonyRows[index] = std::move (edited);
        }

        if (commit)
        {
            // This reads the committed row, so it must follow the block that replaces it.
            record.valuesAfter = model.getHarmonyRow (row);
            model.addUndoStep ({ record }, -1);
        }
    }
} // namespace

void EditModel::clearHarmonyRow (int row)
{
    editRow (*this, row, -1.0f, -1.0f, true, [] (HarmonyRow& ranges) { ranges.clear(); });
}

void EditModel::editHarmonyTimeline (int row, float start, float end, bool commit)
{
    editRow (*this, row, start, end, commit, [start, end] (HarmonyRow& ranges)
             {
                 ranges.emplace_back (start, end);
                 TimeRanges::mergeNeighbours (ranges);
                 TimeRanges::sortByStart (ranges);
             });
}

void EditModel::removeHarmonyRange (int row, float start, float end, bool commit)
{
    editRow (*this, row, start, end, commit, [start, end] (HarmonyRow& ranges)
             {
                 TimeRanges::subtract (ranges, start, end);
                 TimeRanges::sortByStart (ranges);
             });
}

} // namespace kaloret
