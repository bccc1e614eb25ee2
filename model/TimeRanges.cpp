/*
 * Edits lists of time ranges in place and converts them to and from flat float lists. Merging
 * compares only list neighbours and subtracting can append pieces out of order, so a caller that
 * needs a full union sorts by start before it merges.
 */
#include "model/TimeRanges.h"

#include <algorithm>

namespace kaloret
{

void TimeRanges::mergeNeighbours (std::vector<TimeRange>& ranges)
{
    // The union lands at i - 1 after the erase, exactly where the next round looks, so chains
    // collapse. (0, 2), (1, 3), (5, 6) becomes (0, 3), (5, 6).
    for (auto i = ranges.size(); i-- > 1;)
    {
        const auto later = ranges[i];
        const auto earlier = ranges[i - 1];
        if (std::min (earlier.second, later.second) >= std::max (earlier.first, later.first))
        {
            ranges[i] = { std::min (earlier.first, later.first), std::max (earlier.second, later.second) };
            ranges.erase (ranges.begin() + static_cast<std::ptrdiff_t> (i - 1));
        }
    }
}

void TimeRanges::subtract (std::vector<TimeRange>& ranges, float start, float end)
{
    // Pieces appended at the end lie behind the walk and are not visited again.
    for (auto i = ranges.size(); i-- > 0;)
    {
        // This must be a copy: emplace_back below may reallocate the list and would leave a
        // reference dangling.
        const auto range = ranges[i];
        if (! (std::min (end, range.second) > std::max (start, range.first)))
            continue;

        if (start <= range.first && end >= range.second)
        {
            ranges.erase (ranges.begin() + static_cast<std::ptrdiff_t> (i));
        }
        else if (start > range.first)
        {
            // Cutting [2, 3] out of (0, 5) appends (3, 5) and shortens the entry to (0, 2).
            if (end < range.second)
                ranges.emplace_back (end, range.second);
            ranges[i] = { range.first, start };
        }
        else
        {
            ranges[i] = { end, range.second };
        }
    }
}

void TimeRanges::sortByStart (std::vector<TimeRange>& ranges)
{
    std::stable_sort (ranges.begin(), ranges.end(),
                      [] (const TimeRange& a, const TimeRange& b) { return a.first < b.first; });
}

std::vector<float> TimeRanges::flatten (const std::vector<TimeRange>& ranges)
{
    std::vector<float> flat;
    flat.reserve (ranges.size() * 2);
    for (const auto& range : ranges)
    {
        flat.push_back (range.first);
        flat.push_back (range.second);
    }
    return flat;
}

std::vector<TimeRange> TimeRanges::fromFlat (const std::vector<float>& flat)
{
    std::vector<TimeRange> ranges;
    ranges.reserve (flat.size() / 2);
    // Adding to i instead of subtracting from size() keeps the test correct for an empty list,
    // where the unsigned size would wrap.
    for (size_t i = 0; i + 1 < flat.size(); i += 2)
        ranges.emplace_back (flat[i], flat[i + 1]);
    return ranges;
}

} // namespace kaloret
