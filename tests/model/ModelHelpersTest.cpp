/*
 * Checks collectAdjacentKeys, which walks from a key through the consecutive integers of a set:
 * the key and its unbroken run above go to one result set, the run below it to the other. A table
 * covers runs, gaps and absent keys; a second test covers result sets that already hold values and
 * keys at the limits of int.
 */
#include "model/AdjacentKeys.h"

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

    // With both limits in the set, a step above top that wrapped round to bottom would put bottom
    // and bottom + 1 into upper.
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

} // namespace kaloret
