/*
 * Both jumps look up a bar index near the position, then step one bar if it lies on the wrong
 * side.
 */
#include "view/BarJump.h"

#include "view/TempoGridQueries.h"

#include <algorithm>

namespace kaloret
{

double nextBarTarget (const std::vector<float>& barStarts, double position)
{
    if (barStarts.empty())
        return 0.0;

    int i = findNearestTimeIndex ((float) position, barStarts);
    // A negative index is replaced by the first or last bar.
    if (i < 0)
        i = position < barStarts.front() ? 0 : (int) barStarts.size() - 1;

    // With bars 0, 2, 4 and position 2.5, index 1 moves on to 4.
    if (i + 1 < (int) barStarts.size() && barStarts[(size_t) i] < position)
        ++i;

    return barStarts[(size_t) i];
}

double previousBarTarget (const std::vector<float>& barStarts, double position)
{
    if (barStarts.empty())
        return 0.0;

    int i = findNearestTimeIndex ((float) position, barStarts);
    if (i < 0)
        i = position < barStarts.front() ? 0 : (int) barStarts.size() - 1;
    else if (i > 0 && barStarts[(size_t) i] > position)
        --i;

    return std::max (0.0, (double) barStarts[(size_t) i]);
}

} // namespace kaloret
