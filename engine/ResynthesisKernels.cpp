/*
 * Turns arrays into polar form, sines and cosines four values at a time, and works out bin ranges
 * and band sizes from a fundamental given in bins. The array functions go through forEachBlock,
 * whose lambda loads a block, runs a lane function and stores the result, a short tail being
 * padded to a full vector. The functions that take a fundamental pass it through
 * sanitiseFundamentalBin first, so they divide by 1 or more. Nothing is kept between calls.
 */
#include "engine/ResynthesisKernels.h"

#include "engine/ResynthesisConstants.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace kaloret
{

namespace
{
    constexpr float pi = 3.14159265358979f;
    constexpr float twoPi = 6.28318530717959f;

    // Four lanes at a time through GCC's vector extension (one SSE register). The polynomial
    // forms are the classic single-precision ones, accurate to a few units in the last place.
    typedef float Floats __attribute__ ((vector_size (16)));
    // A comparison of Floats yields these: all bits set in a lane where it holds, 0 elsewhere,
    // which the lane-wise choices below select by.
    typedef int Ints __attribute__ ((vector_size (16)));
    constexpr int lanes = 4;

    inline Floats load (const float* p)
    {
        // Copied with memcpy because p need not lie on a 16-byte boundary.
        Floats v;
        std::memcpy (&v, p, sizeof (v));
        return v;
    }

    inline void store (float* p, Floats v)
    {
        std::memcpy (p, &v, sizeof (v));
    }

    inline Floats splat (float v)
    {
        return Floats {} + v;
    }

    inline Floats absolute (Floats v)
    {
        Ints bits;
        std::memcpy (&bits, &v, sizeof (v));
        bits &= 0x7fffffff;
        std::memcpy (&v, &bits, sizeof (v));
        return v;
    }

    inline Floats squareRoot (Floats v)
    {
       #if defined(__SSE__)
        return __builtin_ia32_sqrtps (v);
       #else
        for (int l = 0; l < lanes; ++l)
            v[l] = std::sqrt (v[l]);
        return v;
       #endif
    }

    // Divides the smaller magnitude by the larger, so the quotient stays in [0, 1], then undoes
    // the folding by symmetry. For y = 1, x = -1 the quotient 1 is reduced to 0, base supplies pi
    // / 4 and the negative x makes it 3 pi / 4.
    inline Floats atan2Lanes (Floats y, Floats x)
    {
        const Floats ax = absolute (x);
        const Floats ay = absolute (y);
        const Ints swapped = ay > ax;
        const Floats num = swapped ? ax : ay;
        Floats den = swapped ? ay : ax;
        // The larger magnitude is 0 only when both inputs are: dividing by 1 then gives the angle
        // 0 instead of NaN.
        const Ints zeroDen = den == 0.0f;
        den = zeroDen ? splat (1.0f) : den;
        Floats a = num / den;

        const Ints reduced = a > 0.41421356f;
        a = reduced ? (a - 1.0f) / (a + 1.0f) : a;
        const Floats base = reduced ? splat (pi * 0.25f) : splat (0.0f);
        const Floats z = a * a;
        Floats r = base + ((((8.05374449538e-2f * z - 1.38776856032e-1f) * z + 1.99777106478e-1f) * z - 3.33329491539e-1f) * z * a + a);

        r = swapped ? pi * 0.5f - r : r;
        // A zero of either sign counts as not negative, so y = -0 with x = -1 gives +pi.
        r = x < 0.0f ? pi - r : r;
        r = y < 0.0f ? -r : r;
        return r;
    }

    // Quadrant and reduced argument of x against pi/2 (three-part Cody-Waite split).
    inline void reduceQuadrant (Floats x, Floats& r, Ints& quadrant)
    {
        constexpr float rounder = 12582912.0f; // 1.5 * 2^23: adding it rounds to an integer
        const Floats shifted = x * 0.636619772367581f + rounder;
        Ints bits;
        std::memcpy (&bits, &shifted, sizeof (bits));
        // The low mantissa bits of shifted hold the rounded integer, so the mask gives it modulo
        // 4, for negative x too: -1 becomes 3.
        quadrant = bits & 3;
        const Floats j = shifted - rounder;
        r = ((x - j * 1.5703125f) - j * 4.837512969970703125e-4f) - j * 7.54978995489188216e-8f;
    }

    inline Floats sinePolynomial (Floats r, Floats z)
    {
        return r + r * z * (-1.6666654611e-1f + z * (8.3321608736e-3f + z * -1.9515295891e-4f));
    }

    inline Floats cosinePolynomial (Floats z)
    {
        return 1.0f - 0.5f * z + z * z * (4.166664568298827e-2f + z * (-1.388731625493765e-3f + z * 2.443315711809948e-5f));
    }

    // Odd quadrants swap in the sine polynomial. x = 3 rounds to quadrant 2 with r = -0.1416, so
    // the cosine polynomial's 0.99 is negated.
    inline Floats cosLanes (Floats x)
    {
        Floats r;
        Ints q;
        reduceQuadrant (x, r, q);
        const Floats z = r * r;
        const Floats s = sinePolynomial (r, z);
        const Floats c = cosinePolynomial (z);
        Floats v = (q & 1) != 0 ? s : c;
        const Ints negate = (q == 1) | (q == 2);
        return negate ? -v : v;
    }

    inline void sinCosLanes (Floats x, Floats& sine, Floats& cosine)
    {
        Floats r;
        Ints q;
        reduceQuadrant (x, r, q);
        const Floats z = r * r;
        const Floats s = sinePolynomial (r, z);
        const Floats c = cosinePolynomial (z);
        const Ints odd = (q & 1) != 0;
        const Floats sv = odd ? c : s;
        const Floats cv = odd ? s : c;
        sine = ((q & 2) != 0) ? -sv : sv;
        cosine = ((q == 1) | (q == 2)) ? -cv : cv;
    }

    // Runs a lane function over whole vectors and a zero-padded tail.
    template <typename Body>
    void forEachBlock (int count, Body&& body)
    {
        // A count of 6 gives body (0, 4) and body (4, 2); a count of 0 never calls it.
        int i = 0;
        for (; i + lanes <= count; i += lanes)
            body (i, lanes);
        if (i < count)
            body (i, count - i);
    }

    inline Floats loadPartial (const float* p, int n)
    {
        if (n == lanes)
            return load (p);
        float tmp[lanes] = {};
        std::memcpy (tmp, p, (size_t) n * sizeof (float));
        return load (tmp);
    }

    inline void storePartial (float* p, Floats v, int n)
    {
        if (n == lanes)
        {
            store (p, v);
            return;
        }
        // The padded lanes hold results for values that do not exist, so only the first n are
        // copied out.
        float tmp[lanes];
        store (tmp, v);
        std::memcpy (p, tmp, (size_t) n * sizeof (float));
    }
}

float sanitiseFundamentalBin (float x)
{
    return (x >= 1.0f) ? x : 1.0f; // NaN fails the comparison
}

// Brings v into (-pi, pi], up to rounding: the division by -twoPi makes floor act as a ceiling. v
// = 4 gives shifted = 7.14, floor (-1.14) = -2 and so 4 - 2 pi = -2.28.
float wrapPhase (float v)
{
    const float shifted = v + pi;
    return shifted + twoPi * std::floor (shifted / -twoPi) + pi;
}

// Adds a turn at each fall of more than pi and leaves rises alone, however large: 3, -3, -2
// becomes 3, 3.28, 4.28.
void unwrapForwardPhase (float* phase, int count)
{
    float offset = 0.0f;
    float previous = count > 0 ? phase[0] : 0.0f;

    for (int j = 1; j < count; ++j)
    {
        const float raw = phase[j];
        if (raw < previous - pi)
            offset += twoPi;
        // The next comparison needs the raw value, which the line below overwrites in the array.
        previous = raw;
        phase[j] = raw + offset;
    }
}

BinRange fundamentalBandRange (float x, int frameSize)
{
    x = sanitiseFundamentalBin (x);
    const float limit = (float) frameSize;
    BinRange range;
    // Limited before the cast, since converting a float beyond int's range is undefined. x = 10
    // gives 5 and 15.
    range.first = (int) std::min (limit, std::round (x * 0.5f));
    range.end = (int) std::min (limit, std::round (x * 1.5f));
    return range;
}

int countActiveBands (int maxHarmonics, int frameSize, float minimumBin)
{
    minimumBin = sanitiseFundamentalBin (minimumBin);
    // The lowest fundamental fits the most harmonics: a frame of 1024 and a minimum bin of 100
    // give floor (5.12) = 5.
    const float below = std::floor ((float) (frameSize / 2) / minimumBin);
    return (int) std::min ((float) maxHarmonics, below);
}

// Doubles the smallest size until it spans 2 (band + 1) maximum bins, or stops at frameSize. Band
// 1 with a maximum bin of 10 needs at least 40.
int harmonicBandSize (int band, float maximumBin, int frameSize)
{
    maximumBin = sanitiseFundamentalBin (maximumBin);
    const double extent = (2.0 * band + 2.0) * (double) maximumBin;
    int size = resynthesis::smallestBandSize;

    while (size < frameSize && (double) size < extent)
        size *= 2;

    return std::min (size, frameSize);
}

// Inner edges lie halfway between harmonics. x = 100, 8 active bands and a frame of 1024 give 0,
// 50, 150, 250, 350, 512 and the return value 5, the number of bands. At least one band results,
// so edges needs room for two entries even when activeBands is 0.
int makeHarmonicBandEdges (float x, int activeBands, int frameSize, int* edges)
{
    x = sanitiseFundamentalBin (x);
    const int half = frameSize / 2;
    const float below = std::floor ((float) half / x);
    const int limit = (int) std::min ((float) activeBands, below);

    int count = 0;
    edges[count++] = 0;

    for (int k = 0; k + 1 < limit; ++k)
        edges[count++] = (int) std::round (((float) k + 0.5f) * x);

    edges[count++] = half;
    return count - 1;
}

float computePhaseAndMagnitude (const float* real, const float* imag, float* phase, float* magnitude, int count,
                                int peakCount)
{
    Floats peak {};
    forEachBlock (count, [&] (int i, int n)
    {
        const Floats re = loadPartial (real + i, n);
        const Floats im = loadPartial (imag + i, n);
        storePartial (phase + i, atan2Lanes (im, re), n);
        const Floats m = squareRoot (re * re + im * im);
        storePartial (magnitude + i, m, n);

        // Zero or negative once i has passed peakCount; the loop below then leaves peak as it is.
        const int inPeak = std::min (n, peakCount - i);
        if (inPeak == lanes)
            peak = peak > m ? peak : m;
        else
            for (int l = 0; l < inPeak; ++l)
                peak[l] = std::max (peak[l], m[l]);
    });

    float largest = 0.0f;
    for (int l = 0; l < lanes; ++l)
        largest = std::max (largest, peak[l]);
    return largest;
}

void computeAtan2 (const float* y, const float* x, float* out, int count)
{
    forEachBlock (count, [&] (int i, int n)
    {
        storePartial (out + i, atan2Lanes (loadPartial (y + i, n), loadPartial (x + i, n)), n);
    });
}

void computeCosine (const float* in, float* out, int count)
{
    forEachBlock (count, [&] (int i, int n)
    {
        storePartial (out + i, cosLanes (loadPartial (in + i, n)), n);
    });
}

void computeSineCosine (const float* in, float* sine, float* cosine, int count)
{
    forEachBlock (count, [&] (int i, int n)
    {
        Floats s, c;
        sinCosLanes (loadPartial (in + i, n), s, c);
        storePartial (sine + i, s, n);
        storePartial (cosine + i, c, n);
    });
}

} // namespace kaloret
