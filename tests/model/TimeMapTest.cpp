/*
 * Checks the conversion of times to quarter positions along a list of tempo points, and how few
 * points are read to do it. CountingPoints hands a TimeMap its points through a callback and logs
 * the reads. The map keeps a cursor on a pair of neighbouring points, so the order of queries
 * affects the reads but must not affect the results. Further tests cover the binary searches,
 * damaged tempo data and lists too short to form a segment.
 */
#include "model/TimeMap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>

namespace kaloret
{

namespace
{
    /** A tempo map that counts every point read, as a host's content reader would serve it. */
    struct CountingPoints
    {
        std::vector<TempoPoint> points;
        // Indices are logged in the order they were read, which lets a test compare the exact path
        // of a search.
        std::vector<int> reads;
        int readsOutOfRange = 0;

        // The source holds a pointer to this object and the point count at the time of the call.
        // The object must therefore outlive the map and stay where it is, and points added later
        // are not seen.
        TempoPointSource source() const { return { &CountingPoints::read, this, (int) points.size() }; }

        std::map<int, int> readCounts() const
        {
            // An index that was never read has no entry, so a count of 1 for each entry doesn't
            // prove that all points were read. Compare the size as well where that matters.
            std::map<int, int> counts;
            for (auto index : reads)
                ++counts[index];
            return counts;
        }

        static TempoPoint read (const void* context, int index)
        {
            // The context arrives as a pointer to const, but the counters have to change. Casting
            // the const away is defined only while the object itself was not declared const, so
            // keep the test objects non-const.
            auto* self = const_cast<CountingPoints*> (static_cast<const CountingPoints*> (context));
            if (index < 0 || index >= (int) self->points.size())
            {
                // A bad index is counted and answered with an empty point instead of being logged,
                // so the test can go on and fail on the counter.
                ++self->readsOutOfRange;
                return {};
            }

            self->reads.push_back (index);
            return self->points[(size_t) index];
        }
    };

    CountingPoints threePoints()
    {
        // The first segment runs at 2 quarters per second and the second at 1, so a query answered
        // from the wrong segment gives a different number except at the shared point.
        return { { { 0.0, 0.0 }, { 2.0, 4.0 }, { 4.0, 6.0 } } };
    }

    // Points 0..count-1 one second apart at a tempo that changes from segment to segment.
    CountingPoints manyPoints (int count)
    {
        CountingPoints result;
        double quarter = 0.0;
        for (int i = 0; i < count; ++i)
        {
            result.points.push_back ({ (double) i, quarter });
            // The steps cycle through 1, 1.25, 1.5, 1.75 and 2, so the quarters begin 0, 1, 2.25,
            // 3.75, 5.5, 7.5. They rise strictly and stay well below the 999 BPM limit.
            quarter += 1.0 + 0.25 * (i % 5);
        }
        return result;
    }

    double expectedQuarter (const std::vector<TempoPoint>& points, double t)
    {
        // A plain scan from the start serves as the reference for the cursor. It needs at least
        // two points; times before the first or after the last point use the nearest segment, and
        // a time on a point goes to the segment starting there.
        size_t segment = 0;
        while (segment + 2 < points.size() && t >= points[segment + 1].time)
            ++segment;
        const auto& a = points[segment];
        const auto& b = points[segment + 1];
        return a.quarter + (b.quarter - a.quarter) / (b.time - a.time) * (t - a.time);
    }
}

TEST (TimeMap, EvaluatesAlongSegmentsAndExtrapolatesAtBothEnds)
{
    struct Case { double time, quarter; };
    const Case cases[] = {
        { 1.0, 2.0 },  { 3.0, 5.0 }, { 5.0, 7.0 }, { -1.0, -2.0 },
        { 2.0, 4.0 },  { 0.0, 0.0 }, { 4.0, 6.0 }, { 10.0, 12.0 },
        { -3.0, -6.0 }, { 1.5, 3.0 },
    };

    // Once in sequence on one map (the cursor moves both ways) and once on a fresh map each.
    auto shared = threePoints();
    TimeMap sharedMap (shared.source());

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.time);
        EXPECT_DOUBLE_EQ (sharedMap.evaluate (c.time), c.quarter);

        auto fresh = threePoints();
        TimeMap freshMap (fresh.source());
        EXPECT_DOUBLE_EQ (freshMap.evaluate (c.time), c.quarter);
    }

    EXPECT_EQ (shared.readsOutOfRange, 0);
}

TEST (TimeMap, AQueryAtAPointBelongsToTheSegmentStartingThere)
{
    auto points = threePoints();
    TimeMap map (points.source());
    // Both neighbouring segments give 4.0 at this time, so only the indices show which one was
    // chosen.
    map.locateSegmentByTime (2.0);
    EXPECT_EQ (map.getLeftIndex(), 1);
    EXPECT_EQ (map.getRightIndex(), 2);
    EXPECT_DOUBLE_EQ (map.evaluate (2.0), 4.0);
}

