/*
 * Checks that a list of beat times is turned into grid points for the numbered subdivision types,
 * and that unusable tempos are limited. makeBeats fills the beat, bar and flag lists that build
 * reads, and build replaces gridTimes and isTriplet on the same object. The expected points are
 * mostly written out by hand at 120 BPM, where a beat lasts 0.5 s. Other tests cover unknown
 * types, short lists and the largest grids.
 */
#include "model/TimeGrid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kaloret
{
namespace
{

/** Beats of a constant tempo, a bar start every beatsPerBar beats, beatCount beats from 0. */
TimeGrid makeBeats (double tempo, int beatsPerBar, int beatCount)
{
    TimeGrid grid;
    const double beat = 60.0 / TimeGrid::limitTempo (tempo);
    for (int i = 0; i < beatCount; ++i)
    {
        // Each time is computed from the index instead of by adding up, so rounding errors don't
        // build up over thousands of beats.
        const auto time = static_cast<float> (i * beat);
        grid.beatTimes.push_back (time);
        // One flag is pushed per beat, which keeps barStartFlags index for index with beatTimes.
        grid.barStartFlags.push_back (i % beatsPerBar == 0);
        if (i % beatsPerBar == 0)
            grid.barTimes.push_back (time);
    }
    return grid;
}

void expectTimes (const std::vector<float>& actual, const std::vector<float>& expected, const char* what)
{
    // A fatal assertion leaves only this helper, which is enough to keep the loop below from
    // indexing past a shorter result.
    ASSERT_EQ (actual.size(), expected.size()) << what;
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR (actual[i], expected[i], 1.0e-5f) << what << " at " << i;
}

TEST (TimeGrid, SubdivisionsAt120BeatsPerMinute)
{
    constexpr float third = 1.0f / 3.0f;
    struct Case
    {
        const char* name;
        int beatsPerBar;
        int beats;
        int type;
        std::vector<float> expected;
        bool triplet;
    };
    // Half notes restart at each bar: in 3/4 the beats 0 and 1.0 are taken, then the next bar
    // starts at 1.5. Types 2 and 3 need a following beat to divide towards, so four beats give
    // three divided beats, or six eighths ending at 1.25. Type 31 splits a whole 4/4 bar of 2.0 s
    // into three steps of two thirds of a second.
    const Case cases[] = {
        { "4/4 1/4", 4, 9, 1, { 0.0f, 0.5f, 1.0f, 1.5f, 2.0f, 2.5f, 3.0f, 3.5f, 4.0f }, false },
        { "4/4 1/1", 4, 9, 20, { 0.0f, 2.0f, 4.0f }, false },
        { "4/4 1/2", 4, 9, 30, { 0.0f, 1.0f, 2.0f, 3.0f, 4.0f }, false },
        { "3/4 1/2", 3, 10, 30, { 0.0f, 1.0f, 1.5f, 2.5f, 3.0f, 4.0f, 4.5f }, false },
        { "4/4 1/8", 4, 4, 2, { 0.0f, 0.25f, 0.5f, 0.75f, 1.0f, 1.25f }, false },
        { "4/4 1/16", 4, 3, 3, { 0.0f, 0.125f, 0.25f, 0.375f, 0.5f, 0.625f, 0.75f, 0.875f }, false },
        // The last one or two points of the beat grid are dropped (3.0 and 3.5 here).
        { "4/4 1/4 T", 4, 9, 11, { 0.0f, third, 2 * third, 1.0f, 1.0f + third, 1.0f + 2 * third, 2.0f, 2.0f + third,
                                   2.0f + 2 * third }, true },
        // The pair 1.0 .. 2.0 would straddle the bar start at 1.5: 1.0 stands alone.
        { "3/4 1/4 T", 3, 8, 11, { 0.0f, third, 2 * third, 1.0f, 1.5f, 1.5f + third, 1.5f + 2 * third }, true },
        { "4/4 1/2 T", 4, 9, 31, { 0.0f, 2 * third, 4 * third, 2.0f, 2.0f + 2 * third, 2.0f + 4 * third }, true },
    };

    for (const auto& c : cases)
    {
        auto grid = makeBeats (120.0, c.beatsPerBar, c.beats);
        grid.build (c.type);
        expectTimes (grid.gridTimes, c.expected, c.name);
        EXPECT_EQ (grid.isTriplet, c.triplet) << c.name;
    }
}

TEST (TimeGrid, BinaryTypesGiveTheirPointsPerBeatWithoutTheLastBeat)
{
    for (int type = 2; type <= 10; ++type)
    {
        auto grid = makeBeats (120.0, 4, 5);
        grid.build (type);
        // Each type doubles the one before: type 2 gives 2 points per beat and type 10 gives 512.
        // Five beats enclose four intervals, hence the factor 4 below.
        const auto perBeat = size_t { 1 } << (type - 1);
        ASSERT_EQ (grid.gridTimes.size(), 4 * perBeat) << type;
        EXPECT_EQ (grid.gridTimes.front(), 0.0f);
        // The fifth beat lies at 2.0 and closes the last interval without being a point itself.
        EXPECT_LT (grid.gridTimes.back(), 2.0f) << type;
        EXPECT_NEAR (grid.gridTimes[perBeat], 0.5f, 1.0e-5f) << type; // the second beat
        EXPECT_FALSE (grid.isTriplet);
    }
}

TEST (TimeGrid, EachBuildStartsAfreshAndUnknownTypesGiveNoGrid)
{
    auto grid = makeBeats (120.0, 4, 9);
    // A triplet type goes first so that the next build has a set flag and old points to clear.
    grid.build (13);
    EXPECT_TRUE (grid.isTriplet);

    grid.build (1);
    EXPECT_FALSE (grid.isTriplet);
    // Exact equality holds because quarter notes take the beat times over unchanged.
    EXPECT_EQ (grid.gridTimes, grid.beatTimes);

    // The values lie below, between and above the types used in the other tests. Each follows a
    // build on the same grid, so leftover points would show up.
    for (int type : { 0, -3, 21, 29, 32, 1000 })
    {
        grid.build (type);
        EXPECT_TRUE (grid.gridTimes.empty()) << type;
        EXPECT_FALSE (grid.isTriplet) << type;
    }

    // The beats are left as they are.
    EXPECT_EQ (grid.beatTimes.size(), 9u);
    EXPECT_EQ (grid.barTimes.size(), 3u);
}

TEST (TimeGrid, ShortOrUnflaggedBeatListsStayInBounds)
{
    TimeGrid empty;
    for (int type : { 1, 2, 11, 20, 30, 31 })
    {
        empty.build (type);
        EXPECT_TRUE (empty.gridTimes.empty()) << type;
    }

    // Beats without bar-start flags count as no bar starts.
    TimeGrid unflagged;
    // barStartFlags stays empty here, so reading a flag for each beat without checking its size
    // would run out of bounds.
    unflagged.beatTimes = { 0.0f, 0.5f, 1.0f, 1.5f };
    unflagged.build (20);
    EXPECT_TRUE (unflagged.gridTimes.empty());
    unflagged.build (30);
    expectTimes (unflagged.gridTimes, { 0.0f, 1.0f }, "unflagged 1/2");
    unflagged.build (11);
    // Only the pair 0.0 .. 1.0 is complete and gets split in three. The beats 1.0 and 1.5 have no
    // end point at 2.0 and are dropped.
    expectTimes (unflagged.gridTimes, { 0.0f, 1.0f / 3.0f, 2.0f / 3.0f }, "unflagged 1/4 T");
}

TEST (TimeGrid, TheFinestGridOfTheLongestBeatListStaysWithinItsPointBound)
{
    // The most beats a host's grid may have, at the finest subdivision and its triplets.
    auto grid = makeBeats (999.0, 4, static_cast<int> (TimeGrid::maximumBeats));
    for (int type : { 10, 19 })
    {
        grid.build (type);
        EXPECT_LE ((long long) grid.gridTimes.size(), TimeGrid::maximumGridPoints) << type;
        // The lower limit keeps the bound meaningful: a grid that came out empty or cut short
        // would pass the upper check alone.
        EXPECT_GT ((long long) grid.gridTimes.size(), TimeGrid::maximumGridPoints / 2) << type;
        EXPECT_EQ (grid.gridTimes.front(), 0.0f) << type;
    }

    // An hour at 200 BPM keeps every point of its 512ths.
    auto hour = makeBeats (200.0, 4, 12000);
    hour.build (10);
    // 12000 beats at 0.3 s make 3600 s, and they enclose 11999 intervals.
    EXPECT_EQ (hour.gridTimes.size(), 11999u * 512u);
}

TEST (TimeGrid, TemposOutsideTheUsableRangeAreLimited)
{
    struct Case
    {
        double tempo, expected;
    };
    // Values above 999 are cut to 999, while zero, negative and non-finite ones fall back to 120.
    // There is no lower limit above zero, so even the smallest positive double passes unchanged.
    const Case cases[] = {
        { 120.0, 120.0 },
        { 60.5, 60.5 },
        { 999.0, 999.0 },
        { 1000.0, 999.0 },
        { 1.0e300, 999.0 },
        { 0.0, 120.0 },
        { -0.0, 120.0 },
        { -90.0, 120.0 },
        { std::numeric_limits<double>::infinity(), 120.0 },
        { -std::numeric_limits<double>::infinity(), 120.0 },
        { std::numeric_limits<double>::quiet_NaN(), 120.0 },
        { std::numeric_limits<double>::denorm_min(), std::numeric_limits<double>::denorm_min() },
    };

    for (const auto& c : cases)
        EXPECT_EQ (TimeGrid::limitTempo (c.tempo), c.expected) << c.tempo;
}

} // namespace
} // namespace kaloret
