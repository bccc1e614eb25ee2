#include "engine/dsp/PackedRealFFT.h"

#include "engine/dsp/FFTPlanPair.h"
#include "engine/dsp/FFTPlannerLock.h"
#include "engine/dsp/TargetClones.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

namespace kaloret
{

namespace
{
    int sanitisedSize (int size)
    {
        return std::max (2, size + (size & 1));
    }

    constexpr int block = 8;
    using Lanes = float __attribute__ ((vector_size (block * sizeof (float))));

    // By reference: a vector passed by value would take another calling convention in
    // each build.
    void load (Lanes& v, const float* x) noexcept
    {
        std::memcpy (&v, x, sizeof (v));
    }

    void store (float* x, const Lanes& v) noexcept
    {
        std::memcpy (x, &v, sizeof (v));
    }

    /** Bins k .. k + 7 and n - k .. n - k - 7 of the interleaved x, as lanes of their real
        and imaginary parts, the second run in falling order. */
    __attribute__ ((always_inline)) inline void loadBinPairs (const float* x, int k, int n, Lanes& ar, Lanes& ai,
                                                              Lanes& br, Lanes& bi) noexcept
    {
        Lanes a0, a1, b0, b1;
        load (a0, x + 2 * k);
        load (a1, x + 2 * k + block);
        load (b0, x + 2 * (n - k - block + 1));
        load (b1, x + 2 * (n - k - block / 2 + 1));
        ar = __builtin_shufflevector (a0, a1, 0, 2, 4, 6, 8, 10, 12, 14);
        ai = __builtin_shufflevector (a0, a1, 1, 3, 5, 7, 9, 11, 13, 15);
        br = __builtin_shufflevector (b0, b1, 14, 12, 10, 8, 6, 4, 2, 0);
        bi = __builtin_shufflevector (b0, b1, 15, 13, 11, 9, 7, 5, 3, 1);
    }

    /** The way back of loadBinPairs: bins k .. k + 7 from lowRe and lowIm, bins n - k ..
        n - k - 7 from highRe and highIm, interleaved into x. */
    __attribute__ ((always_inline)) inline void storeBinPairs (float* x, int k, int n, const Lanes& lowRe, const Lanes& lowIm,
                                                               const Lanes& highRe, const Lanes& highIm) noexcept
    {
        store (x + 2 * k, __builtin_shufflevector (lowRe, lowIm, 0, 8, 1, 9, 2, 10, 3, 11));
        store (x + 2 * k + block, __builtin_shufflevector (lowRe, lowIm, 4, 12, 5, 13, 6, 14, 7, 15));
        store (x + 2 * (n - k - block + 1), __builtin_shufflevector (highRe, highIm, 7, 15, 6, 14, 5, 13, 4, 12));
        store (x + 2 * (n - k - block / 2 + 1), __builtin_shufflevector (highRe, highIm, 3, 11, 2, 10, 1, 9, 0, 8));
    }

    /** Bins k and n - k of the real spectrum from a = z[k] and b = z[n - k] of the half-size
        transform, (c, s) the turn of bin k (see untangle); for lanes or single floats. */
    template <typename T>
    __attribute__ ((always_inline)) inline void untangleBinPair (T ar, T ai, T br, T bi, T c, T s, T& lowRe, T& lowIm,
                                                                 T& highRe, T& highIm) noexcept
    {
        const auto sum = ai + bi, difference = br - ar;
        const auto t1 = c * sum + s * difference, t2 = c * difference - s * sum;
        const auto p = ar + br, m = ai - bi;
        lowRe = 0.5f * (p + t1);
        lowIm = 0.5f * (m + t2);
        highRe = 0.5f * (p - t1);
        highIm = 0.5f * (t2 - m);
    }

    // With z = the half-size transform of x[2n] + i x[2n + 1], a = z[k], b = z[n - k] and
    // (c, s) = (cos, sin) of 2 pi k / size, bins k and n - k of the real spectrum are
    // ((ar + br) + t1, (ai - bi) + t2) / 2 and ((ar + br) - t1, t2 - (ai - bi)) / 2, with
    // t1 = c (ai + bi) + s (br - ar), t2 = c (br - ar) - s (ai + bi): bin n - k's angle has
    // the cosine -c and the sine s. Eight pairs of bins at a time, bins k .. k + 7 against
    // n - k .. n - k - 7, then one pair at a time up to the middle.
    KALORET_VECTOR_CLONES
    void untangle (const float* __restrict z, const float* __restrict cosines, const float* __restrict sines,
                   float* __restrict spectrum, int n)
    {
        spectrum[0] = z[0] + z[1];
        spectrum[1] = 0.0f;
        spectrum[2 * n] = z[0] - z[1];
        spectrum[2 * n + 1] = 0.0f;

        int k = 1;

        for (; 2 * k + 2 * block - 2 < n; k += block)
        {
            Lanes ar, ai, br, bi, c, s;
            loadBinPairs (z, k, n, ar, ai, br, bi);
            load (c, cosines + k);
            load (s, sines + k);
            Lanes lowRe, lowIm, highRe, highIm;
            untangleBinPair (ar, ai, br, bi, c, s, lowRe, lowIm, highRe, highIm);
            storeBinPairs (spectrum, k, n, lowRe, lowIm, highRe, highIm);
        }

        for (; k <= n / 2; ++k)
        {
            const auto ar = z[2 * k], ai = z[2 * k + 1];
            const auto br = z[2 * (n - k)], bi = z[2 * (n - k) + 1];
            float lowRe, lowIm, highRe, highIm;
            untangleBinPair (ar, ai, br, bi, cosines[k], sines[k], lowRe, lowIm, highRe, highIm);

            // In the middle both are the same bin: bin k's values are written last.
            spectrum[2 * (n - k)] = highRe;
            spectrum[2 * (n - k) + 1] = highIm;
            spectrum[2 * k] = lowRe;
            spectrum[2 * k + 1] = lowIm;
        }
    }

