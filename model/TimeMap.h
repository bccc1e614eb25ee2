#pragma once

#include "model/CachedPointSource.h"

#include <initializer_list>

namespace kaloret
{

/** The cursor at the first index in [begin index, end index) whose point's time is greater
    than t, or at the end index when there is none. Binary search, one point read at a time;
    the result remembers the last point the search read. */
CachedPointSource upperBoundByTime (const CachedPointSource& begin, const CachedPointSource& end, double t);

/** The same search as upperBoundByTime, keyed on the quarter position q. */
CachedPointSource upperBoundByQuarter (const CachedPointSource& begin, const CachedPointSource& end, double q);

/** The slope of the segment between two tempo points, in quarter notes per second.

    A segment whose tempo is not finite or not positive plays at 120 BPM, one above 999 BPM
    at 999 BPM, so that damaged host data never yields infinite or backward positions.
*/
double segmentQuartersPerSecond (const TempoPoint& from, const TempoPoint& to);

//==============================================================================
/** Converts between seconds and quarter notes along the host's tempo map.

    The map is piecewise linear between the host's tempo points, which it reads one at a time
    through the point source and never copies. It keeps the pair of neighbouring points around
    the last query, so that queries moving steadily forwards or backwards read at most one new
    point each; only a jump over several segments runs a binary search. Times before the first
    and after the last point are extrapolated along the first and the last segment.
*/
class TimeMap
{
public:
    /** A map starting on the first segment with nothing read. */
    explicit TimeMap (const TempoPointSource& source);

    /** Moves the point pair to the segment that holds time t (seconds). */
    void locateSegmentByTime (double t);

    /** Moves the point pair to the segment that holds the quarter position q. */
    void locateSegment (double q);

    /** The quarter position at time t (seconds). */
    double evaluate (double t);

    /** The index of the segment's first point. */
    int getLeftIndex() const noexcept { return left.getIndex(); }

    /** The index of the segment's second point. */
    int getRightIndex() const noexcept { return right.getIndex(); }

    /** The segment's first point. */
    const TempoPoint& getLeftPoint() { return left.get(); }

    /** The segment's second point. */
    const TempoPoint& getRightPoint() { return right.get(); }

private:
    template <typename Key, typename UpperBound>
    void locate (double value, Key key, UpperBound upperBound);

    void placePair (int leftIndex, std::initializer_list<const CachedPointSource*> known);

    bool hasSegment() const noexcept;

    TempoPointSource source;
    CachedPointSource left, right;
};

} // namespace kaloret
