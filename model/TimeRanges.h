#pragma once

#include <utility>
#include <vector>

namespace kaloret
{

/** A (start, end) range on the time line, in seconds. */
using TimeRange = std::pair<float, float>;

/** The range operations that the harmony rows and the processing regions share. */
namespace TimeRanges
{
    /** Merges overlapping or touching neighbours, walking from the last pair to the second:
        the later pair becomes their union and the earlier one goes. Only neighbours in list
        order are compared, so a range that overlaps an earlier one but not its neighbour stays
        beside it. */
    void mergeNeighbours (std::vector<TimeRange>& ranges);

    /** Cuts [start, end] out of every range it really overlaps (touching is no overlap),
        walking from the last pair to the first: a covered range goes, a range cut in two keeps
        its left part in place and gets its right part appended at the end. */
    void subtract (std::vector<TimeRange>& ranges, float start, float end);

    /** Sorts by start; ranges with equal starts keep their order. */
    void sortByStart (std::vector<TimeRange>& ranges);

    /** The ranges as flat values start0, end0, start1, end1, ... */
    std::vector<float> flatten (const std::vector<TimeRange>& ranges);

    /** Ranges from flat values; an odd last value is ignored. */
    std::vector<TimeRange> fromFlat (const std::vector<float>& flat);
} // namespace TimeRanges

} // namespace kaloret
