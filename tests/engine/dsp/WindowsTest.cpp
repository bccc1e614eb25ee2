/*
 * Compares window functions and formant breakpoint tables with known values, and the forms that
 * fill a caller's array with those that return a vector. The two forms must agree exactly, while
 * computed shapes are held to a small tolerance. Counts of zero, below zero and one are covered
 * because the window formulas have no natural answer there.
 */
#include "engine/dsp/Windows.h"

#include <gtest/gtest.h>

#include <vector>

namespace kaloret
{
namespace
{

struct HannCase
{
    const char* name;
    int count;
    bool symmetric;
    std::vector<float> expected;
};

// The symmetric form divides by count - 1 and so ends on 0; the periodic form divides by count and
// stops one step before the next 0. Five symmetric values are thus the four periodic ones plus a
// closing 0. A count of one would divide by zero in the symmetric form, so it takes the periodic
// value.
TEST (Windows, HannWindowsMatchTheirTables)
{
    const std::vector<HannCase> cases {
        { "five symmetric", 5, true, { 0.0f, 0.5f, 1.0f, 0.5f, 0.0f } },
        { "four periodic", 4, false, { 0.0f, 0.5f, 1.0f, 0.5f } },
        { "eight periodic", 8, false, { 0.0f, 0.146447f, 0.5f, 0.853553f, 1.0f, 0.853553f, 0.5f, 0.146447f } },
        { "one symmetric is periodic", 1, true, { 0.0f } },
        { "one periodic", 1, false, { 0.0f } },
        { "two symmetric", 2, true, { 0.0f, 0.0f } },
        { "zero", 0, true, {} },
        { "negative", -3, false, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto w = makeHannWindow (c.count, c.symmetric);
        ASSERT_EQ (w.size(), c.expected.size());

        for (size_t i = 0; i < w.size(); ++i)
            EXPECT_NEAR (w[i], c.expected[i], 1e-6f) << "at " << i;
    }
}

TEST (Windows, FillHannWindowIsThePeriodicForm)
{
    const std::vector<float> expected { 0.0f, 0.146447f, 0.5f, 0.853553f, 1.0f, 0.853553f, 0.5f, 0.146447f };
    // The ninth value is a guard outside the window's range of 0 to 1, so a write past the eight
    // requested values shows.
    std::vector<float> out (9, -7.0f);
    fillHannWindow (8, out.data());

    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR (out[i], expected[i], 1e-6f) << "at " << i;

    EXPECT_EQ (out[8], -7.0f) << "wrote past count";

    // Bit for bit the same numbers as the vector form, for every size the engine uses.
    for (int count : { 1, 8, 48, 160, 4096, 8192 })
    {
        std::vector<float> filled ((size_t) count);
        fillHannWindow (count, filled.data());
        EXPECT_EQ (filled, makeHannWindow (count, false)) << count;
    }

    // Counts of zero and below must leave the caller's memory alone.
    std::vector<float> untouched { 3.0f };
    fillHannWindow (0, untouched.data());
    fillHannWindow (-1, untouched.data());
    EXPECT_EQ (untouched[0], 3.0f);
}

// The ends are 0.54 - 0.46 = 0.08, and an odd count reaches 0.54 + 0.46 = 1 in the middle.
TEST (Windows, HammingWindowIsSymmetricWithEndsAtPointZeroEight)
{
    for (int count : { 2, 3, 7, 30, 70 })
    {
        SCOPED_TRACE (count);
        const auto w = makeHammingWindow (count);
        ASSERT_EQ ((int) w.size(), count);
        EXPECT_NEAR (w.front(), 0.08f, 1e-6f);
        EXPECT_NEAR (w.back(), 0.08f, 1e-6f);

        for (int i = 0; i < count; ++i)
            EXPECT_NEAR (w[(size_t) i], w[(size_t) (count - 1 - i)], 1e-6f);
    }

    const auto w5 = makeHammingWindow (5);
    const std::vector<float> expected { 0.08f, 0.54f, 1.0f, 0.54f, 0.08f };

    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR (w5[i], expected[i], 1e-6f);

    // A single value has no count - 1 steps to divide by, so it is defined as 1, and an empty
    // request gives an empty vector.
    EXPECT_TRUE (makeHammingWindow (0).empty());
    EXPECT_EQ (makeHammingWindow (1), std::vector<float> { 1.0f });
}

TEST (Windows, FormantBreakpointsAtZeroAndAtAVoicePitch)
{
    // At zero the polynomials shrink to their constant terms, so these tables can be compared
    // exactly.
    const std::vector<float> high0 { 0.0f, 0.0f, 62.627735f, 210.74284f, 320.88446f };
    const std::vector<float> low0 { 0.0f, 0.0f, 50.369762f, 182.94362f, 263.23663f };
    EXPECT_EQ (makeFormantBreakpoints (0.0f, true), high0);
    EXPECT_EQ (makeFormantBreakpoints (0.0f, false), low0);

    const float x = 20.0f;
    const auto high = makeFormantBreakpoints (x, true);
    const auto low = makeFormantBreakpoints (x, false);
    ASSERT_EQ (high.size(), 5u);
    ASSERT_EQ (low.size(), 5u);
    // For x = 20 the high table's entry 2 is 0.552 + 26.10736 + 62.627735, about 89.287.
    EXPECT_NEAR (high[1], 0.94f * x + 0.000443f * x * x, 1e-4f);
    EXPECT_NEAR (high[2], 0.00138f * x * x + 1.305368f * x + 62.627735f, 1e-4f);
    EXPECT_NEAR (high[3], 0.480854f * x + 0.000781f * x * x + 210.74284f, 1e-4f);
    EXPECT_NEAR (low[1], 0.950027f * x, 1e-4f);
    EXPECT_NEAR (low[2], 0.004062f * x * x + 1.276786f * x + 50.369762f, 1e-4f);
    EXPECT_NEAR (low[3], 0.00665f * x * x + 0.18915f * x + 182.94362f, 1e-4f);

    // Entry 3 of the low table passes entry 4 above x of about 97: not sorted.
    const auto lowHigh = makeFormantBreakpoints (100.0f, false);
    // Here entry 3 is 66.5 + 18.915 + 182.94362, about 268.36. Code that searches the table must
    // not rely on ascending entries.
    EXPECT_GT (lowHigh[3], lowHigh[4]);
}

// The hop's non-allocating form writes exactly what the vector form returns.
TEST (Windows, FormantBreakpointsFilledInPlaceMatchTheVectorForm)
{
    // The pitches lie on both sides of the point where the low table stops being sorted.
    for (const bool highVoice : { false, true })
        for (const float x : { 0.0f, 1.0f, 18.6f, 97.0f, 250.0f })
        {
            float filled[formantBreakpointCount];
            fillFormantBreakpoints (x, highVoice, filled);
            EXPECT_EQ (std::vector<float> (filled, filled + formantBreakpointCount), makeFormantBreakpoints (x, highVoice))
                << x << " " << highVoice;
        }
}

} // namespace
} // namespace kaloret
