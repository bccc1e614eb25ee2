#pragma once

// The lanes the resynthesis kernels are written in: GCC vector types of four, eight and
// sixteen floats and lane-by-lane helpers. Every helper is inlined, so it takes the
// instruction set of the kernel it lands in; the kernels are built once per width (four lanes
// twice, for SSE2 and for SSE4.1, whose build takes blends, lane inserts and extracts and
// byte alignments for the same selects and shuffles), and since they do the same operations
// lane by lane (no fused multiply-adds, no reordered sums) every width gives the same bits.
// Only the kernel sources include this.

// Wide vectors pass between inlined helpers; they never cross a call boundary.
#pragma GCC diagnostic ignored "-Wpsabi"

#include "engine/resynthesis/ResynthesisKernels.h"

#include <algorithm>
#include <cstring>
#include <utility>

#if defined(__x86_64__) || defined(__i386__)
 #include <immintrin.h>
#endif


/** Defined where the eight- and sixteen-lane builds exist: x86-64 with GCC (clang builds
    only the fuzzing targets here, and lacks the shuffles with lane numbers from a register),
    and not in the sanitizer builds, which keep to the narrow kernels as they keep to the
    plain builds of the cloned functions. */
#if (defined(__x86_64__) || defined(__i386__)) && ! defined(__clang__) && ! KALORET_SANITIZED_BUILD
 #define KALORET_WIDE_LANES 1
#endif

/** Defined where the four-lane kernels are built a second time for SSE4.1, beside their SSE2
    build: x86, and not in the sanitizer builds, for the same reason as above. */
#if (defined(__x86_64__) || defined(__i386__)) && ! KALORET_SANITIZED_BUILD
 #define KALORET_SSE41_LANES 1
#endif

#define KALORET_LANE_FUNCTION __attribute__ ((always_inline)) inline

