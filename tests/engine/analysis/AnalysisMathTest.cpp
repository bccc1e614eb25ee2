/*
 * Holds the fast float functions of the analysis to two standards: closeness to the library or to
 * exact double arithmetic, and bit-for-bit equality with a plain reference. The array forms are
 * compared with single calls made through volatile pointers, and the sums with a lane loop written
 * out here. Bit equality matters because results must not depend on whether a value went through a
 * vector loop or its remainder. The random inputs have fixed seeds, so a failure can be repeated.
 */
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

// Maps a float to an integer that rises with its value, so that neighbouring floats differ by 1.
// Float bits are sign and magnitude, hence negative values are negated after the sign bit is
// masked off, and both zeros map to 0.
std::int64_t orderedBits (float x)
{
    std::int32_t bits;
    // Copying the bytes is the defined way to read the bits; a cast pointer would break the
    // aliasing rules.
    std::memcpy (&bits, &x, sizeof (bits));
    return bits < 0 ? -(std::int64_t) (bits & 0x7fffffff) : (std::int64_t) bits;
}

// The distance in representable steps: 1.0f and the next float above it are 1 apart, and the
// smallest values on either side of zero are 2 apart. It takes 64 bits, as the span from the
// lowest to the highest float overflows 32.
std::int64_t ulpsBetween (float a, float b)
{
    return std::llabs (orderedBits (a) - orderedBits (b));
}

// Stricter than ==, which takes 0.0 and -0.0 as equal, and usable for NaN, which == never matches.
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

    // Walks the bit patterns of the positive normal floats. A binade has 8388608 of them, so each
    // gets about 8414 samples, and since 997 does not divide that number the mantissas shift from
    // one binade to the next.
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
        // Asserted, not expected, so that a broken loop stops at its first value instead of
        // reporting some two million.
        ASSERT_TRUE (sameBits (out[i], scalarLog10 (x[i]))) << x[i];
    }

    EXPECT_LE (worst, 2);
    // Exact at these two points, without the tolerance of two steps.
    EXPECT_EQ (log10OfNormal (1.0f), 0.0f);
    EXPECT_EQ (log10OfNormal (10.0f), 1.0f);
}

TEST (AnalysisMath, Log10OfValuesOutsideTheNormalRangeIsTheLibrarysAndWorksInPlace)
{
    const float denormal = std::numeric_limits<float>::denorm_min() * 5.0f;
    std::vector<float> x { 0.5f, 0.0f, -0.0f, -2.0f, std::numeric_limits<float>::infinity(),
                           std::numeric_limits<float>::quiet_NaN(), denormal, 1000.0f };
    // Kept because the call below overwrites its own input.
    const auto original = x;
    log10Of (x.data(), x.data(), (int) x.size());

    for (size_t i = 0; i < x.size(); ++i)
    {
        const auto expected = std::log10 (original[i]);

        // NaN, from -2 and from NaN itself, equals nothing and needs its own test. Infinities,
        // from both zeros and from infinity, must match exactly, as must the denormal at index 6.
        // The normal values 0.5 and 1000 may be two steps off.
        if (std::isnan (expected))
            EXPECT_TRUE (std::isnan (x[i])) << i;
        else if (std::isinf (expected) || i == 6)
            EXPECT_EQ (x[i], expected) << i;
        else
            EXPECT_LE (ulpsBetween (x[i], expected), 2) << i;
    }
}

TEST (AnalysisMath, Log10OfPlusIsTheLog10OfTheRoundedSumsInPlace)
{
    // Ordinary values, ones the offset alone keeps positive, and ones it cannot make normal.
    struct Case { std::vector<float> values; float offset; };
    const auto infinity = std::numeric_limits<float>::infinity();

    for (const auto& c : { Case { { 0.25f, 3.0f, 1.0e-12f, 700.0f, 0.0f }, 0.000000001f },
                           Case { { 0.0f, 0.0f, 2.0f }, 0.000000001f },
                           Case { { 1.0f, infinity, 5.0f, -3.0f }, 0.5f } })
    {
        auto sums = c.values;

        // Each sum is rounded to float when stored. log10OfPlus must give the same bits, so it may
        // not carry extra precision from the addition into the logarithm.
        for (auto& v : sums)
            v += c.offset;

        std::vector<float> expected (sums.size());
        log10Of (sums.data(), expected.data(), (int) sums.size());

        auto x = c.values;
        log10OfPlus (x.data(), x.data(), (int) x.size(), c.offset);

        for (size_t i = 0; i < x.size(); ++i)
            EXPECT_TRUE (sameBits (x[i], expected[i])) << i << " of " << x.size();
    }
}

