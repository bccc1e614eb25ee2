#pragma once

#include <vector>

namespace kaloret
{

/** Where Forward goes from a position (already moved 0.01 s on): the next bar start, the last
    one past the end, the first before the start, 0 without bars. */
double nextBarTarget (const std::vector<float>& barStarts, double position);

/** Where Rewind goes from a position (already moved 0.01 s back): the bar start at or before
    it, the first before the start, the last past the end, 0 without bars. */
double previousBarTarget (const std::vector<float>& barStarts, double position);

} // namespace kaloret