TEST (TimeMap, ANewMapReadsEachPointOnceForNearbyQueries)
{
    // The queries stay inside the first segment. Reading its two points again for a later query
    // would raise a count to 2.
    auto points = threePoints();
    TimeMap map (points.source());

    EXPECT_DOUBLE_EQ (map.evaluate (0.5), 1.0);
    EXPECT_DOUBLE_EQ (map.evaluate (1.0), 2.0);
    EXPECT_DOUBLE_EQ (map.evaluate (1.5), 3.0);

    for (const auto& [index, count] : points.readCounts())
        EXPECT_EQ (count, 1) << "point " << index;
}

TEST (TimeMap, IncreasingQueriesReadEveryPointAtMostOnce)
{
    auto points = manyPoints (40);
    TimeMap map (points.source());

    // Several queries per segment, landing on points too, and a stretch of steps into the next segment.
    for (double t = -0.5; t < 41.0; t += (t > 20.0 && t < 30.0) ? 1.0 : 0.25)
    {
        // The first query has to load both ends of a segment and may read two points. After that,
        // a step into the next segment reuses the old right point as the new left one and reads
        // one.
        const auto readsBefore = points.reads.size();
        EXPECT_NEAR (map.evaluate (t), expectedQuarter (points.points, t), 1.0e-9) << "at " << t;
        EXPECT_LE (points.reads.size() - readsBefore, t < 0.0 ? 2u : 1u) << "at " << t;
    }

    // Together with the counts below, this shows that the points were read exactly once and none
    // was left out.
    EXPECT_EQ (points.readCounts().size(), points.points.size());
    for (const auto& [index, count] : points.readCounts())
        EXPECT_EQ (count, 1) << "point " << index;
    EXPECT_EQ (points.readsOutOfRange, 0);
}

TEST (TimeMap, DecreasingQueriesReadAtMostOneNewPointEach)
{
    auto points = manyPoints (40);
    TimeMap map (points.source());
    // This brings the cursor to the last segment first, so the reads of that jump stay out of the
    // limits checked below.
    map.evaluate (39.5);

    for (double t = 39.0; t > -1.0; t -= 0.25)
    {
        const auto readsBefore = points.reads.size();
        EXPECT_NEAR (map.evaluate (t), expectedQuarter (points.points, t), 1.0e-9) << "at " << t;
        // A step down reuses the old left point as the new right one, leaving one point to read.
        EXPECT_LE (points.reads.size() - readsBefore, 1u) << "at " << t;
    }

    EXPECT_EQ (map.getLeftIndex(), 0);
    EXPECT_EQ (points.readsOutOfRange, 0);
}

TEST (TimeMap, AFarJumpRunsOneBinarySearch)
{
    auto points = manyPoints (10);
    TimeMap map (points.source());

    map.locateSegmentByTime (100.0);
    EXPECT_EQ (map.getLeftIndex(), 8);
    // The right point is known by index but has not been read yet, as the logged reads show.
    EXPECT_EQ (map.getRightIndex(), 9);
    // The pair (0, 1), the next point 2, then the search over [3, 9): points 6 and 8.
    EXPECT_EQ (points.reads, (std::vector<int> { 0, 1, 2, 6, 8 }));

    // The search's last point stays with the left cursor.
    points.reads.clear();
    EXPECT_NEAR (map.evaluate (100.0), expectedQuarter (points.points, 100.0), 1.0e-9);
    EXPECT_EQ (points.reads, (std::vector<int> { 9 }));

    // Back down to the second segment: the point before the pair, a search over [0, 7),
    // then the left point of the new pair.
    points.reads.clear();
    EXPECT_NEAR (map.evaluate (1.5), expectedQuarter (points.points, 1.5), 1.0e-9);
    EXPECT_EQ (map.getLeftIndex(), 1);
    // The search reads 3, then 1 in [0, 3), then 2 in [2, 3). Point 2 is the last one read and
    // stays with the right cursor, so only point 1 has to be read again.
    EXPECT_EQ (points.reads, (std::vector<int> { 7, 3, 1, 2, 1 }));
}

TEST (TimeMap, LocatesSegmentsByQuarterPosition)
{
    auto points = manyPoints (10);
    struct Case { double quarter; int leftIndex; };
    // The points used here lie at 0, 1, 2.25, 3.75, 5.5, 7.5, 8.5, 9.75, 11.25 and 13. A position
    // of 10.0 falls between points 7 and 8, and 2.25 lies on point 2 and belongs to the segment
    // starting there.
    const Case cases[] = {
        { -5.0, 0 }, { 0.0, 0 }, { 1.0, 1 }, { 1.1, 1 }, { 2.25, 2 }, { 30.0, 8 }, { 10.0, 7 }, { 3.0, 2 },
    };

    TimeMap map (points.source());
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.quarter);
        map.locateSegment (c.quarter);
        EXPECT_EQ (map.getLeftIndex(), c.leftIndex);
        EXPECT_EQ (map.getRightIndex(), c.leftIndex + 1);

        // The shared map arrives from the previous case's segment while this one starts anew, and
        // both must end at the same place.
        TimeMap fresh (points.source());
        fresh.locateSegment (c.quarter);
        EXPECT_EQ (fresh.getLeftIndex(), c.leftIndex);
    }
}

