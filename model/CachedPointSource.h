#pragma once

namespace kaloret
{

/** One tempo entry of the host: where it lies in seconds and in quarter notes. */
struct TempoPoint
{
    /** Time position in seconds. */
    double time = 0.0;
    /** Quarter position, quarter notes from the start of the host's time line. */
    double quarterPosition = 0.0;
};

/** Reads the tempo points one at a time: a callback (context, index) and the point count.

    The points' times increase strictly; the callback does not fail.
*/
struct TempoPointSource
{
    /** Returns the point at an index in [0, count). */
    const TempoPoint* (*read) (void* context, int index) = nullptr;
    /** Passed to read unchanged. */
    void* context = nullptr;
    /** Number of points, at least 2. */
    int count = 0;
};

/** A cursor over a tempo point source that remembers the last point it read. */
struct CachedPointSource
{
    /** The source the cursor walks. */
    const TempoPointSource* source = nullptr;
    /** The point the cursor stands on. */
    int index = 0;
    /** The index of cachedPoint, -1 when nothing is cached. */
    int cachedIndex = -1;
    /** The last point read. */
    TempoPoint cachedPoint;

    /** The point at index, read through the source only when it is not the cached one. */
    const TempoPoint& get();
};

/** The cursor at the first index in [begin.index, end.index) whose point's time is greater
    than t, or at end.index when there is none. A binary search that reads one point per step
    through begin's source (begin's cached point serves when its index comes up); the result
    keeps the last point read as its cached point. */
CachedPointSource upperBoundByTime (const CachedPointSource& begin, const CachedPointSource& end, double t);

} // namespace kaloret
