/*
 * Checks the arithmetic that turns a shift in seconds into whole samples and deals them out over a
 * run of frames. shiftToSamples gives the total and spreadSampleShift splits it into one integer
 * per frame, whose sum must be the total again, or the clip's length would creep with each edit.
 */
#include "model/TimingRamp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <numeric>

namespace kaloret
{
namespace
{

TEST (TimingRamp, StepsAreTheRoundedRunningShareMinusWhatWasGiven)
{
    struct Case
    {
        std::int64_t total;
        std::int32_t count;
        std::vector<std::int32_t> expected;
    };
    // For 10 over 3 the running shares 3.33, 6.67 and 10 round to 3, 7 and 10, and their
    // differences are 3, 4, 3. A count of zero or less gives an empty list.
    const Case cases[] = {
        { 10, 3, { 3, 4, 3 } },
        { -10, 3, { -3, -4, -3 } },
        { 1, 3, { 0, 1, 0 } },
        { 5, 2, { 3, 2 } },   // 2.5 rounds away from zero
        { -5, 2, { -3, -2 } },
        { 4410, 10, std::vector<std::int32_t> (10, 441) },
        { 0, 4, { 0, 0, 0, 0 } },
        { 7, 1, { 7 } },
        { 3, 0, {} },
        { 3, -2, {} },
    };

    for (const auto& c : cases)
        EXPECT_EQ (spreadSampleShift (c.total, c.count), c.expected) << c.total << " over " << c.count;
}

TEST (TimingRamp, TheProductFirstOrderRoundsItsOwnHalves)
{
    // 61 over 14: k * 61 / 14 and k * (61 / 14) fall on different sides of a half at k = 7.
    const std::vector<std::int32_t> productFirst { 4, 5, 4, 4, 5, 4, 5, 4, 4, 5, 4, 4, 5, 4 };
    // At k = 7 the product gives exactly 30.5, which rounds to 31, while the share multiplied by 7
    // lands just below and rounds to 30. So only the seventh and eighth steps swap, and the sum
    // stays 61.
    const std::vector<std::int32_t> shareFirst { 4, 5, 4, 4, 5, 4, 4, 5, 4, 5, 4, 4, 5, 4 };
    EXPECT_EQ (spreadSampleShift (61, 14, RampOrder::productFirst), productFirst);
    EXPECT_EQ (spreadSampleShift (61, 14, RampOrder::shareFirst), shareFirst);
    EXPECT_EQ (spreadSampleShift (61, 14), shareFirst);

    std::vector<std::int32_t> negated;
    for (auto step : productFirst)
        negated.push_back (-step);
    EXPECT_EQ (spreadSampleShift (-61, 14, RampOrder::productFirst), negated);

    // Away from such halves both orders agree.
    EXPECT_EQ (spreadSampleShift (10, 3, RampOrder::productFirst), (std::vector<std::int32_t> { 3, 4, 3 }));
}

TEST (TimingRamp, AwkwardCountsAddUpExactlyWithoutDrift)
{
    // The pairs cover both signs and totals far smaller than the count, such as 1 over 4097, where
    // most steps are 0.
    const std::int64_t totals[] = { 1, 882, -882, 4410, 22399, -22400, 7919, 1000003, -65537 };
    const std::int32_t counts[] = { 3, 7, 9, 11, 13, 97, 101, 999, 4097 };

    for (auto total : totals)
        for (auto count : counts)
        {
            const auto steps = spreadSampleShift (total, count);
            ASSERT_EQ (steps.size(), static_cast<size_t> (count));
            EXPECT_EQ (std::accumulate (steps.begin(), steps.end(), std::int64_t { 0 }), total) << total << " over " << count;

            // Each step is the share rounded down or up, never further off.
            const double share = static_cast<double> (total) / count;
            // A step is the difference of two rounded running shares, each at most 0.5 off, so it
            // strays from the share by 1 at most.
            for (auto step : steps)
                EXPECT_LE (std::abs (step - share), 1.0) << total << " over " << count;
        }
}

TEST (TimingRamp, ShiftsBecomeWholeSamplesHalvesAwayFromZero)
{
    EXPECT_EQ (shiftToSamples (0.1f, 44100.0), 4410);
    EXPECT_EQ (shiftToSamples (-0.1f, 44100.0), -4410);
    EXPECT_EQ (shiftToSamples (0.5f, 5.0), 3);   // 2.5
    EXPECT_EQ (shiftToSamples (-0.5f, 5.0), -3);
    EXPECT_EQ (shiftToSamples (0.0f, 96000.0), 0);
    EXPECT_EQ (shiftToSamples (std::numeric_limits<float>::quiet_NaN(), 44100.0), 0);
    EXPECT_EQ (shiftToSamples (std::numeric_limits<float>::infinity(), 44100.0), 0);
    // The product is finite but far beyond a 64-bit integer, so only its sign is checked. NaN and
    // infinity above give 0 instead.
    EXPECT_GT (shiftToSamples (std::numeric_limits<float>::max(), 44100.0), 0); // defined, not overflowed
}

} // namespace
} // namespace kaloret
