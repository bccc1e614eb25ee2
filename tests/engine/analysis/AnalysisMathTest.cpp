#include "engine/analysis/AnalysisMath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace kaloret
{
namespace
{

std::int64_t orderedBits (float x)
{
    std::int32_t bits;
    std::memcpy (&bits, &x, sizeof (bits));
    return bits < 0 ? -(std::int64_t) (bits & 0x7fffffff) : (std::int64_t) bits;
}

std::int64_t ulpsBetween (float a, float b)
{
    return std::llabs (orderedBits (a) - orderedBits (b));
}

bool sameBits (float a, float b)
{
    return std::memcmp (&a, &b, sizeof (a)) == 0;
}

// Calls through a pointer, so that the compiler cannot put these on vector registers:
// the array functions' vector loops must give the very bits of the plain calls.
float (*volatile scalarLog10) (float) = log10OfNormal;
float (*volatile scalarLogistic) (float) = logistic;
float (*volatile scalarAtan2) (float, float) = atan2Of;

//==============================================================================
TEST (AnalysisMath, Log10IsWithinTwoUnitsInTheLastPlaceOfTheLibrarysOverEveryBinade)
{
    std::vector<float> x;

    for (std::uint32_t bits = 0x00800000u; bits < 0x7f800000u; bits += 997u)
    {
        float v;
        std::memcpy (&v, &bits, sizeof (v));
        x.push_back (v);
    }

    // Near 1, where the result is small and every bit of the mantissa part counts.
    for (int i = -2000; i <= 2000; ++i)
        x.push_back (1.0f + (float) i * 1.0e-6f);

    std::vector<float> out (x.size());
    log10Of (x.data(), out.data(), (int) x.size());
    std::int64_t worst = 0;

    for (size_t i = 0; i < x.size(); ++i)
    {
        worst = std::max (worst, ulpsBetween (out[i], std::log10 (x[i])));
        ASSERT_TRUE (sameBits (out[i], scalarLog10 (x[i]))) << x[i];
    }

    EXPECT_LE (worst, 2);
    EXPECT_EQ (log10OfNormal (1.0f), 0.0f);
    EXPECT_EQ (log10OfNormal (10.0f), 1.0f);
}

TEST (AnalysisMath, Log10OfValuesOutsideTheNormalRangeIsTheLibrarysAndWorksInPlace)
{
    const float denormal = std::numeric_limits<float>::denorm_min() * 5.0f;
    std::vector<float> x { 0.5f, 0.0f, -0.0f, -2.0f, std::numeric_limits<float>::infinity(),
                           std::numeric_limits<float>::quiet_NaN(), denormal, 1000.0f };
    const auto original = x;
    log10Of (x.data(), x.data(), (int) x.size());

    for (size_t i = 0; i < x.size(); ++i)
    {
        const auto expected = std::log10 (original[i]);

        if (std::isnan (expected))
            EXPECT_TRUE (std::isnan (x[i])) << i;
        else if (std::isinf (expected) || i == 6)
            EXPECT_EQ (x[i], expected) << i;
        else
            EXPECT_LE (ulpsBetween (x[i], expected), 2) << i;
    }
}

TEST (AnalysisMath, LogisticFollowsTheExactCurveAndSaturatesToExactlyZeroAndOne)
{
    std::vector<float> z;

    for (float v = -100.0f; v <= 100.0f; v += 0.00123f)
        z.push_back (v);

    std::vector<float> out (z.size());

    for (size_t i = 0; i < z.size(); ++i)
        out[i] = logistic (z[i]);

    for (size_t i = 0; i < z.size(); ++i)
    {
        const auto exact = 1.0 / (1.0 + std::exp (-(double) z[i]));
        ASSERT_NEAR (out[i], exact, 3.0e-7 * exact + 1.0e-37) << z[i]; // a few units in the last place, 0 below -87
        ASSERT_TRUE (sameBits (out[i], scalarLogistic (z[i]))) << z[i];
    }

    EXPECT_EQ (logistic (0.0f), 0.5f);

    for (auto v : { 90.0f, 1.0e6f, std::numeric_limits<float>::max() })
    {
        EXPECT_EQ (logistic (v), 1.0f) << v;
        EXPECT_EQ (logistic (-v), 0.0f) << v;
    }
}

TEST (AnalysisMath, Atan2IsWithinThreeTenMillionthsOfARadianInEveryQuadrant)
{
    std::mt19937 random (5);
    std::uniform_real_distribution<float> uniform (-1.0f, 1.0f);
    std::vector<float> y, x;

    for (int i = 0; i < 200000; ++i)
    {
        // Small and large ratios as well as the middle ones.
        const auto scale = i % 3 == 0 ? 1.0e-4f : (i % 3 == 1 ? 1.0e4f : 1.0f);
        y.push_back (uniform (random) * scale);
        x.push_back (uniform (random));
    }

    std::vector<float> out (y.size());
    atan2Of (y.data(), x.data(), out.data(), (int) y.size());

    for (size_t i = 0; i < y.size(); ++i)
    {
        ASSERT_NEAR (out[i], std::atan2 ((double) y[i], (double) x[i]), 3.0e-7) << y[i] << " " << x[i];
        ASSERT_TRUE (sameBits (out[i], scalarAtan2 (y[i], x[i]))) << y[i] << " " << x[i];
    }

    struct Edge { float y, x, expected; };
    const float pi = 3.14159265358979f;
    const Edge edges[] = { { 0.0f, 0.0f, 0.0f }, { 0.0f, 1.0f, 0.0f }, { 0.0f, -1.0f, pi }, { -0.0f, -1.0f, -pi },
                           { 1.0f, 0.0f, pi / 2.0f }, { -1.0f, 0.0f, -pi / 2.0f }, { 2.0f, 2.0f, pi / 4.0f },
                           { -3.0f, -3.0f, -3.0f * pi / 4.0f } };

    for (const auto& e : edges)
        EXPECT_NEAR (atan2Of (e.y, e.x), e.expected, 2.0e-7f) << e.y << " " << e.x;
}

TEST (AnalysisMath, ExtremesAreThoseOfThePlainLoopsForEveryLengthAndStart)
{
    std::mt19937 random (9);
    std::uniform_real_distribution<float> uniform (-5.0f, 5.0f);

    for (int n = 0; n <= 41; ++n)
    {
        std::vector<float> x ((size_t) n);

        for (auto& v : x)
            v = uniform (random);

        for (const float start : { -std::numeric_limits<float>::max(), 0.0f, 4.9f, -4.9f })
        {
            float largest = start, smallest = start;

            for (auto v : x)
            {
                largest = std::max (largest, v);
                smallest = std::min (smallest, v);
            }

            EXPECT_EQ (largestOf (x.data(), n, start), largest) << n;
            EXPECT_EQ (smallestOf (x.data(), n, start), smallest) << n;
        }

        float magnitude = 0.0f;

        for (auto v : x)
            magnitude = std::max (magnitude, std::abs (v));

        EXPECT_EQ (largestMagnitudeOf (x.data(), n), magnitude) << n;
    }
}

} // namespace
} // namespace kaloret
