/*
 * Turns a time in seconds into a quarter position by keeping a pair of neighbouring tempo points
 * around the last query. evaluate() has locate() settle the pair, then draws a straight line from
 * the left point. locate() tries the kept pair, then the next neighbour, and only then a binary
 * search, while placePair() moves both cursors and hands over points already read. The pair is
 * state shared by all queries, so each one decides where the next starts.
 */
#include "model/TimeMap.h"

#include <cmath>

namespace kaloret
{

namespace
{
    constexpr double defaultQuartersPerSecond = 120.0 / 60.0;
    constexpr double maximumQuartersPerSecond = 999.0 / 60.0;

    double timeOf (const TempoPoint& point) { return point.time; }
    double quarterOf (const TempoPoint& point) { return point.quarter; }

    // The keys must not fall as the index grows. For the range 0 to 5 (exclusive) the first probe
    // is 2: a greater key leaves 0 and 1 to search, any other leaves 3 and 4. An empty range reads
    // nothing and returns its start.
    template <typename Key>
    CachedPointSource upperBound (const CachedPointSource& begin, int endIndex, double value, Key key)
    {
        auto cursor = begin;
        auto first = begin.getIndex();
        auto count = endIndex - first;

        while (count > 0)
        {
            const auto half = count / 2;
            const auto probe = first + half;
            cursor.setIndex (probe);

            if (key (cursor.get()) > value)
            {
                count = half;
            }
            else
            {
                first = probe + 1;
                count -= half + 1;
            }
        }

        // The last probe need not be the answer, so the cursor is moved to it here. That can be
        // the end index, whose point the search itself does not read.
        cursor.setIndex (first);
        return cursor;
    }
}

CachedPointSource upperBoundByTime (const CachedPointSource& begin, const CachedPointSource& end, double t)
{
    return upperBound (begin, end.getIndex(), t, timeOf);
}

CachedPointSource upperBoundByQuarter (const CachedPointSource& begin, const CachedPointSource& end, double q)
{
    return upperBound (begin, end.getIndex(), q, quarterOf);
}

double segmentQuartersPerSecond (const TempoPoint& from, const TempoPoint& to)
{
    // Points at equal times divide by zero, and the infinite or NaN result is caught by the test
    // below. The points (0 s, 0) and (2 s, 3) give 1.5.
    const auto slope = (to.quarter - from.quarter) / (to.time - from.time);

    if (! std::isfinite (slope) || slope <= 0.0)
        return defaultQuartersPerSecond;

    return slope > maximumQuartersPerSecond ? maximumQuartersPerSecond : slope;
}

//==============================================================================
TimeMap::TimeMap (const TempoPointSource& pointSource)
    : source (pointSource), left (pointSource, 0), right (pointSource, 1)
{
}

void TimeMap::locateSegmentByTime (double t)
{
    locate (t, timeOf, [] (const CachedPointSource& b, const CachedPointSource& e, double v) { return upperBoundByTime (b, e, v); });
}

void TimeMap::locateSegment (double q)
{
    locate (q, quarterOf, [] (const CachedPointSource& b, const CachedPointSource& e, double v) { return upperBoundByQuarter (b, e, v); });
}

double TimeMap::evaluate (double t)
{
    // Without a segment the whole time line runs at the default tempo.
    if (! hasSegment())
    {
        if (source.read == nullptr || source.count < 1)
            return defaultQuartersPerSecond * t;

        const auto& only = left.get();
        // A lone point anchors the default line: with time 1 and quarter 4, t = 3 gives 2 * (3 -
        // 1) + 4 = 8.
        return defaultQuartersPerSecond * (t - only.time) + only.quarter;
    }

    locateSegmentByTime (t);
    const auto from = left.get();
    const auto& to = right.get();
    return segmentQuartersPerSecond (from, to) * (t - from.time) + from.quarter;
}

bool TimeMap::hasSegment() const noexcept
{
    return source.read != nullptr && source.count >= 2;
}

// A segment includes its left key and excludes its right one. A NaN value fails both comparisons
// and leaves the pair where it is.
template <typename Key, typename UpperBound>
void TimeMap::locate (double value, Key key, UpperBound upperBound)
{
    if (! hasSegment())
        return;

    const auto count = source.count;

    if (value < key (left.get()))
    {
        // Below the first point the first segment serves.
        if (left.getIndex() == 0)
            return;

        const auto previous = left.getIndex() - 1;
        auto probe = left;
        probe.setIndex (previous);

        if (previous == 0 || key (probe.get()) <= value)
        {
            placePair (previous, { &probe });
            return;
        }

        auto begin = probe;
        begin.setIndex (0);
        // The probe's key is already known to be greater than the value, so its index can serve as
        // the exclusive end.
        const auto found = upperBound (begin, probe, value);
        placePair (found.getIndex() == 0 ? 0 : found.getIndex() - 1, { &probe, &found });
    }
    else if (value >= key (right.get()))
    {
        const auto next = right.getIndex() + 1;

        // Above the last point the last segment serves.
        if (next == count)
            return;

        auto probe = right;
        probe.setIndex (next);

        if (next == count - 1 || key (probe.get()) > value)
        {
            placePair (right.getIndex(), { &probe });
            return;
        }

        auto begin = probe;
        begin.setIndex (next + 1);
        auto end = probe;
        // The last point stays out of the search: if no earlier key is greater, the result is its
        // index and the pair becomes the last segment.
        end.setIndex (count - 1);
        const auto found = upperBound (begin, end, value);
        // With keys 0, 1, 2, 3, 4 and the pair at 0 and 1, the value 2.5 passes the probe at 2,
        // searches [3, 4) and finds 3, so the pair becomes 2 and 3.
        placePair (found.getIndex() - 1, { &probe, &found });
    }
}

void TimeMap::placePair (int leftIndex, std::initializer_list<const CachedPointSource*> known)
{
    // Every point already read stays with the cursor that lands on its index.
    const auto oldLeft = left;
    // Both cursors are copied first because the loop below overwrites them. On a step forward, the
    // new left point is the old right one.
    const auto oldRight = right;

    for (const auto* cursor : { &oldLeft, &oldRight })
    {
        left.moveTo (leftIndex, *cursor);
        right.moveTo (leftIndex + 1, *cursor);
    }

    for (const auto* cursor : known)
    {
        left.moveTo (leftIndex, *cursor);
        right.moveTo (leftIndex + 1, *cursor);
    }
}

} // namespace kaloret