TEST (AnalysisMath, LogisticFollowsTheExactCurveAndSaturatesToExactlyZeroAndOne)
{
    std::vector<float> z;

    for (float v = -100.0f; v <= 100.0f; v += 0.00123f)
        z.push_back (v);

    std::vector<float> out (z.size());

    // Called directly in a plain loop, which the compiler may turn into vector code; the loop
    // below compares that with calls through the pointer.
    for (size_t i = 0; i < z.size(); ++i)
        out[i] = logistic (z[i]);

    for (size_t i = 0; i < z.size(); ++i)
    {
        const auto exact = 1.0 / (1.0 + std::exp (-(double) z[i]));
        // The first term scales with the result, so values near zero are held as tightly as those
        // near 1. The tiny second term permits 0 where the exact value falls under the smallest
        // normal float.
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
        // The reference is computed in double, so its own rounding does not use up the tolerance.
        ASSERT_NEAR (out[i], std::atan2 ((double) y[i], (double) x[i]), 3.0e-7) << y[i] << " " << x[i];
        ASSERT_TRUE (sameBits (out[i], scalarAtan2 (y[i], x[i]))) << y[i] << " " << x[i];
    }

    struct Edge { float y, x, expected; };
    const float pi = 3.14159265358979f;
    // On the negative x axis the sign of a zero y decides between pi and -pi, and two zeros must
    // give 0 and not the NaN of 0 / 0.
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

    // Lengths from 0 to 41 cover short inputs, full vector blocks and many remainders. With no
    // values the start itself must come back.
    for (int n = 0; n <= 41; ++n)
    {
        std::vector<float> x ((size_t) n);

        for (auto& v : x)
            v = uniform (random);

        // The values lie between -5 and 5, so 4.9 and -4.9 are starts that often win over all of
        // them, and a result that forgets the start fails.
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


// The order sumOf promises, written out plainly: x[i] into lane i mod 16, then the lanes pairwise.
float sumInSixteenLanes (const std::vector<float>& x, bool squares)
{
    float lane[16] = {};

    for (size_t i = 0; i < x.size(); ++i)
        lane[i % 16] += squares ? x[i] * x[i] : x[i];

    // Folds 16 lanes into 8, 4, 2 and 1, adding lane q + width to lane q. Float addition depends
    // on its order, so another way of folding could change the last bits.
    for (int width = 8; width > 0; width /= 2)
        for (int q = 0; q < width; ++q)
            lane[q] += lane[q + width];

    return lane[0];
}

TEST (AnalysisMath, LaneSumsKeepTheirOneOrderForEveryLengthAndLieNearTheExactSum)
{
    std::mt19937 random (21);
    std::uniform_real_distribution<float> uniform (-3.0f, 3.0f);

    // Lengths below, at and just past multiples of 16, where the remainder has to land in the
    // right lanes.
    for (int n : { 0, 1, 7, 15, 16, 17, 31, 33, 255, 400, 1598, 1648, 2048 })
    {
        std::vector<float> x ((size_t) n);

        for (auto& v : x)
            v = uniform (random);

        double exact = 0.0, exactSquares = 0.0, scale = 0.0;

        for (auto v : x)
        {
            exact += v;
            exactSquares += (double) v * v;
            scale += std::abs (v);
        }

        const auto sum = sumOf (x.data(), n), squares = sumOfSquaresOf (x.data(), n);
        EXPECT_TRUE (sameBits (sum, sumInSixteenLanes (x, false))) << n;

        // The offset values are summed as if stored first.
        auto shifted = x;

        for (auto& v : shifted)
            v += 0.1f;

        EXPECT_TRUE (sameBits (sumOfPlus (x.data(), n, 0.1f), sumInSixteenLanes (shifted, false))) << n;
        EXPECT_TRUE (sameBits (squares, sumInSixteenLanes (x, true))) << n;
        // Terms of both signs may cancel to nearly nothing, so the error is measured against the
        // sum of magnitudes. Squares cannot cancel and are measured against their own sum.
        EXPECT_NEAR (sum, exact, 1.0e-6 * scale + 1.0e-30) << n;
        EXPECT_NEAR (squares, exactSquares, 1.0e-6 * exactSquares + 1.0e-30) << n;
    }
}

TEST (AnalysisMath, CorrelationInLanesIsThePlainCoefficientToRounding)
{
    std::mt19937 random (5);
    std::uniform_real_distribution<float> uniform (0.0f, 10.0f);

    for (int n : { 1, 2, 7, 8, 9, 136, 286, 299 })
    {
        std::vector<float> a ((size_t) n), b ((size_t) n), line ((size_t) n);

        for (int i = 0; i < n; ++i)
        {
            a[(size_t) i] = uniform (random);
            // Half of a plus independent noise of the same spread gives a coefficient near 0.45,
            // well away from the easy values 0 and 1.
            b[(size_t) i] = 0.5f * a[(size_t) i] + uniform (random);
            line[(size_t) i] = 3.0f - 0.25f * (float) i;
        }

        EXPECT_NEAR (correlationInLanesOf (a.data(), b.data(), n), correlationCoefficient (a.data(), b.data(), n), 1.0e-5f) << n;

        if (n > 2)
        {
            // A rising ramp against a line that falls by 0.25 a step gives -1, whatever the slope
            // and the offset.
            std::vector<float> ramp ((size_t) n);

            for (int i = 0; i < n; ++i)
                ramp[(size_t) i] = (float) i;

            EXPECT_NEAR (correlationInLanesOf (ramp.data(), line.data(), n), -1.0f, 1.0e-5f) << n;
        }
    }

    // A flat series and no values at all correlate with nothing.
    const std::vector<float> flat (50, 2.0f), other (50, 1.0f);
    // Without spread the coefficient would be 0 / 0, so an exact 0 is asked for instead of NaN.
    EXPECT_EQ (correlationInLanesOf (flat.data(), other.data(), 50), 0.0f);
    EXPECT_EQ (correlationInLanesOf (flat.data(), other.data(), 0), 0.0f);
}

} // namespace
} // namespace kaloret
