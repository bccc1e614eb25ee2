/*
 * Builds a constant tempo grid and answers lookups in time lists. No state is kept between calls.
 * Range snapping rests on the nearest-entry search and inherits its refusal of times outside the
 * list, while the beat lookup walks the bar-start flags in step with the beat times.
 */
#include "view/TempoGridQueries.h"

#include "view/ViewConstants.h"

#include <algorithm>
#include <cmath>

namespace kaloret
{

namespace vc = viewconstants;

TimeGrid buildConstantTempoGrid (double beatsPerMinute, int beatsPerBar, float beatUnit, float length)
{
    const int perBar = TimeGrid::limitBeatsPerBar (beatsPerBar);
    const float unit = TimeGrid::limitBeatUnit (beatUnit);
    const double beatLength = 60.0 / TimeGrid::limitTempo (beatsPerMinute) * 4.0 / unit;
    // A NaN or infinite length counts as 0, which still leaves one bar and one beat.
    const double span = std::isfinite (length) ? std::max (0.0, (double) length) : 0.0;
    // A grid longer than any time line the program makes is never built.
    const auto beats = (long long) std::min (std::floor (span / beatLength), (double) TimeGrid::maximumBeats);

    TimeGrid grid;
    // At 120 bpm, 4/4 and 3.2 s, beats last 0.5 s and 6 fit, so 6 + 4 + 1 = 11 entries reach 5 s,
    // with bars at 0, 2 and 4 s.
    const auto count = (size_t) (beats + perBar + 1);
    grid.beatTimes.reserve (count);
    grid.barStartFlags.reserve (count);
    for (long long i = 0; i <= beats + perBar; ++i)
    {
        const auto time = (float) ((double) i * beatLength);
        grid.beatTimes.push_back (time);
        const bool barStart = i % perBar == 0;
        if (barStart)
            grid.barTimes.push_back (time);
        grid.barStartFlags.push_back (barStart);
    }
    return grid;
}

int findNearestTimeIndex (float t, const std::vector<float>& list)
{
    if (list.size() < 2 || ! (t >= list.front()) || ! (t <= list.back()))
        return -1;

    // The interval list[i] <= t <= list[i + 1].
    const auto upper = std::upper_bound (list.begin(), list.end(), t);
    auto i = (int) (upper - list.begin()) - 1;
    // With t on the last entry upper_bound returns the end, so the index is pulled back to leave a
    // right neighbour.
    i = std::min (i, (int) list.size() - 2);
    return std::abs (list[(size_t) i + 1] - t) <= std::abs (list[(size_t) i] - t) ? i + 1 : i;
}

std::pair<int, int> findBeatInGrid (const TimeGrid& grid, int bar, int beat)
{
    int barCount = 0, beatCount = 0;
    for (size_t i = 0; i < grid.beatTimes.size(); ++i)
    {
        if (i < grid.barStartFlags.size() && grid.barStartFlags[i])
        {
            // The next bar start ends the wanted bar: beat 5 of a 4-beat bar 1 stops at index 4
            // with {-1, 4}.
            if (barCount == bar)
                return { -1, beatCount };
            beatCount = 0;
            ++barCount;
        }

        ++beatCount;
        if (barCount == bar && beatCount == beat)
            return { (int) i, beatCount };
    }
    return { -1, -1 };
}

std::pair<float, float> snapRangeToLines (const std::vector<float>& lines, float start, float end)
{
    const int count = (int) lines.size();
    int i = findNearestTimeIndex (start, lines);
    int k = findNearestTimeIndex (end, lines);
    if (count < 2 || i < 0 || k < 0)
        return { 0.0f, 0.0f };

    const auto line = [&lines] (int index) { return lines[(size_t) index]; };
    if (i > 0 && line (i) > start + vc::gridSnapTolerance)
        --i;
    if (k + 1 < count && end - vc::gridSnapTolerance > line (k))
        ++k;

    if (i == k)
    {
        if (line (i) - start > end - line (k) && i > 0)
            --i;
        else if (k + 1 < count)
            ++k;
    }
    return { line (i), line (k) };
}

float previewMarginForCount (int count)
{
    if (count >= 0)
        return 0.0f;
    if (count == -1)
        return vc::previewMarginOne;
    if (count == -2)
        return vc::previewMarginTwo;
    // -3 gives 1 and -10 gives 8; the wider type lets the smallest int be negated.
    return (float) (-(long long) count - 2);
}

} // namespace kaloret