namespace kaloret::lanes
{

constexpr float pi = 3.14159265358979f;
constexpr float twoPi = 6.28318530717959f;

typedef float Floats4 __attribute__ ((vector_size (16)));
typedef int Ints4 __attribute__ ((vector_size (16)));
typedef float Floats8 __attribute__ ((vector_size (32)));
typedef int Ints8 __attribute__ ((vector_size (32)));
typedef float Floats16 __attribute__ ((vector_size (64)));
typedef int Ints16 __attribute__ ((vector_size (64)));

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
template <>
struct LanesOf<Floats16>
{
    using Ints = Ints16;
};

template <typename Floats>
using IntsOf = typename LanesOf<Floats>::Ints;

template <typename Floats>
constexpr int lanesIn = (int) (sizeof (Floats) / sizeof (float));

template <typename Floats>
KALORET_LANE_FUNCTION Floats splat (float v)
{
    return Floats {} + v;
}

/** 0, 1, 2, ... in the lanes. */
template <typename Floats>
KALORET_LANE_FUNCTION IntsOf<Floats> laneIndices()
{
    IntsOf<Floats> v;
    for (int l = 0; l < lanesIn<Floats>; ++l)
        v[l] = l;
    return v;
}

template <typename Floats>
KALORET_LANE_FUNCTION Floats absolute (Floats v)
{
    IntsOf<Floats> bits;
    std::memcpy (&bits, &v, sizeof (v));
    bits &= 0x7fffffff;
    std::memcpy (&v, &bits, sizeof (v));
    return v;
}

/** Rounds down as std::floor does. Values of 2^23 and more are whole already and NaN stays
    NaN, so only the others go through the integer conversion. */
template <typename Floats>
KALORET_LANE_FUNCTION Floats roundDown (Floats v)
{
    using Ints = IntsOf<Floats>;
    const Floats truncated = __builtin_convertvector (__builtin_convertvector (v, Ints), Floats);
    const Floats below = truncated > v ? truncated - 1.0f : truncated;
    return absolute (v) < 8388608.0f ? below : v;
}

//==============================================================================
// Square roots need the instruction of their width. The wide ones are not forced inline: a
// helper with a target of its own cannot be forced into the width-neutral loops that call
// it, but once a loop is inlined into its width's kernel the compiler inlines the helper.
KALORET_LANE_FUNCTION Floats4 squareRoot (Floats4 v)
{
   #if defined(__SSE__)
    return __builtin_ia32_sqrtps (v);
   #else
    for (int l = 0; l < 4; ++l)
        v[l] = __builtin_sqrtf (v[l]);
    return v;
   #endif
}

#if KALORET_WIDE_LANES
__attribute__ ((target ("avx2"))) inline Floats8 squareRoot (Floats8 v)
{
    return _mm256_sqrt_ps (v);
}

__attribute__ ((target ("avx512f"))) inline Floats16 squareRoot (Floats16 v)
{
    return _mm512_mask_sqrt_ps (v, (__mmask16) 0xffff, v); // every lane, with no undefined source
}
#endif

//==============================================================================
// The smaller and the larger of two vectors lane by lane, as the instructions give them:
// b where a is not below (or above) it, so a NaN in either gives b. Four lanes take them
// from SSE instead of the three-instruction selects of SSE2.
KALORET_LANE_FUNCTION Floats4 smaller (Floats4 a, Floats4 b)
{
   #if defined(__SSE__)
    return __builtin_ia32_minps (a, b);
   #else
    return a < b ? a : b;
   #endif
}

KALORET_LANE_FUNCTION Floats4 larger (Floats4 a, Floats4 b)
{
   #if defined(__SSE__)
    return __builtin_ia32_maxps (a, b);
   #else
    return a > b ? a : b;
   #endif
}

#if KALORET_WIDE_LANES
__attribute__ ((target ("avx2"))) inline Floats8 smaller (Floats8 a, Floats8 b)
{
    return _mm256_min_ps (a, b);
}

__attribute__ ((target ("avx2"))) inline Floats8 larger (Floats8 a, Floats8 b)
{
    return _mm256_max_ps (a, b);
}

__attribute__ ((target ("avx512f"))) inline Floats16 smaller (Floats16 a, Floats16 b)
{
    return _mm512_min_ps (a, b);
}

__attribute__ ((target ("avx512f"))) inline Floats16 larger (Floats16 a, Floats16 b)
{
    return _mm512_max_ps (a, b);
}
#endif

//==============================================================================
// Multiply-adds for the kernels that may fuse them: fused at eight and sixteen lanes alike
// (so those two widths still agree bit for bit), two roundings at four lanes.
KALORET_LANE_FUNCTION Floats4 mulAdd (Floats4 a, Floats4 b, Floats4 c)
{
    return a * b + c;
}

KALORET_LANE_FUNCTION Floats4 negMulAdd (Floats4 a, Floats4 b, Floats4 c)
{
    return c - a * b;
}

#if KALORET_WIDE_LANES
__attribute__ ((target ("avx2,fma"))) inline Floats8 mulAdd (Floats8 a, Floats8 b, Floats8 c)
{
    return _mm256_fmadd_ps (a, b, c);
}

__attribute__ ((target ("avx2,fma"))) inline Floats8 negMulAdd (Floats8 a, Floats8 b, Floats8 c)
{
    return _mm256_fnmadd_ps (a, b, c);
}

__attribute__ ((target ("avx512f"))) inline Floats16 mulAdd (Floats16 a, Floats16 b, Floats16 c)
{
    return _mm512_fmadd_ps (a, b, c);
}

__attribute__ ((target ("avx512f"))) inline Floats16 negMulAdd (Floats16 a, Floats16 b, Floats16 c)
{
    return _mm512_fnmadd_ps (a, b, c);
}
#endif

//==============================================================================
// Lane shuffles with constant lane numbers: lane l of the result takes lane order(l) of the
// pair (a, b), lanes of b counting from the lane count on.
template <typename Vector, typename Order, int... l>
KALORET_LANE_FUNCTION Vector shuffleLanes (Vector a, Vector b, Order order, std::integer_sequence<int, l...>)
{
   #if defined(__clang__)
    return __builtin_shufflevector (a, b, Order::lane (l)...);
   #else
    using Ints = decltype (a == a);
    return __builtin_shuffle (a, b, Ints { Order::lane (l)... });
   #endif
}

template <int lanes>
struct ShiftDownOrder
{
    // Lane 0 takes the last lane of a, lane l > 0 lane l - 1 of b.
    static constexpr int lane (int l) { return l == 0 ? lanes - 1 : lanes + l - 1; }
};

/** Lane l gets v[l - 1]; lane 0 gets the last lane of before. */
template <typename Floats>
KALORET_LANE_FUNCTION Floats shiftInOne (Floats v, Floats before)
{
    constexpr int n = lanesIn<Floats>;
    return shuffleLanes (before, v, ShiftDownOrder<n> {}, std::make_integer_sequence<int, n> {});
}

//==============================================================================
// Bit l set where lane l of a comparison's result is true.
KALORET_LANE_FUNCTION int laneBits (Ints4 v)
{
   #if defined(__SSE__)
    return _mm_movemask_ps ((__m128) v);
   #else
    int bits = 0;
    for (int l = 0; l < 4; ++l)
        bits |= v[l] != 0 ? 1 << l : 0;
    return bits;
   #endif
}

#if KALORET_WIDE_LANES
__attribute__ ((target ("avx2"))) inline int laneBits (Ints8 v)
{
    return _mm256_movemask_ps ((__m256) v);
}

__attribute__ ((target ("avx512f"))) inline int laneBits (Ints16 v)
{
    return (int) _mm512_test_epi32_mask ((__m512i) v, (__m512i) v);
}
#endif

/** table[index[l]] in lane l, for indices from 0 to the lane count. */
template <typename Floats>
KALORET_LANE_FUNCTION Floats lookUpWindow (const float* table, IntsOf<Floats> index)
{
   #if defined(__clang__)
    Floats v;
    for (int l = 0; l < lanesIn<Floats>; ++l)
        v[l] = table[index[l]];
    return v;
   #else
    Floats low, high;
    std::memcpy (&low, table, sizeof (low));
    std::memcpy (&high, table + lanesIn<Floats>, sizeof (high));
    return __builtin_shuffle (low, high, index);
   #endif
}

//==============================================================================
// The wide widths move a part of a vector with masked loads and stores: through a copy on
// the stack, the wide load would wait for the narrow stores before it (no forwarding).
#if KALORET_WIDE_LANES
__attribute__ ((target ("avx2"))) inline Floats8 maskedLoad (const float* p, int n, Floats8)
{
    const Ints8 mask = laneIndices<Floats8>() < n;
    return _mm256_maskload_ps (p, (__m256i) mask);
}

__attribute__ ((target ("avx2"))) inline void maskedStore (float* p, Floats8 v, int n)
{
    const Ints8 mask = laneIndices<Floats8>() < n;
    _mm256_maskstore_ps (p, (__m256i) mask, v);
}

__attribute__ ((target ("avx512f"))) inline Floats16 maskedLoad (const float* p, int n, Floats16)
{
    return _mm512_maskz_loadu_ps ((__mmask16) ((1u << n) - 1u), p);
}

__attribute__ ((target ("avx512f"))) inline void maskedStore (float* p, Floats16 v, int n)
{
    _mm512_mask_storeu_ps (p, (__mmask16) ((1u << n) - 1u), v);
}
#endif

template <typename Floats>
KALORET_LANE_FUNCTION Floats loadPartial (const float* p, int n)
{
   #if KALORET_WIDE_LANES
    if constexpr (lanesIn<Floats> > 4)
        return maskedLoad (p, n, Floats {});
   #endif
    float tmp[lanesIn<Floats>] = {};
    std::memcpy (tmp, p, (size_t) n * sizeof (float));
    Floats v;
    std::memcpy (&v, tmp, sizeof (v));
    return v;
}

/** n lanes from p (the rest zero). */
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
KALORET_LANE_FUNCTION Floats load (const float* p)
{
    Floats v;
    std::memcpy (&v, p, sizeof (v));
    return v;
}

/** The first n lanes to p. */
template <typename Floats>
KALORET_LANE_FUNCTION void store (float* p, Floats v, int n)
{
    if (n == lanesIn<Floats>)
    {
        std::memcpy (p, &v, sizeof (v));
        return;
    }
   #if KALORET_WIDE_LANES
    if constexpr (lanesIn<Floats> > 4)
    {
        maskedStore (p, v, n);
        return;
    }
   #endif
    float tmp[lanesIn<Floats>];
    std::memcpy (tmp, &v, sizeof (v));
    std::memcpy (p, tmp, (size_t) n * sizeof (float));
}

//==============================================================================
// The polynomial forms are the classic single-precision ones, accurate to a few units in
// the last place.
template <typename Floats>
KALORET_LANE_FUNCTION Floats atan2Lanes (Floats y, Floats x)
{
    using Ints = IntsOf<Floats>;
    const Floats ax = absolute (x);
    const Floats ay = absolute (y);
    const Ints swapped = ay > ax;
    const Floats num = smaller (ax, ay); // swapped ? ax : ay
    const Floats den = larger (ay, ax);  // swapped ? ay : ax
    // Above tan(pi/8) the argument is moved down by pi/4, (num - den) / (num + den), in the
    // same single division.
    const Ints reduced = num > den * 0.41421356f;
    // den or num where reduced, +0 elsewhere: subtracting or adding +0 keeps num and den
    // (both at least +0), so this is the select without one.
    Ints denBits, numBits;
    std::memcpy (&denBits, &den, sizeof (denBits));
    std::memcpy (&numBits, &num, sizeof (numBits));
    denBits &= reduced;
    numBits &= reduced;
    Floats denWhereReduced, numWhereReduced;
    std::memcpy (&denWhereReduced, &denBits, sizeof (denBits));
    std::memcpy (&numWhereReduced, &numBits, sizeof (numBits));
    const Floats top = num - denWhereReduced;    // reduced ? num - den : num
    const Floats bottom = den + numWhereReduced; // reduced ? num + den : den
    const Floats a = top / (bottom == 0.0f ? splat<Floats> (1.0f) : bottom);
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
    using Ints = IntsOf<Floats>;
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
    cosine = (((q + 1) & 2) != 0) ? -cv : cv; // quadrants 1 and 2
}

/** The cosine alone: x reduced against pi (the same three-part split, doubled), one even
    polynomial over [-pi/2, pi/2] and the sign of the half turn, about two thirds of the work
    of sinCosLanes. Accurate to 1.5e-7 over a turn. */
template <typename Floats>
KALORET_LANE_FUNCTION Floats cosLanes (Floats x)
{
    using Ints = IntsOf<Floats>;
    constexpr float rounder = 12582912.0f; // 1.5 * 2^23: adding it rounds to an integer
    const Floats shifted = x * 0.318309886183791f + rounder;
    Ints halfTurns;
    std::memcpy (&halfTurns, &shifted, sizeof (halfTurns));
    const Floats j = shifted - rounder;
    const Floats r = ((x - j * 3.140625f) - j * 9.67502593994140625e-4f) - j * 1.509957990978376432e-7f;
    const Floats z = r * r;
    Floats c = ((((-2.6050656743e-7f * z + 2.4760109227e-5f) * z - 1.3888360700e-3f) * z + 4.1666634381e-2f) * z
                - 0.5f)
                   * z
               + 1.0f;
    Ints bits;
    std::memcpy (&bits, &c, sizeof (bits));
    bits ^= halfTurns << 31; // odd half turns flip the sign
    std::memcpy (&c, &bits, sizeof (c));
    return c;
}

/** v reduced into (-pi, pi] as (v + pi) + 2 pi floor((v + pi) / -2 pi) + pi. */
template <typename Floats>
KALORET_LANE_FUNCTION Floats wrapPhaseLanes (Floats v)
{
    const Floats shifted = v + pi;
    return shifted + twoPi * roundDown (shifted / -twoPi) + pi;
}

} // namespace kaloret::lanes
