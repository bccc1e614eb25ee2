#include "engine/resynthesis/ResynthesisKernels.h"

// Eight-lane vectors pass between inlined helpers; they never cross a call boundary.
#pragma GCC diagnostic ignored "-Wpsabi"

#include "engine/resynthesis/ResynthesisConstants.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>


namespace kaloret
{

namespace
{
    constexpr float pi = 3.14159265358979f;
    constexpr float twoPi = 6.28318530717959f;

    // The kernels are written once over GCC's vector extension and built twice: four lanes
    // (one SSE register) for any x86-64, and eight lanes where the processor has AVX2. The
    // operations are the same lane by lane, so both widths give the same bits. The polynomial
    // forms are the classic single-precision ones, accurate to a few units in the last place.
    typedef float Floats4 __attribute__ ((vector_size (16)));
    typedef int Ints4 __attribute__ ((vector_size (16)));
    typedef float Floats8 __attribute__ ((vector_size (32)));
    typedef int Ints8 __attribute__ ((vector_size (32)));

    template <typename Floats>
    struct LanesOf;
    template <>
    struct LanesOf<Floats4>
    {
        using Ints = Ints4;
    };
    template <>
    struct LanesOf<Floats8>
    {
        using Ints = Ints8;
    };

    #define KALORET_LANE_FUNCTION __attribute__ ((always_inline)) inline

    template <typename Floats>
    constexpr int lanesIn = (int) (sizeof (Floats) / sizeof (float));

    template <typename Floats>
    KALORET_LANE_FUNCTION Floats splat (float v)
    {
        return Floats {} + v;
    }

    template <typename Floats>
    KALORET_LANE_FUNCTION Floats absolute (Floats v)
    {
        typename LanesOf<Floats>::Ints bits;
        std::memcpy (&bits, &v, sizeof (v));
        bits &= 0x7fffffff;
        std::memcpy (&v, &bits, sizeof (v));
        return v;
    }

    KALORET_LANE_FUNCTION Floats4 squareRoot (Floats4 v)
    {
       #if defined(__SSE__)
        return __builtin_ia32_sqrtps (v);
       #else
        for (int l = 0; l < 4; ++l)
            v[l] = std::sqrt (v[l]);
        return v;
       #endif
    }

    // Two SSE halves: the vector helpers carry no target of their own, so they cannot use
    // an AVX instruction directly, and the magnitude is a small part of the kernel.
    KALORET_LANE_FUNCTION Floats8 squareRoot (Floats8 v)
    {
        Floats4 halves[2];
        std::memcpy (halves, &v, sizeof (v));
        halves[0] = squareRoot (halves[0]);
        halves[1] = squareRoot (halves[1]);
        std::memcpy (&v, halves, sizeof (v));
        return v;
    }

    template <typename Floats>
    KALORET_LANE_FUNCTION Floats atan2Lanes (Floats y, Floats x)
    {
        using Ints = typename LanesOf<Floats>::Ints;
        const Floats ax = absolute (x);
        const Floats ay = absolute (y);
        const Ints swapped = ay > ax;
        const Floats num = swapped ? ax : ay;
        Floats den = swapped ? ay : ax;
        const Ints zeroDen = den == 0.0f;
        den = zeroDen ? splat<Floats> (1.0f) : den;
        Floats a = num / den;

        const Ints reduced = a > 0.41421356f;
        a = reduced ? (a - 1.0f) / (a + 1.0f) : a;
        const Floats base = reduced ? splat<Floats> (pi * 0.25f) : splat<Floats> (0.0f);
        const Floats z = a * a;
        Floats r = base + ((((8.05374449538e-2f * z - 1.38776856032e-1f) * z + 1.99777106478e-1f) * z - 3.33329491539e-1f) * z * a + a);

        r = swapped ? pi * 0.5f - r : r;
        r = x < 0.0f ? pi - r : r;
        r = y < 0.0f ? -r : r;
        return r;
    }

    // Quadrant and reduced argument of x against pi/2 (three-part Cody-Waite split).
    template <typename Floats, typename Ints>
    KALORET_LANE_FUNCTION void reduceQuadrant (Floats x, Floats& r, Ints& quadrant)
    {
        constexpr float rounder = 12582912.0f; // 1.5 * 2^23: adding it rounds to an integer
        const Floats shifted = x * 0.636619772367581f + rounder;
        Ints bits;
        std::memcpy (&bits, &shifted, sizeof (bits));
        quadrant = bits & 3;
        const Floats j = shifted - rounder;
        r = ((x - j * 1.5703125f) - j * 4.837512969970703125e-4f) - j * 7.54978995489188216e-8f;
    }

