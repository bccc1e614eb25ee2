#include "view/BarJump.h"

#include <algorithm>

namespace kaloret
{

int findNearestTimeIndex (double seconds, const std::vector<float>& times)
{
    if (times.empty() || seconds < times.front() || seconds > times.back())
        return -1;

    const auto upper = std::lower_bound (times.begin(), times.end(), (float) seconds);
    auto index = (int) (upper - times.begin());
    if (index == 0)
        return 0;

    // Between entries index - 1 and index: the nearer one, the later on a tie.
    const double before = seconds - times[(size_t) index - 1];
    const double after = (double) times[(size_t) index] - seconds;
    return before < after ? index - 1 : index;
}

double nextBarTarget (const std::vector<float>& barStarts, double position)
{
    if (barStarts.empty())
        return 0.0;

    int i = findNearestTimeIndex (position, barStarts);
    if (i < 0)
        i = position < barStarts.front() ? 0 : (int) barStarts.size() - 1;

    if (i + 1 < (int) barStarts.size() && barStarts[(size_t) i] < position)
        ++i;

    return barStarts[(size_t) i];
}

double previousBarTarget (const std::vector<float>& barStarts, double position)
{
    if (barStarts.empty())
        return 0.0;

    int i = findNearestTimeIndex (position, barStarts);
    if (i < 0)
        i = position < barStarts.front() ? 0 : (int) barStarts.size() - 1;
    else if (i > 0 && barStarts[(size_t) i] > position)
        --i;

    return std::max (0.0, (double) barStarts[(size_t) i]);
}

} // namespace kaloret
