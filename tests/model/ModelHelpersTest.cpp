#include "model/AdjacentKeys.h"
#include "model/CachedPointSource.h"
#include "model/TimeMap.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace kaloret
{

TEST (CollectAdjacentKeys, FindsTheRunAroundAKey)
{
    struct Case
    {
        int key;
        std::set<int> lower;
        std::set<int> upper;
    };
    const std::set<int> keys { 1, 2, 3, 5, 6, 9 };
    const Case cases[] = {
        { 2, { 1 }, { 2, 3 } },
        { 1, {}, { 1, 2, 3 } },
        { 3, { 1, 2 }, { 3 } },
        { 5, {}, { 5, 6 } },
        { 6, { 5 }, { 6 } },
        { 9, {}, { 9 } },
        { 4, {}, {} }, // not in the set
        { 0, {}, {} },
    };

    for (const auto& c : cases)
    {
        std::set<int> lower, upper;
        collectAdjacentKeys (keys, c.key, lower, upper);
        EXPECT_EQ (lower, c.lower) << c.key;
        EXPECT_EQ (upper, c.upper) << c.key;
    }
}

TEST (CollectAdjacentKeys, AddsToWhatTheSetsHoldAndStopsAtTheIntLimits)
{
    std::set<int> lower { 40 }, upper { 50 };
    collectAdjacentKeys ({ 7, 8 }, 8, lower, upper);
    EXPECT_EQ (lower, (std::set<int> { 7, 40 }));
    EXPECT_EQ (upper, (std::set<int> { 8, 50 }));

    lower.clear();
    upper.clear();
    collectAdjacentKeys ({ 99 }, 3, lower, upper);
    EXPECT_TRUE (lower.empty());
    EXPECT_TRUE (upper.empty());

    const int top = std::numeric_limits<int>::max();
    const int bottom = std::numeric_limits<int>::min();
    lower.clear();
    upper.clear();
    collectAdjacentKeys ({ bottom, bottom + 1, top - 1, top }, top, lower, upper);
    EXPECT_EQ (lower, (std::set<int> { top - 1 }));
    EXPECT_EQ (upper, (std::set<int> { top }));

    lower.clear();
    upper.clear();
    collectAdjacentKeys ({ bottom, bottom + 1 }, bottom + 1, lower, upper);
    EXPECT_EQ (lower, (std::set<int> { bottom }));
    EXPECT_EQ (upper, (std::set<int> { bottom + 1 }));
}

//==============================================================================
namespace
{
    /** Tempo points at whole seconds, quarter = 2 x seconds, counting every read. */
    struct CountingPoints
    {
        explicit CountingPoints (int count)
        {
            for (int i = 0; i < count; ++i)
                points.push_back ({ static_cast<double> (i), 2.0 * i });
            source.read = &read;
            source.context = this;
            source.count = count;
        }

        static TempoPoint read (const void* context, int index)
        {
            auto& self = *const_cast<CountingPoints*> (static_cast<const CountingPoints*> (context));
            self.readIndices.push_back (index);
            return self.points.at (static_cast<size_t> (index));
        }

        CachedPointSource cursor (int index) const { return CachedPointSource (source, index); }

        std::vector<TempoPoint> points;
        std::vector<int> readIndices;
        TempoPointSource source;
    };
} // namespace

TEST (UpperBoundByTime, FindsTheFirstPointAfterTheTime)
{
    struct Case
    {
        double time;
        int begin, end;
        int expected;
    };
    const Case cases[] = {
        { 4.5, 0, 10, 5 }, { 4.0, 0, 10, 5 }, // strictly greater
        { -1.0, 0, 10, 0 }, { 9.0, 0, 10, 10 }, { 42.0, 0, 10, 10 },
        { 0.0, 0, 10, 1 }, { 6.5, 3, 9, 7 },  { 1.0, 3, 9, 3 },
        { 8.5, 3, 9, 9 },  { 5.0, 4, 4, 4 }, // empty range
    };

    for (const auto& c : cases)
    {
        CountingPoints points (10);
        const auto found = upperBoundByTime (points.cursor (c.begin), points.cursor (c.end), c.time);
        EXPECT_EQ (found.getIndex(), c.expected) << c.time << " in [" << c.begin << ", " << c.end << ")";
        EXPECT_EQ (found.getSource().context, &points);
    }
}

TEST (UpperBoundByTime, ReadsEachProbeOnceAndKeepsTheLastPoint)
{
    CountingPoints points (10);

    const auto found = upperBoundByTime (points.cursor (0), points.cursor (10), 4.5);

    // Probes 5, 2, 4: one read each.
    EXPECT_EQ (points.readIndices, (std::vector<int> { 5, 2, 4 }));
    EXPECT_EQ (found.getIndex(), 5);
    EXPECT_EQ (found.getCachedIndex(), 4);

    // The cached point is not the cursor's, so get reads the cursor's point.
    auto cursor = found;
    EXPECT_DOUBLE_EQ (cursor.get().quarter, 10.0);
    EXPECT_EQ (points.readIndices.size(), 4u);
    EXPECT_DOUBLE_EQ (cursor.get().quarter, 10.0);
    EXPECT_EQ (points.readIndices.size(), 4u);
}

TEST (UpperBoundByTime, TheBeginCursorsCachedPointServesItsIndex)
{
    CountingPoints points (10);
    auto begin = points.cursor (5);
    EXPECT_DOUBLE_EQ (begin.get().time, 5.0);
    begin.setIndex (0);
    points.readIndices.clear();

    const auto found = upperBoundByTime (begin, points.cursor (10), 7.5);

    EXPECT_EQ (found.getIndex(), 8);
    EXPECT_EQ (points.readIndices, (std::vector<int> { 8, 7 })); // 5 came from the cache

    // No probe at all: the result keeps the begin cursor's cache.
    points.readIndices.clear();
    const auto none = upperBoundByTime (begin, points.cursor (0), 1.0);
    EXPECT_TRUE (points.readIndices.empty());
    EXPECT_EQ (none.getIndex(), 0);
    EXPECT_EQ (none.getCachedIndex(), 5);
}

TEST (CachedPointSource, GetReadsOnlyWhenTheIndexChanged)
{
    CountingPoints points (4);
    auto cursor = points.cursor (2);

    EXPECT_DOUBLE_EQ (cursor.get().time, 2.0);
    EXPECT_DOUBLE_EQ (cursor.get().time, 2.0);
    cursor.setIndex (3);
    EXPECT_DOUBLE_EQ (cursor.get().time, 3.0);
    EXPECT_EQ (points.readIndices, (std::vector<int> { 2, 3 }));
}

} // namespace kaloret
