#pragma once

#include "engine/dsp/CorrelationCoefficient.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace kaloret
{

/** Elementwise functions for the analysis' per-bin and per-unit loops, written so that the
    compiler can run them on vector registers: no calls, no branches, only additions,
    multiplications, divisions, comparisons and bit moves. Each value is the same whether a
    loop runs on vector registers or not, on every machine (the build fuses no operations),
    and lies within a few units in the last place of the C library's.

    The reductions give the very value the plain sequential loops give: the largest and
    smallest of a set do not depend on the order they are taken in.
*/
namespace analysismath
{
    inline float fromBits (std::int32_t bits) noexcept
    {
        float value;
        std::memcpy (&value, &bits, sizeof (value));
        return value;
    }

    inline std::int32_t toBits (float value) noexcept
    {
        std::int32_t bits;
        std::memcpy (&bits, &value, sizeof (bits));
        return bits;
    }

    /** e^x for x in [-87.3, 88.3]; the caller clamps. */
    inline float expInRange (float x) noexcept
    {
        // x = n ln 2 + r with |r| <= ln 2 / 2; n rounded to nearest by the float adder.
        constexpr float shifter = 12582912.0f; // 1.5 * 2^23
        const auto n = (x * 1.44269504089f + shifter) - shifter;
        auto r = x - n * 0.693359375f;
        r = r - n * -2.12194440e-4f;

        auto p = 1.9875691500e-4f;
        p = p * r + 1.3981999507e-3f;
        p = p * r + 8.3334519073e-3f;
        p = p * r + 4.1665795894e-2f;
        p = p * r + 1.6666665459e-1f;
        p = p * r + 5.0000001201e-1f;
        const auto y = p * (r * r) + r + 1.0f;

        return y * fromBits (((std::int32_t) n + 127) << 23);
    }

    /** Splits positive normal finite x into x = (1 + f) 2^e, f in [sqrt(1/2) - 1, sqrt(2) - 1). */
    inline void splitForLog (float x, float& f, float& e) noexcept
    {
        // In integer steps, which vectorise: the mantissa m in [0.5, 1) is doubled below sqrt(1/2).
        const auto bits = toBits (x);
        const auto mantissaBits = bits & 0x007fffff;
        const auto small = (std::int32_t) (mantissaBits < 0x003504f3);
        e = (float) ((bits >> 23) - 126 - small);
        f = fromBits (mantissaBits | (0x3f000000 + (small << 23))) - 1.0f;
    }

    /** True unless x is positive, normal and finite. */
    inline bool isUnusualForLog (float x) noexcept
    {
        return (std::uint32_t) toBits (x) - 0x00800000u >= 0x7f000000u;
    }

    /** ln (1 + f) for f from splitForLog. */
    inline float logOnePlus (float f) noexcept
    {
        const auto z = f * f;
        auto p = 7.0376836292e-2f;
        p = p * f - 1.1514610310e-1f;
        p = p * f + 1.1676998740e-1f;
        p = p * f - 1.2420140846e-1f;
        p = p * f + 1.4249322787e-1f;
        p = p * f - 1.6668057665e-1f;
        p = p * f + 2.0000714765e-1f;
        p = p * f - 2.4999993993e-1f;
        p = p * f + 3.3333331174e-1f;
        const auto y = p * f * z - 0.5f * z;
        return f + y;
    }

    inline float lesser (float a, float b) noexcept   { return b < a ? b : a; }
    inline float greater (float a, float b) noexcept  { return a < b ? b : a; }

    /** condition ? a : b through a bit mask. The compiler would turn a plain choice into a
        branch when a division or conversion follows it, which keeps the loop off vector
        registers. */
    inline float select (bool condition, float a, float b) noexcept
    {
        const auto mask = -(std::int32_t) condition;
        return fromBits ((toBits (a) & mask) | (toBits (b) & ~mask));
    }
}

/** The logistic function 1 / (1 + e^-z): exactly 1 above z = 88 and exactly 0 below z = -87. */
inline float logistic (float z) noexcept
{
    using analysismath::select;
    auto t = select (z > 87.0f, -87.0f, -z);
    t = select (t > 87.0f, 87.0f, t);
    const auto value = 1.0f / (1.0f + analysismath::expInRange (t));
    return select (z < -87.0f, 0.0f, value);
}

/** log10 of x for positive normal finite x (the caller makes sure: a floor keeps it there). */
inline float log10OfNormal (float x) noexcept
{
    // The exponent's share in two parts: the first is exact for every exponent.
    float f, e;
    analysismath::splitForLog (x, f, e);
    const auto mantissaPart = analysismath::logOnePlus (f) * 0.434294481903f;
    return (e * 2.48745663981e-4f + mantissaPart) + e * 0.30078125f;
}

namespace analysismath
{
    /** log10 of x[i] (of x[i] + offset, rounded, when shifted) into out[i]. */
    template <bool shifted>
    inline void log10OfEach (const float* x, float* out, int n, float offset) noexcept
    {
        auto valueAt = [x, offset] (int i) { return shifted ? x[i] + offset : x[i]; };
        int unusual = 0;

        for (int i = 0; i < n; ++i)
            unusual |= isUnusualForLog (valueAt (i)) ? 1 : 0;

        if (unusual != 0)
        {
            for (int i = 0; i < n; ++i)
            {
                const auto v = valueAt (i);
                out[i] = isUnusualForLog (v) ? std::log10 (v) : log10OfNormal (v);
            }

            return;
        }

        for (int i = 0; i < n; ++i)
            out[i] = log10OfNormal (valueAt (i));
    }
}

/** log10 of each value; out may be x itself. Values that are not positive, normal and
    finite take the library's own path, so every input gives its proper result. */
inline void log10Of (const float* x, float* out, int n) noexcept
{
    analysismath::log10OfEach<false> (x, out, n, 0.0f);
}

/** log10 of x[i] + offset (the sum rounded first) for each value, as log10Of gives it for
    the sums; out may be x itself. */
inline void log10OfPlus (const float* x, float* out, int n, float offset) noexcept
{
    analysismath::log10OfEach<true> (x, out, n, offset);
}

/** atan2 (y, x) for finite y and x, in [-pi, pi]; atan2 (0, 0) is 0, atan2 (+-0, x < 0) is +-pi. */
inline float atan2Of (float y, float x) noexcept
{
    using analysismath::select;
    constexpr float pi = 3.14159265358979f, halfPi = 1.57079632679490f, quarterPi = 0.785398163397448f;
    const auto ax = std::fabs (x), ay = std::fabs (y);
    const auto hi = select (ax < ay, ay, ax), lo = select (ay < ax, ay, ax);
    const auto t = lo / select (hi > 0.0f, hi, 1.0f); // [0, 1]

    // atan t, t above tan(pi / 8) moved next to zero by atan t = pi / 4 + atan ((t - 1) / (t + 1)).
    const bool upper = t > 0.414213562373095f;
    const auto moved = (t - 1.0f) / (t + 1.0f);
    const auto u = select (upper, moved, t);
    const auto z = u * u;
    auto p = 8.05374449538e-2f;
    p = p * z - 1.38776856032e-1f;
    p = p * z + 1.99777106478e-1f;
    p = p * z - 3.33329491539e-1f;
    auto a = p * z * u + u;
    a = select (upper, a + quarterPi, a);
    a = select (ay > ax, halfPi - a, a);
    a = select (std::signbit (x), pi - a, a);
    return select (std::signbit (y), -a, a);
}

/** atan2 of each pair of values, elementwise. */
inline void atan2Of (const float* y, const float* x, float* out, int n) noexcept
{
    for (int i = 0; i < n; ++i)
        out[i] = atan2Of (y[i], x[i]);
}

namespace analysismath
{
    constexpr int lanes = 8;

    /** Eight floats on vector registers where the build has them wide enough, else on
        several narrower ones. Only ever used inside one function: never passed. */
    using Lanes8 = float __attribute__ ((vector_size (8 * sizeof (float))));

    /** The value of x[0 .. n - 1] and start that no other beats (the larger one, or the
        smaller one); eight lanes side by side. No NaNs: then the order does not matter. */
    template <bool larger>
    inline float winnerOf (const float* x, int n, float start) noexcept
    {
        // Fewer values than lanes: the lanes would only hold start, so the plain loop gives
        // the same value, also with NaNs.
        if (n < lanes)
        {
            auto best = start;

            for (int i = 0; i < n; ++i)
                best = (larger ? best < x[i] : x[i] < best) ? x[i] : best;

            return best;
        }

        Lanes8 lane;

        for (int q = 0; q < lanes; ++q)
            lane[q] = start;

        int i = 0;

        for (; i + lanes <= n; i += lanes)
        {
            Lanes8 v;
            std::memcpy (&v, x + i, sizeof (v));
            lane = (larger ? lane < v : v < lane) ? v : lane;
        }

        auto best = start;

        for (int q = 0; q < lanes; ++q)
            best = (larger ? best < lane[q] : lane[q] < best) ? lane[q] : best;

        for (; i < n; ++i)
            best = (larger ? best < x[i] : x[i] < best) ? x[i] : best;

        return best;
    }

    /** The lanes of a, added pairwise: for eight, a[0] + a[4], a[1] + a[5], ..., then the
        four so made likewise, down to one. */
    inline float pairwiseSumOf (float* a, int width) noexcept
    {
        for (int w = width / 2; w > 0; w /= 2)
            for (int q = 0; q < w; ++q)
                a[q] += a[q + w];

        return a[0];
    }

    /** The sum of x[i] (of x[i] squared) in sixteen lanes, x[i] going to lane i mod 16,
        each lane an ordered chain; then the lanes pairwise. */
    template <bool squares, bool shifted = false>
    inline float laneSumOf (const float* x, int n, float offset = 0.0f) noexcept
    {
        // Two registers of eight: without AVX-512 the compiler keeps one of sixteen in memory.
        constexpr int width = 16;
        Lanes8 low {}, high {};
        int i = 0;

        for (; i + width <= n; i += width)
        {
            Lanes8 a, b;
            std::memcpy (&a, x + i, sizeof (a));
            std::memcpy (&b, x + i + lanes, sizeof (b));
            low += squares ? a * a : shifted ? a + offset : a;
            high += squares ? b * b : shifted ? b + offset : b;
        }

        float sums[width];
        std::memcpy (sums, &low, sizeof (low));
        std::memcpy (sums + lanes, &high, sizeof (high));

        for (int q = 0; i + q < n; ++q)
            sums[q] += squares ? x[i + q] * x[i + q] : shifted ? x[i + q] + offset : x[i + q];

        return pairwiseSumOf (sums, width);
    }
}

/** The largest of x[0 .. n - 1], or start when that is larger (or n is 0); no NaNs. */
inline float largestOf (const float* x, int n, float start) noexcept
{
    return analysismath::winnerOf<true> (x, n, start);
}

/** The smallest of x[0 .. n - 1], or start when that is smaller (or n is 0); no NaNs. */
inline float smallestOf (const float* x, int n, float start) noexcept
{
    return analysismath::winnerOf<false> (x, n, start);
}

/** The sum of x[0 .. n - 1] (0 for none), taken in sixteen interleaved chains that are
    then added pairwise: one fixed order, so the same value in every build and on every
    thread, without the latency of one long chain. */
inline float sumOf (const float* x, int n) noexcept
{
    return analysismath::laneSumOf<false> (x, n);
}

/** The sum of x[i] + offset, each rounded, over i = 0 .. n - 1, in sumOf's order: sumOf of
    the offset values without storing them. */
inline float sumOfPlus (const float* x, int n, float offset) noexcept
{
    return analysismath::laneSumOf<false, true> (x, n, offset);
}

/** The sum of the squares of x[0 .. n - 1], in sumOf's order. */
inline float sumOfSquaresOf (const float* x, int n) noexcept
{
    return analysismath::laneSumOf<true> (x, n);
}

/** Pearson's correlation coefficient of a[0 .. count) with b[0 .. count), as
    correlationCoefficient defines it (0 for a flat series or count < 1), its five sums
    taken in eight interleaved chains each, added pairwise. */
inline float correlationInLanesOf (const float* a, const float* b, int count) noexcept
{
    using analysismath::Lanes8;
    constexpr int width = analysismath::lanes;

    if (count < 1)
        return 0.0f;

    Lanes8 sa {}, sb {}, saa {}, sbb {}, sab {};
    int i = 0;

    for (; i + width <= count; i += width)
    {
        Lanes8 x, y;
        std::memcpy (&x, a + i, sizeof (x));
        std::memcpy (&y, b + i, sizeof (y));
        sa += x;
        sb += y;
        saa += x * x;
        sbb += y * y;
        sab += x * y;
    }

    float sums[5][width];
    std::memcpy (sums[0], &sa, sizeof (sums[0]));
    std::memcpy (sums[1], &sb, sizeof (sums[1]));
    std::memcpy (sums[2], &saa, sizeof (sums[2]));
    std::memcpy (sums[3], &sbb, sizeof (sums[3]));
    std::memcpy (sums[4], &sab, sizeof (sums[4]));

    for (int q = 0; i + q < count; ++q)
    {
        const auto x = a[i + q], y = b[i + q];
        sums[0][q] += x;
        sums[1][q] += y;
        sums[2][q] += x * x;
        sums[3][q] += y * y;
        sums[4][q] += x * y;
    }

    using analysismath::pairwiseSumOf;
    const auto sumA = pairwiseSumOf (sums[0], width), sumB = pairwiseSumOf (sums[1], width);
    const auto squaresA = pairwiseSumOf (sums[2], width), squaresB = pairwiseSumOf (sums[3], width);
    return correlationFromSums (count, sumA, sumB, squaresA, squaresB, pairwiseSumOf (sums[4], width));
}

/** The largest absolute value of x[0 .. n - 1]; 0 for none. */
inline float largestMagnitudeOf (const float* x, int n) noexcept
{
    using analysismath::Lanes8;
    constexpr int width = analysismath::lanes;
    Lanes8 lane {};
    int i = 0;

    for (; i + width <= n; i += width)
    {
        // The sign bit cleared: one step, where a choice takes several. Only a zero's or a
        // NaN's sign differs from the choice's, and neither can win.
        using Bits8 = std::int32_t __attribute__ ((vector_size (width * sizeof (std::int32_t))));
        Bits8 bits;
        std::memcpy (&bits, x + i, sizeof (bits));
        bits &= 0x7fffffff;
        Lanes8 magnitude;
        std::memcpy (&magnitude, &bits, sizeof (magnitude));
        lane = lane < magnitude ? magnitude : lane;
    }

    float best = 0.0f;

    for (int q = 0; q < width; ++q)
        best = analysismath::greater (best, lane[q]);

    for (; i < n; ++i)
        best = analysismath::greater (best, std::fabs (x[i]));

    return best;
}

} // namespace kaloret
