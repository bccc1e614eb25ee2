#include "model/EditRecord.h"
#include "model/NoteModel.h"

#include <algorithm>
#include <cstdlib>

// The note-model members that the edit model's placements and undo history call.

namespace kaloret
{

std::int32_t NoteModel::findNearestFrame (float time) const
{
    const auto count = static_cast<std::int32_t> (frameTimes.size());
    std::int32_t low = 0;
    std::int32_t high = count - 2;

    while (low <= high)
    {
        const auto middle = low + (high - low) / 2;
        const auto before = frameTimes[static_cast<size_t> (middle)];
        const auto after = frameTimes[static_cast<size_t> (middle + 1)];

        if (before <= time && time <= after)
            return std::abs (after - time) > std::abs (before - time) ? middle : middle + 1;

        if (before <= time)
            low = middle + 1;
        else
            high = middle - 1;
    }

    if (count == 0)
        return -1;
    if (time < frameTimes.front())
        return 0;
    return count - 1;
}

void NoteModel::countEditedFrames (const EditRecord& record, bool add)
{
    const auto& ranges = record.intsBefore;
    const auto frameCount = static_cast<std::int64_t> (editCounts.size());

    // Ranges from an older or damaged history may reach past the curve; only frames that
    // exist are counted.
    for (size_t i = 0; i + 1 < ranges.size(); i += 2)
    {
        const auto first = std::max<std::int64_t> (ranges[i], 0);
        const auto end = std::min<std::int64_t> (ranges[i + 1], frameCount);
        for (auto frame = first; frame < end; ++frame)
            editCounts[static_cast<size_t> (frame)] += add ? 1 : -1;
    }

    liveEditStart = -1;
    liveEditEnd = -1;
}

} // namespace kaloret