TEST (TimeMap, UpperBoundFindsTheFirstLaterPoint)
{
    auto points = manyPoints (10);
    struct Case { int begin, end; double time; int expected; };
    // A point at the query time itself counts as not later, so 0.0 gives 1. When nothing in the
    // range is later the result is its end, and an empty range gives its begin.
    const Case cases[] = {
        { 0, 10, -1.0, 0 }, { 0, 10, 0.0, 1 }, { 0, 10, 4.5, 5 }, { 0, 10, 9.0, 10 },
        { 3, 9, 100.0, 9 }, { 3, 9, 1.0, 3 }, { 3, 9, 5.0, 6 }, { 4, 4, 7.0, 4 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.begin << ".." << c.end << " at " << c.time);
        const CachedPointSource begin (points.source(), c.begin), end (points.source(), c.end);
        auto found = upperBoundByTime (begin, end, c.time);
        EXPECT_EQ (found.getIndex(), c.expected);

        // Quarters grow with time, so the same search on the quarter of the time agrees.
        const auto quarter = c.time < 0.0 ? -1.0 : c.time > 9.0 ? 1000.0 : expectedQuarter (points.points, c.time);
        EXPECT_EQ (upperBoundByQuarter (begin, end, quarter).getIndex(), c.expected);
    }
    // End may be 10, one past the last point; it is a limit for the search and must not be read.
    EXPECT_EQ (points.readsOutOfRange, 0);
}

TEST (TimeMap, DamagedTempoMapsPlayAtTheDefaultOrMaximumTempo)
{
    const auto nan = std::numeric_limits<double>::quiet_NaN();
    struct Case { const char* what; TempoPoint from, to; double quartersPerSecond; };
    // The rates are quarters per second: 2.0 is 120 BPM and 999 / 60 is 16.65. A segment without a
    // positive, finite rate gets the default, while one that is merely too fast, such as 20
    // quarters in a second, is cut to the maximum.
    const Case cases[] = {
        { "normal", { 0, 0 }, { 2, 4 }, 2.0 },
        { "slow", { 1, 1 }, { 3, 2 }, 0.5 },
        { "999 BPM stays", { 0, 0 }, { 60, 999 }, 999.0 / 60.0 },
        { "above 999 BPM", { 0, 0 }, { 1, 20 }, 999.0 / 60.0 },
        { "zero tempo", { 0, 3 }, { 1, 3 }, 2.0 },
        { "backwards", { 0, 3 }, { 1, 1 }, 2.0 },
        { "equal times", { 1, 0 }, { 1, 4 }, 2.0 },
        { "both equal", { 1, 1 }, { 1, 1 }, 2.0 },
        { "not a number", { 0, 0 }, { 1, nan }, 2.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_DOUBLE_EQ (segmentQuartersPerSecond (c.from, c.to), c.quartersPerSecond);
    }

    // The first segment stands still and runs at the default, 0.5 x 2 = 1.0. The second still
    // counts from its own left point, 0 + 0.5 x 4 = 2.0, so the substitute rate doesn't carry
    // over.
    CountingPoints stalled { { { 0.0, 0.0 }, { 1.0, 0.0 }, { 2.0, 4.0 } } };
    TimeMap map (stalled.source());
    EXPECT_DOUBLE_EQ (map.evaluate (0.5), 1.0);
    EXPECT_DOUBLE_EQ (map.evaluate (1.5), 2.0);
}

TEST (TimeMap, FewerThanTwoPointsRunAtTheDefaultTempoWithoutReadingPastTheEnd)
{
    CountingPoints one { { { 1.0, 3.0 } } };
    TimeMap oneMap (one.source());
    // With one point the line passes through it at 2 quarters per second: 3 + 1 x 2 = 5 here, and
    // 3 - 1 x 2 = 1 below.
    EXPECT_DOUBLE_EQ (oneMap.evaluate (2.0), 5.0);
    EXPECT_DOUBLE_EQ (oneMap.evaluate (0.0), 1.0);
    oneMap.locateSegment (10.0);
    EXPECT_EQ (one.readsOutOfRange, 0);

    CountingPoints none;
    TimeMap noneMap (none.source());
    // Without points the line starts at quarter 0 at time 0.
    EXPECT_DOUBLE_EQ (noneMap.evaluate (3.0), 6.0);
    noneMap.locateSegmentByTime (1.0);
    EXPECT_EQ (none.readsOutOfRange, 0);
    EXPECT_TRUE (none.reads.empty());

    // A missing read function counts as no points, whatever the count says, so the callback is not
    // called.
    TimeMap noReader (TempoPointSource { nullptr, nullptr, 5 });
    EXPECT_DOUBLE_EQ (noReader.evaluate (1.5), 3.0);
}

} // namespace kaloret
