#pragma once

#include <vector>

namespace kaloret
{

/** The index of the entry of an ascending list nearest to a time (the later one on a tie),
    -1 when the time lies before the first or after the last entry, or the list is empty. */
int findNearestTimeIndex (double seconds, const std::vector<float>& times);

/** Where Forward goes from a position (already moved 0.01 s on): the next bar start, the last
    one past the end, the first before the start, 0 without bars. */
double nextBarTarget (const std::vector<float>& barStarts, double position);

/** Where Rewind goes from a position (already moved 0.01 s back): the bar start at or before
    it, the first before the start, the last past the end, 0 without bars. */
double previousBarTarget (const std::vector<float>& barStarts, double position);

} // namespace kaloret