    // The way back: with a = X[k], b = X[n - k], z[k] = a + conj (b) + i (a - conj (b)) e^(2 pi i k / size),
    // that is ((ar + br) - u, (ai - bi) + v) and z[n - k] = ((ar + br) + u, v - (ai - bi)),
    // u = s (ar - br) + c (ai + bi), v = c (ar - br) - s (ai + bi). The same blocks.
    KALORET_VECTOR_CLONES
    void tangle (const float* __restrict spectrum, const float* __restrict cosines, const float* __restrict sines,
                 float* __restrict z, int n)
    {
        z[0] = spectrum[0] + spectrum[2 * n];
        z[1] = spectrum[0] - spectrum[2 * n];

        int k = 1;

        for (; 2 * k + 2 * block - 2 < n; k += block)
        {
            Lanes ar, ai, br, bi, c, s;
            loadBinPairs (spectrum, k, n, ar, ai, br, bi);
            load (c, cosines + k);
            load (s, sines + k);
            const auto sum = ai + bi, difference = ar - br;
            const auto u = difference * s + sum * c, v = difference * c - sum * s;
            const auto p = ar + br, m = ai - bi;
            const auto lowRe = p - u, lowIm = m + v, highRe = p + u, highIm = v - m;
            storeBinPairs (z, k, n, lowRe, lowIm, highRe, highIm);
        }

        for (; k <= n / 2; ++k)
        {
            const auto ar = spectrum[2 * k], ai = spectrum[2 * k + 1];
            const auto br = spectrum[2 * (n - k)], bi = spectrum[2 * (n - k) + 1];
            const auto c = cosines[k], s = sines[k];
            const auto sum = ai + bi, difference = ar - br;
            const auto u = difference * s + sum * c, v = difference * c - sum * s;
            const auto p = ar + br, m = ai - bi;
            z[2 * (n - k)] = p + u;
            z[2 * (n - k) + 1] = v - m;
            z[2 * k] = p - u;
            z[2 * k + 1] = m + v;
        }
    }