    template <typename Floats>
    KALORET_LANE_FUNCTION Floats sinePolynomial (Floats r, Floats z)
    {
        return r + r * z * (-1.6666654611e-1f + z * (8.3321608736e-3f + z * -1.9515295891e-4f));
    }

    template <typename Floats>
    KALORET_LANE_FUNCTION Floats cosinePolynomial (Floats z)
    {
        return 1.0f - 0.5f * z + z * z * (4.166664568298827e-2f + z * (-1.388731625493765e-3f + z * 2.443315711809948e-5f));
    }

    template <typename Floats>
    KALORET_LANE_FUNCTION void sinCosLanes (Floats x, Floats& sine, Floats& cosine)
    {
        using Ints = typename LanesOf<Floats>::Ints;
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

    // The sine half is dead code here and left out by the compiler.
    template <typename Floats>
    KALORET_LANE_FUNCTION Floats cosLanes (Floats x)
    {
        Floats sine, cosine;
        sinCosLanes (x, sine, cosine);
        return cosine;
    }

    template <typename Floats>
    KALORET_LANE_FUNCTION Floats loadPartial (const float* p, int n)
    {
        float tmp[lanesIn<Floats>] = {};
        std::memcpy (tmp, p, (size_t) n * sizeof (float));
        Floats v;
        std::memcpy (&v, tmp, sizeof (v));
        return v;
    }

    template <typename Floats>
    KALORET_LANE_FUNCTION Floats load (const float* p, int n)
    {
        if (n < lanesIn<Floats>)
            return loadPartial<Floats> (p, n);
        Floats v;
        std::memcpy (&v, p, sizeof (v));
        return v;
    }

    template <typename Floats>
    KALORET_LANE_FUNCTION void store (float* p, Floats v, int n)
    {
        if (n == lanesIn<Floats>)
        {
            std::memcpy (p, &v, sizeof (v));
            return;
        }
        float tmp[lanesIn<Floats>];
        std::memcpy (tmp, &v, sizeof (v));
        std::memcpy (p, tmp, (size_t) n * sizeof (float));
    }

    //==============================================================================
    // The loops run whole vectors and a zero-padded tail (n lanes of the last vector are
    // real). They are plain loops, not lambdas, so they inline into each width's target.
    template <typename Floats>
    KALORET_LANE_FUNCTION float phaseAndMagnitudeLoop (const float* real, const float* imag, float* phase,
                                                       float* magnitude, int count, int peakCount)
    {
        constexpr int lanes = lanesIn<Floats>;
        Floats peak {};
        for (int i = 0; i < count; i += lanes)
        {
            const int n = std::min (lanes, count - i);
            const Floats re = load<Floats> (real + i, n);
            const Floats im = load<Floats> (imag + i, n);
            store (phase + i, atan2Lanes (im, re), n);
            const Floats m = squareRoot (re * re + im * im);
            store (magnitude + i, m, n);

            const int inPeak = std::min (n, peakCount - i);
            if (inPeak == lanes)
                peak = peak > m ? peak : m;
            else
                for (int l = 0; l < inPeak; ++l)
                    peak[l] = std::max (peak[l], m[l]);
        }

        float largest = 0.0f;
        for (int l = 0; l < lanes; ++l)
            largest = std::max (largest, peak[l]);
        return largest;
    }

    template <typename Floats>
    KALORET_LANE_FUNCTION void atan2Loop (const float* y, const float* x, float* out, int count)
    {
        constexpr int lanes = lanesIn<Floats>;
        for (int i = 0; i < count; i += lanes)
        {
            const int n = std::min (lanes, count - i);
            store (out + i, atan2Lanes (load<Floats> (y + i, n), load<Floats> (x + i, n)), n);
        }
    }

    template <typename Floats>
    KALORET_LANE_FUNCTION void cosineLoop (const float* in, float* out, int count)
    {
        constexpr int lanes = lanesIn<Floats>;
        for (int i = 0; i < count; i += lanes)
        {
            const int n = std::min (lanes, count - i);
            store (out + i, cosLanes (load<Floats> (in + i, n)), n);
        }
    }

    template <typename Floats>
    KALORET_LANE_FUNCTION void sineCosineLoop (const float* in, float* sine, float* cosine, int count)
    {
        constexpr int lanes = lanesIn<Floats>;
        for (int i = 0; i < count; i += lanes)
        {
            const int n = std::min (lanes, count - i);
            Floats s, c;
            sinCosLanes (load<Floats> (in + i, n), s, c);
            store (sine + i, s, n);
            store (cosine + i, c, n);
        }
    }

    //==============================================================================
    // Each kernel in both widths.
    float phaseAndMagnitude4 (const float* re, const float* im, float* phase, float* magnitude, int count, int peakCount)
    {
        return phaseAndMagnitudeLoop<Floats4> (re, im, phase, magnitude, count, peakCount);
    }
    void atan2Of4 (const float* y, const float* x, float* out, int count) { atan2Loop<Floats4> (y, x, out, count); }
    void cosine4 (const float* in, float* out, int count) { cosineLoop<Floats4> (in, out, count); }
    void sineCosine4 (const float* in, float* sine, float* cosine, int count)
    {
        sineCosineLoop<Floats4> (in, sine, cosine, count);
    }

   #if defined(__x86_64__) || defined(__i386__)
    #define KALORET_WIDE __attribute__ ((target ("avx2")))
    KALORET_WIDE float phaseAndMagnitude8 (const float* re, const float* im, float* phase, float* magnitude, int count,
                                           int peakCount)
    {
        return phaseAndMagnitudeLoop<Floats8> (re, im, phase, magnitude, count, peakCount);
    }
    KALORET_WIDE void atan2Of8 (const float* y, const float* x, float* out, int count) { atan2Loop<Floats8> (y, x, out, count); }
    KALORET_WIDE void cosine8 (const float* in, float* out, int count) { cosineLoop<Floats8> (in, out, count); }
    KALORET_WIDE void sineCosine8 (const float* in, float* sine, float* cosine, int count)
    {
        sineCosineLoop<Floats8> (in, sine, cosine, count);
    }
    #undef KALORET_WIDE

    const bool wideAvailable = __builtin_cpu_supports ("avx2");
   #else
    const bool wideAvailable = false;
   #endif

    std::atomic<bool> wideInUse { wideAvailable };
}

bool useWideResynthesisKernels (bool wide)
{
    wideInUse.store (wide && wideAvailable, std::memory_order_relaxed);
    return wideInUse.load (std::memory_order_relaxed);
}

float sanitiseFundamentalBin (float x)
{
    return (x >= 1.0f) ? x : 1.0f; // NaN fails the comparison
}

float wrapPhase (float v)
{
    const float shifted = v + pi;
    return shifted + twoPi * std::floor (shifted / -twoPi) + pi;
}

void unwrapForwardPhase (float* phase, int count)
{
    float offset = 0.0f;
    float previous = count > 0 ? phase[0] : 0.0f;

    for (int j = 1; j < count; ++j)
    {
        const float raw = phase[j];
        offset += raw < previous - pi ? twoPi : 0.0f; // a select, not a branch: drops come at random
        previous = raw;
        phase[j] = raw + offset;
    }
}

BinRange fundamentalBandRange (float x, int frameSize)
{
    x = sanitiseFundamentalBin (x);
    const float limit = (float) frameSize;
    BinRange range;
    range.first = (int) std::min (limit, std::round (x * 0.5f));
    range.end = (int) std::min (limit, std::round (x * 1.5f));
    return range;
}

int countActiveBands (int maxHarmonics, int frameSize, float minimumBin)
{
    minimumBin = sanitiseFundamentalBin (minimumBin);
    const float below = std::floor ((float) (frameSize / 2) / minimumBin);
    return (int) std::min ((float) maxHarmonics, below);
}

int harmonicBandSize (int band, float maximumBin, int frameSize)
{
    maximumBin = sanitiseFundamentalBin (maximumBin);
    const double extent = (2.0 * band + 2.0) * (double) maximumBin;
    int size = resynthesis::smallestBandSize;

    while (size < frameSize && (double) size < extent)
        size *= 2;

    return std::min (size, frameSize);
}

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

// Eight lanes where the processor has them, four otherwise.
#if defined(__x86_64__) || defined(__i386__)
 #define KALORET_DISPATCH(wide, narrow) (wideInUse.load (std::memory_order_relaxed) ? wide : narrow)
#else
 #define KALORET_DISPATCH(wide, narrow) narrow
#endif

float computePhaseAndMagnitude (const float* real, const float* imag, float* phase, float* magnitude, int count,
                                int peakCount)
{
    return KALORET_DISPATCH (phaseAndMagnitude8, phaseAndMagnitude4) (real, imag, phase, magnitude, count, peakCount);
}

void computeAtan2 (const float* y, const float* x, float* out, int count)
{
    KALORET_DISPATCH (atan2Of8, atan2Of4) (y, x, out, count);
}

void computeCosine (const float* in, float* out, int count)
{
    KALORET_DISPATCH (cosine8, cosine4) (in, out, count);
}

void computeSineCosine (const float* in, float* sine, float* cosine, int count)
{
    KALORET_DISPATCH (sineCosine8, sineCosine4) (in, sine, cosine, count);
}

#undef KALORET_DISPATCH

} // namespace kaloret
