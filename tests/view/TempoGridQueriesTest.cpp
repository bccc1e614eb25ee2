/*
 * Exercises the tempo grid functions with tables of inputs and worked results. One group builds
 * grids of a constant tempo and checks their size, their agreement between beats and bars, and
 * their limits for absurd input. The others look up times, beats and ranges in given lines, where
 * a miss is reported by -1 or by an empty range at 0. The preview margin is checked on its own.
 */
#include "view/TempoGridQueries.h"

#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

#include <cmath>

namespace kaloret
{
namespace
{

TEST (ConstantTempoGrid, BeatsAndBarsRunOneBarPastTheLength)
{
    struct Case
    {
        double tempo;
        int perBar;
        float unit;
        float length;
        size_t beats, bars;
        float beatLength;
    };

    // The beat count is the beats in the length, plus one bar, plus the beat at 0. At 120 BPM a
    // beat is 0.5 s, so 60 s give 120 + 4 + 1 = 125 beats, and bars start at beats 0, 4, up to
    // 124, which makes 32. The last case gives 10 + 3 + 1 = 14 beats and bars at 0, 3, 6, 9 and
    // 12.
    for (const auto& c : { Case { 120.0, 4, 4.0f, 60.0f, 125, 32, 0.5f },
                           Case { 0.0, 4, 4.0f, 60.0f, 125, 32, 0.5f },    // no tempo: 120
                           Case { -5.0, 4, 4.0f, 60.0f, 125, 32, 0.5f },
                           Case { 120.0, 4, 8.0f, 60.0f, 245, 62, 0.25f }, // eighths halve the beat
                           Case { 120.0, 0, 0.0f, 60.0f, 125, 32, 0.5f },  // 0 stands for 4
                           Case { 60.0, 3, 4.0f, 10.0f, 14, 5, 1.0f } })
    {
        SCOPED_TRACE (juce::String (c.tempo) + " bpm " + juce::String (c.perBar) + "/" + juce::String (c.unit));
        const auto grid = buildConstantTempoGrid (c.tempo, c.perBar, c.unit, c.length);
        ASSERT_EQ (grid.beatTimes.size(), c.beats);
        EXPECT_EQ (grid.barTimes.size(), c.bars);
        ASSERT_EQ (grid.barStartFlags.size(), c.beats);
        EXPECT_FLOAT_EQ (grid.beatTimes[1], c.beatLength);
        // For the first case this is 0.5 * 124 = 62 s, one bar of 2 s past the length.
        EXPECT_FLOAT_EQ (grid.beatTimes.back(), c.beatLength * (float) (c.beats - 1));
        EXPECT_TRUE (grid.gridTimes.empty());
        EXPECT_FALSE (grid.isTriplet);

        // Serves as the index into barTimes as well as the count, so the flagged beats have to
        // match the bar times one by one and in order.
        size_t flags = 0;
        for (size_t i = 0; i < grid.barStartFlags.size(); ++i)
            if (grid.barStartFlags[i])
            {
                EXPECT_FLOAT_EQ (grid.barTimes[flags], grid.beatTimes[i]);
                ++flags;
            }
        EXPECT_EQ (flags, c.bars);
    }
}

TEST (ConstantTempoGrid, SideBarTextOutOfRangeStaysNearTheTimeLine)
{
    // "99999999/4096" typed into the side bar.
    const auto grid = buildConstantTempoGrid (120.0, 99999999, 4096.0f, 60.0f);
    // A quarter lasts 60 / tempo seconds and a beat is 4 / unit of it. The limits are taken from
    // TimeGrid, so the bounds follow if those constants change.
    const double shortestBeat = 60.0 / 120.0 * 4.0 / TimeGrid::maximumBeatUnit;
    const double longestBar = shortestBeat * TimeGrid::maximumBeatsPerBar;

    ASSERT_FALSE (grid.beatTimes.empty());
    EXPECT_LE (grid.beatTimes.back(), 60.0 + longestBar + shortestBeat + 1.0e-3);
    EXPECT_GE (grid.beatTimes.back(), 60.0);
    // Bounds the memory too: the whole beats in the length, one longest bar and the beat at 0.
    EXPECT_LE (grid.beatTimes.size(), (size_t) (60.0 / shortestBeat) + TimeGrid::maximumBeatsPerBar + 1);
    EXPECT_GE (grid.barTimes.size(), 2u);

    // Negative and huge lengths give a short grid, never an endless one.
    EXPECT_EQ (buildConstantTempoGrid (120.0, -3, -1.0f, -10.0f).beatTimes.size(), 2u);
    // A NaN length counts as 0, which leaves one bar of four beats and the beat at 0. The line
    // above gives 2 in the same way, with one beat to the bar.
    EXPECT_EQ (buildConstantTempoGrid (120.0, 4, 4.0f, std::nanf ("")).beatTimes.size(), 5u);
    EXPECT_EQ (buildConstantTempoGrid (1.0e12, 4, 4.0f, 1.0f).beatTimes.size(), 16u + 5u); // 999 bpm
}

TEST (NearestTimeIndex, FindsTheNearerEndOfTheInterval)
{
    // The last interval is twice as long, so the midpoint has to come from the interval itself:
    // 3.0 lies halfway between 2 and 4.
    const std::vector<float> lines { 0.0f, 1.0f, 2.0f, 4.0f };
    struct Case
    {
        float t;
        int index;
    };

    // A time exactly halfway goes to the later line, as 0.5 and 3.0 show. Times before the first
    // or after the last line give -1 rather than the nearest end.
    for (const auto& c : { Case { 0.0f, 0 }, Case { 0.4f, 0 }, Case { 0.5f, 1 }, Case { 1.6f, 2 }, Case { 3.0f, 3 },
                           Case { 2.9f, 2 }, Case { 4.0f, 3 }, Case { -0.1f, -1 }, Case { 4.1f, -1 } })
        EXPECT_EQ (findNearestTimeIndex (c.t, lines), c.index) << c.t;

    // A single line makes no interval, so even a time exactly on it isn't found.
    EXPECT_EQ (findNearestTimeIndex (1.0f, { 1.0f }), -1);
    EXPECT_EQ (findNearestTimeIndex (1.0f, {}), -1);
    EXPECT_EQ (findNearestTimeIndex (std::nanf (""), lines), -1);
}

TEST (BeatInGrid, CountsBarsAndBeatsFromOne)
{
    const auto grid = buildConstantTempoGrid (120.0, 4, 4.0f, 60.0f);
    struct Case
    {
        int bar, beat;
        std::pair<int, int> result;
    };

    // The result is an index into the beats and a beat number. Bar 3, beat 2 is index 2 * 4 + 1 =
    // 9. Beat 5 of a bar of four gives -1 with the 4 beats the bar has. The grid ends on index
    // 124, the first beat of bar 32, so beat 2 there gives -1 for both.
    for (const auto& c : { Case { 1, 1, { 0, 1 } }, Case { 1, 4, { 3, 4 } }, Case { 1, 5, { -1, 4 } },
                           Case { 2, 1, { 4, 1 } }, Case { 3, 2, { 9, 2 } }, Case { 0, 1, { -1, 0 } },
                           Case { 32, 1, { 124, 1 } }, Case { 32, 2, { -1, -1 } }, Case { 40, 1, { -1, -1 } } })
        EXPECT_EQ (findBeatInGrid (grid, c.bar, c.beat), c.result) << c.bar << "." << c.beat;
}

TEST (SnapRangeToLines, WidensOutwardToTheLines)
{
    const std::vector<float> lines { 0.0f, 1.0f, 2.0f, 3.0f };
    struct Case
    {
        const char* what;
        float start, end;
        std::pair<float, float> result;
    };

    for (const auto& c : { Case { "inside one interval", 1.2f, 1.7f, { 1.0f, 2.0f } },
                           Case { "inside, nearer the start", 0.2f, 0.4f, { 0.0f, 1.0f } },
                           Case { "across a line", 0.5f, 1.5f, { 0.0f, 2.0f } },
                           Case { "ends on lines", 1.0f, 2.0f, { 1.0f, 2.0f } },
                           Case { "ends within tolerance", 1.02f, 1.98f, { 1.0f, 2.0f } },
                           Case { "around a line, more before", 1.96f, 2.01f, { 1.0f, 2.0f } },
                           Case { "around a line, more after", 1.99f, 2.02f, { 2.0f, 3.0f } },
                           Case { "around the last line", 2.99f, 3.0f, { 2.0f, 3.0f } },
                           Case { "before the grid", -0.5f, 1.5f, { 0.0f, 0.0f } },
                           Case { "after the grid", 2.5f, 3.5f, { 0.0f, 0.0f } } })
    {
        SCOPED_TRACE (c.what);
        const auto snapped = snapRangeToLines (lines, c.start, c.end);
        EXPECT_FLOAT_EQ (snapped.first, c.result.first);
        EXPECT_FLOAT_EQ (snapped.second, c.result.second);
    }

    // A grid of one line has no interval to snap to.
    EXPECT_EQ (snapRangeToLines ({ 1.0f }, 1.0f, 1.0f), std::make_pair (0.0f, 0.0f));
    EXPECT_EQ (snapRangeToLines ({}, 0.0f, 0.0f), std::make_pair (0.0f, 0.0f));
}

TEST (PreviewMargin, NegativeCountsGiveSeconds)
{
    struct Case
    {
        int count;
        float seconds;
    };

    // The counts listed from -3 down fit -count - 2, so -3 gives 1 s and -12 gives 10 s, while -1
    // and -2 are fractions of a second. Zero and positive counts give no margin in seconds.
    for (const auto& c : { Case { -1, 0.25f }, Case { -2, 0.5f }, Case { -3, 1.0f }, Case { -4, 2.0f }, Case { -12, 10.0f },
                           Case { 0, 0.0f }, Case { 3, 0.0f } })
        EXPECT_FLOAT_EQ (previewMarginForCount (c.count), c.seconds) << c.count;
}

} // namespace
} // namespace kaloret