    // The untangled bins' powers tangled again in one pass, in place: with P[k] and P[n - k]
    // real, z[k] = (p - u, v) and z[n - k] = (p + u, v), p = P[k] + P[n - k], u = s (P[k] - P[n - k])
    // and v = c (P[k] - P[n - k]): the values untangle, squaring and tangle give one by one.
    KALORET_VECTOR_CLONES
    void tangleThePower (float* __restrict z, const float* __restrict cosines, const float* __restrict sines, int n)
    {
        const auto first = z[0] + z[1], last = z[0] - z[1];
        const auto firstPower = first * first, lastPower = last * last;
        z[0] = firstPower + lastPower;
        z[1] = firstPower - lastPower;

        int k = 1;

        for (; 2 * k + 2 * block - 2 < n; k += block)
        {
            Lanes ar, ai, br, bi, c, s;
            loadBinPairs (z, k, n, ar, ai, br, bi);
            load (c, cosines + k);
            load (s, sines + k);
            Lanes lowRe, lowIm, highRe, highIm;
            untangleBinPair (ar, ai, br, bi, c, s, lowRe, lowIm, highRe, highIm);
            const auto low = lowRe * lowRe + lowIm * lowIm, high = highRe * highRe + highIm * highIm;
            const auto powers = low + high, d = low - high;
            const auto u = d * s, v = d * c;
            const auto lowOut = powers - u, highOut = powers + u;
            storeBinPairs (z, k, n, lowOut, v, highOut, v);
        }

        for (; k <= n / 2; ++k)
        {
            const auto ar = z[2 * k], ai = z[2 * k + 1];
            const auto br = z[2 * (n - k)], bi = z[2 * (n - k) + 1];
            const auto c = cosines[k], s = sines[k];
            float lowRe, lowIm, highRe, highIm;
            untangleBinPair (ar, ai, br, bi, c, s, lowRe, lowIm, highRe, highIm);
            const auto low = lowRe * lowRe + lowIm * lowIm;

            // In the middle both are the same bin, whose value is bin k's.
            const auto high = k == n - k ? low : highRe * highRe + highIm * highIm;
            const auto powers = low + high, d = low - high;
            const auto u = d * s, v = d * c;
            z[2 * (n - k)] = powers + u;
            z[2 * (n - k) + 1] = v;
            z[2 * k] = powers - u;
            z[2 * k + 1] = v;
        }
    }
}

//==============================================================================
// The complex plans of half the size, made on SIMD-aligned arrays (every object's buffers
// have that alignment), out of place as the objects run them.
std::vector<FFTWisdom::PlanMaker> PackedRealFFT::getPlanMakers (int sizeToUse)
{
    const auto n = sanitisedSize (sizeToUse) / 2;

    auto makerFor = [n] (int sign, unsigned extraFlags)
    {
        return [n, sign, extraFlags] (unsigned flags)
        {
            auto* a = fftwf_alloc_complex ((size_t) n);
            auto* b = fftwf_alloc_complex ((size_t) n);
            auto* plan = sign == FFTW_FORWARD ? fftwf_plan_dft_1d (n, a, b, FFTW_FORWARD, flags | extraFlags)
                                              : fftwf_plan_dft_1d (n, b, a, FFTW_BACKWARD, flags | extraFlags);
            fftwf_free (a);
            fftwf_free (b);
            return plan;
        };
    };

    return { makerFor (FFTW_FORWARD, 0), makerFor (FFTW_BACKWARD, FFTW_DESTROY_INPUT) };
}

std::unique_ptr<FFTPlanPair> PackedRealFFT::makePlans (int size)
{
    const auto makers = getPlanMakers (size);
    return std::make_unique<FFTPlanPair> (FFTWisdom::makePlan (makers[0]), FFTWisdom::makePlan (makers[1]));
}

std::vector<int> PackedRealFFT::getCachedSizes()
{
    const std::lock_guard<std::mutex> lock (getFFTPlannerLock());
    std::vector<int> sizes;

    for (const auto& entry : getPlanCache())
        sizes.push_back (entry.first);

    return sizes;
}

FFTPlanCache& PackedRealFFT::getPlanCache()
{
    static FFTPlanCache cache;
    return cache;
}

//==============================================================================
PackedRealFFT::PackedRealFFT (int sizeToUse)
    : size (sanitisedSize (sizeToUse))
{
    plans = &getCachedPlans (getPlanCache(), size, makePlans);

    const auto n = size / 2;
    realBuffer = fftwf_alloc_real ((size_t) size);
    spectrumBuffer = reinterpret_cast<float*> (fftwf_alloc_complex ((size_t) getNumBins()));
    packedBuffer = reinterpret_cast<float*> (fftwf_alloc_complex ((size_t) n));
    correlationBuffer = fftwf_alloc_real ((size_t) size);
    turns = fftwf_alloc_real (2 * (size_t) n);
    std::fill (realBuffer, realBuffer + size, 0.0f);
    std::fill (spectrumBuffer, spectrumBuffer + 2 * getNumBins(), 0.0f);
    std::fill (packedBuffer, packedBuffer + 2 * n, 0.0f);
    std::fill (correlationBuffer, correlationBuffer + size, 0.0f);

    for (int k = 0; k < n; ++k)
    {
        const auto angle = 2.0 * 3.14159265358979323846 * (double) k / (double) size;
        turns[k] = (float) std::cos (angle);
        turns[n + k] = (float) std::sin (angle);
    }
}

PackedRealFFT::~PackedRealFFT()
{
    fftwf_free (realBuffer);
    fftwf_free (spectrumBuffer);
    fftwf_free (packedBuffer);
    fftwf_free (correlationBuffer);
    fftwf_free (turns);
}

void PackedRealFFT::forward() const
{
    fftwf_execute_dft (plans->forward, reinterpret_cast<fftwf_complex*> (realBuffer),
                       reinterpret_cast<fftwf_complex*> (packedBuffer));
    untangle (packedBuffer, turns, turns + size / 2, spectrumBuffer, size / 2);
}

void PackedRealFFT::autocorrelate() const
{
    fftwf_execute_dft (plans->forward, reinterpret_cast<fftwf_complex*> (realBuffer),
                       reinterpret_cast<fftwf_complex*> (packedBuffer));
    tangleThePower (packedBuffer, turns, turns + size / 2, size / 2);
    fftwf_execute_dft (plans->backward, reinterpret_cast<fftwf_complex*> (packedBuffer),
                       reinterpret_cast<fftwf_complex*> (correlationBuffer));
}

void PackedRealFFT::inverse() const
{
    tangle (spectrumBuffer, turns, turns + size / 2, packedBuffer, size / 2);
    fftwf_execute_dft (plans->backward, reinterpret_cast<fftwf_complex*> (packedBuffer),
                       reinterpret_cast<fftwf_complex*> (realBuffer));
}

} // namespace kaloret
