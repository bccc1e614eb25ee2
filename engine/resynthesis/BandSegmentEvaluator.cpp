#include "engine/resynthesis/BandSegmentEvaluator.h"

#include "engine/resynthesis/ResynthesisConstants.h"
#include "engine/resynthesis/ResynthesisKernels.h"
#include "engine/resynthesis/ResynthesisLanes.h"
#include "engine/dsp/Windows.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
 #include <immintrin.h>
#endif


namespace kaloret
{

namespace
{
    // Horner's scheme in z = e^(2 pi i n / g): sum_m c[m] z^m for every kept sample n, a
    // vector of samples at a time, so the work is a few multiply-adds per bin and sample.
    template <typename Floats>
    __attribute__ ((always_inline)) inline void hornerLanes (const float* zr, const float* zi, const float* coefficientsReal,
                             const float* coefficientsImag, int count, int length, float* real, float* imag)
    {
        constexpr int lanes = (int) (sizeof (Floats) / sizeof (float));
        const float lastReal = coefficientsReal[count - 1];
        const float lastImag = coefficientsImag[count - 1];
        int t = 0;

        // Four independent vectors per pass keep the multiply-add chains busy.
        for (; t + 4 * lanes <= length; t += 4 * lanes)
        {
            Floats zR0, zR1, zR2, zR3, zI0, zI1, zI2, zI3;
            std::memcpy (&zR0, zr + t, sizeof (Floats));
            std::memcpy (&zR1, zr + t + lanes, sizeof (Floats));
            std::memcpy (&zR2, zr + t + 2 * lanes, sizeof (Floats));
            std::memcpy (&zR3, zr + t + 3 * lanes, sizeof (Floats));
            std::memcpy (&zI0, zi + t, sizeof (Floats));
            std::memcpy (&zI1, zi + t + lanes, sizeof (Floats));
            std::memcpy (&zI2, zi + t + 2 * lanes, sizeof (Floats));
            std::memcpy (&zI3, zi + t + 3 * lanes, sizeof (Floats));
            Floats aR0 = Floats {} + lastReal, aR1 = aR0, aR2 = aR0, aR3 = aR0;
            Floats aI0 = Floats {} + lastImag, aI1 = aI0, aI2 = aI0, aI3 = aI0;

            for (int m = count - 2; m >= 0; --m)
            {
                const float cr = coefficientsReal[m];
                const float ci = coefficientsImag[m];
                const Floats r0 = aR0 * zR0 - aI0 * zI0 + cr;
                const Floats r1 = aR1 * zR1 - aI1 * zI1 + cr;
                const Floats r2 = aR2 * zR2 - aI2 * zI2 + cr;
                const Floats r3 = aR3 * zR3 - aI3 * zI3 + cr;
                aI0 = aR0 * zI0 + aI0 * zR0 + ci;
                aI1 = aR1 * zI1 + aI1 * zR1 + ci;
                aI2 = aR2 * zI2 + aI2 * zR2 + ci;
                aI3 = aR3 * zI3 + aI3 * zR3 + ci;
                aR0 = r0;
                aR1 = r1;
                aR2 = r2;
                aR3 = r3;
            }

            std::memcpy (real + t, &aR0, sizeof (Floats));
            std::memcpy (real + t + lanes, &aR1, sizeof (Floats));
            std::memcpy (real + t + 2 * lanes, &aR2, sizeof (Floats));
            std::memcpy (real + t + 3 * lanes, &aR3, sizeof (Floats));
            std::memcpy (imag + t, &aI0, sizeof (Floats));
            std::memcpy (imag + t + lanes, &aI1, sizeof (Floats));
            std::memcpy (imag + t + 2 * lanes, &aI2, sizeof (Floats));
            std::memcpy (imag + t + 3 * lanes, &aI3, sizeof (Floats));
        }

        for (; t < length; ++t)
        {
            float aR = lastReal, aI = lastImag;
            for (int m = count - 2; m >= 0; --m)
            {
                const float r = aR * zr[t] - aI * zi[t] + coefficientsReal[m];
                aI = aR * zi[t] + aI * zr[t] + coefficientsImag[m];
                aR = r;
            }
            real[t] = aR;
            imag[t] = aI;
        }
    }

    typedef float FourFloats __attribute__ ((vector_size (16)));

    void hornerBaseline (const float* zr, const float* zi, const float* cr, const float* ci, int count, int length,
                         float* real, float* imag)
    {
        hornerLanes<FourFloats> (zr, zi, cr, ci, count, length, real, imag);
    }

   #if defined(__x86_64__) || defined(__i386__)
    // Most of a hop's analysis is this sum; where the processor has AVX2 and FMA it runs
    // eight samples per vector with fused multiply-adds.
    __attribute__ ((target ("avx2,fma"))) void hornerWide (const float* zr, const float* zi, const float* cr,
                                                           const float* ci, int count, int length, float* real,
                                                           float* imag)
    {
        constexpr int lanes = 8;
        int t = 0;

        // Four chains of eight samples hide the latency of the dependent multiply-adds.
        for (; t + 4 * lanes <= length; t += 4 * lanes)
        {
            __m256 zR[4], zI[4], aR[4], aI[4];
            for (int v = 0; v < 4; ++v)
            {
                zR[v] = _mm256_loadu_ps (zr + t + v * lanes);
                zI[v] = _mm256_loadu_ps (zi + t + v * lanes);
                aR[v] = _mm256_set1_ps (cr[count - 1]);
                aI[v] = _mm256_set1_ps (ci[count - 1]);
            }

            for (int m = count - 2; m >= 0; --m)
            {
                const __m256 cR = _mm256_set1_ps (cr[m]);
                const __m256 cI = _mm256_set1_ps (ci[m]);
                #pragma GCC unroll 4
                for (int v = 0; v < 4; ++v)
                {
                    const __m256 r = _mm256_fmadd_ps (aR[v], zR[v], _mm256_fnmadd_ps (aI[v], zI[v], cR));
                    aI[v] = _mm256_fmadd_ps (aR[v], zI[v], _mm256_fmadd_ps (aI[v], zR[v], cI));
                    aR[v] = r;
                }
            }

            for (int v = 0; v < 4; ++v)
            {
                _mm256_storeu_ps (real + t + v * lanes, aR[v]);
                _mm256_storeu_ps (imag + t + v * lanes, aI[v]);
            }
        }

        if (t < length)
            hornerLanes<FourFloats> (zr + t, zi + t, cr, ci, count, length - t, real + t, imag + t);
    }

    const bool fusedMultiplyAdd = __builtin_cpu_supports ("avx2") && __builtin_cpu_supports ("fma");

   #endif

    // Node steps go up to 2^5 samples (the weight table's row); the fastest envelope bin turns
    // at most 1/64 of a turn per step.
    constexpr int maxNodeShift = 5;
    constexpr long long maxNodeTurnsPerStep = 64;

    void hornerSegment (const float* zr, const float* zi, const float* cr, const float* ci, int count, int length,
                        float* real, float* imag)
    {
       #if defined(__x86_64__) || defined(__i386__)
        if (fusedMultiplyAdd && getResynthesisKernelWidth() >= 8)
        {
            hornerWide (zr, zi, cr, ci, count, length, real, imag);
            return;
        }
       #endif
        hornerBaseline (zr, zi, cr, ci, count, length, real, imag);
    }
}

BandSegmentEvaluator::BandSegmentEvaluator (int size, int hopSize, int frameSize)
    : transformSize (size),
      halfLength (std::max (1, (int) ((long long) hopSize * size / frameSize))),
      segmentStart (size / 2 - halfLength)
{
    const int length = 2 * halfLength;
    std::vector<float> shortHann ((size_t) length), longHann ((size_t) size);
    fillHannWindow (length, shortHann.data());
    fillHannWindow (size, longHann.data());

    window.resize ((size_t) length);
    for (int i = 0; i < length; ++i)
    {
        const float analysis = longHann[(size_t) (segmentStart + i)];
        window[(size_t) i] = analysis > 0.0f ? shortHann[(size_t) i] / analysis : 0.0f;
    }

    const double twoPi = 6.283185307179586;
    stepReal.resize ((size_t) length);
    stepImag.resize ((size_t) length);
    for (int t = 0; t < length; ++t)
    {
        const double angle = twoPi * (double) (segmentStart + t) / (double) size;
        stepReal[(size_t) t] = (float) std::cos (angle);
        stepImag[(size_t) t] = (float) std::sin (angle);
    }

    // Node steps of 2 to 32 samples where the segment is whole vectors of them. Node j sits
    // at sample (j - 2) s, so the six nodes about step j are j .. j + 5.
    constexpr int vector = 16, row = resynthesis::envelopeWeightRow, taps = resynthesis::envelopeNodes;
    size_t envelopeLength = 0;
    for (int shift = 1; shift <= maxNodeShift; ++shift)
    {
        auto& tables = nodeTables.emplace_back();
        const int step = 1 << shift;
        if (length % vector != 0 || length % step != 0 || length / step < 2)
            continue;

        tables.nodeCount = (length / step + taps - 1 + vector - 1) / vector * vector;
        tables.nodeReal.resize ((size_t) tables.nodeCount);
        tables.nodeImag.resize ((size_t) tables.nodeCount);
        for (int j = 0; j < tables.nodeCount; ++j)
        {
            const double angle = twoPi * (double) (segmentStart + (j - 2) * step) / (double) size;
            tables.nodeReal[(size_t) j] = (float) std::cos (angle);
            tables.nodeImag[(size_t) j] = (float) std::sin (angle);
        }

        // Lagrange weights of the nodes at -2 .. 3 for the place x = r / s between 0 and 1.
        tables.weights.resize ((size_t) (taps * row));
        for (int e = 0; e < row; ++e)
        {
            const double x = (double) (e % step) / (double) step;
            for (int k = 0; k < taps; ++k)
            {
                double weight = 1.0;
                for (int m = 0; m < taps; ++m)
                    if (m != k)
                        weight *= (x - (double) (m - 2)) / (double) (k - m);
                tables.weights[(size_t) (k * row + e)] = (float) weight;
            }
        }
        envelopeLength = std::max (envelopeLength, (size_t) (tables.nodeCount + 2 * vector));
    }
    envelopeReal.assign (envelopeLength, 0.0f);
    envelopeImag.assign (envelopeLength, 0.0f);

    rootReal.resize ((size_t) size);
    rootImag.resize ((size_t) size);
    for (int j = 0; j < size; ++j)
    {
        const double angle = twoPi * (double) j / (double) size;
        rootReal[(size_t) j] = (float) std::cos (angle);
        rootImag[(size_t) j] = (float) std::sin (angle);
    }
}

size_t BandSegmentEvaluator::getMemoryBytes() const noexcept
{
    size_t floats = window.capacity() + stepReal.capacity() + stepImag.capacity() + rootReal.capacity()
                    + rootImag.capacity() + envelopeReal.capacity() + envelopeImag.capacity();
    for (const auto& tables : nodeTables)
        floats += tables.nodeReal.capacity() + tables.nodeImag.capacity() + tables.weights.capacity();
    return floats * sizeof (float);
}

int BandSegmentEvaluator::getNodeStep (int count) const noexcept
{
    // The envelope's bins reach count/2 from the centre; at a node step s its fastest turns
    // 2 pi s (count/2) / g per step, which is held to 2 pi / 64: the six-point interpolation
    // is then exact to about 167 dB under that bin, below the sums' own rounding.
    const long long half = std::max (0, count / 2);
    for (int shift = maxNodeShift; shift >= 1; --shift)
        if (nodeTables[(size_t) shift - 1].nodeCount > 0
            && ((long long) 1 << shift) * half * maxNodeTurnsPerStep <= (long long) transformSize)
            return 1 << shift;
    return 1;
}

// The windowing pass after the sum vectorises eight lanes wide where the processor has AVX2.
// (No AVX-512 build: this source is compiled with contraction, which the four-lane loop in
// the AVX2 sum relies on, and AVX-512 would fuse the window's multiply-adds.)
KALORET_AVX2_CLONES
void BandSegmentEvaluator::evaluate (const float* coefficientsReal, const float* coefficientsImag, int first, int count,
                                     float* __restrict real, float* __restrict imag) const
{
    const int length = 2 * halfLength;
    count = std::min (count, transformSize - first); // bins at and above g do not exist here

    // No bins, or digital silence in all of them, give a silent segment without the sums.
    bool silent = true;
    for (int m = 0; m < count && silent; ++m)
        silent = coefficientsReal[m] == 0.0f && coefficientsImag[m] == 0.0f;

    if (silent || first < 0)
    {
        std::fill (real, real + length, 0.0f);
        std::fill (imag, imag + length, 0.0f);
        return;
    }

    const int step = getNodeStep (count);
    if (step > 1)
    {
        const auto& nodes = nodeTables[(size_t) __builtin_ctz ((unsigned) step) - 1];
        BasebandSegmentTables tables;
        tables.nodeReal = nodes.nodeReal.data();
        tables.nodeImag = nodes.nodeImag.data();
        tables.weights = nodes.weights.data();
        tables.rootReal = rootReal.data();
        tables.rootImag = rootImag.data();
        tables.window = window.data();
        tables.envelopeReal = envelopeReal.data();
        tables.envelopeImag = envelopeImag.data();
        tables.nodeCount = nodes.nodeCount;
        tables.stepShift = __builtin_ctz ((unsigned) step);
        tables.transformSize = transformSize;
        tables.start = segmentStart;
        tables.length = length;
        computeBasebandSegment (tables, coefficientsReal, coefficientsImag, first, count, real, imag);
        return;
    }

    // Whole blocks of 32 in one pass where the processor allows, the rest here.
    const BandSegmentTables tables { stepReal.data(), stepImag.data(), rootReal.data(), rootImag.data(), window.data(),
                                     transformSize, segmentStart, length };
    const int done = computeBandSegmentBlocks (tables, coefficientsReal, coefficientsImag, first, count, real, imag);
    if (done == length)
        return;
    hornerSegment (stepReal.data() + done, stepImag.data() + done, coefficientsReal, coefficientsImag, count,
                   length - done, real + done, imag + done);

    // Times z^first and the synthesis window. z^(first n) for n = n0 + 8a + b is the product
    // of two root-table entries, one per group of eight samples and one per place in the group.
    const int mask = transformSize - 1; // power of two
    constexpr int group = 8;
    float groupReal[group], groupImag[group];
    for (int b = 0; b < group; ++b)
    {
        const int index = (int) (((long long) first * b) & mask);
        groupReal[b] = rootReal[(size_t) index];
        groupImag[b] = rootImag[(size_t) index];
    }

    const float* w = window.data();
    int t = done; // a whole number of groups
    for (; t + group <= length; t += group)
    {
        const int index = (int) (((long long) first * (segmentStart + t)) & mask);
        const float baseReal = rootReal[(size_t) index];
        const float baseImag = rootImag[(size_t) index];
        for (int b = 0; b < group; ++b)
        {
            const float cr = baseReal * groupReal[b] - baseImag * groupImag[b];
            const float ci = baseReal * groupImag[b] + baseImag * groupReal[b];
            const float ar = real[t + b];
            const float ai = imag[t + b];
            real[t + b] = (ar * cr - ai * ci) * w[t + b];
            imag[t + b] = (ar * ci + ai * cr) * w[t + b];
        }
    }
    for (; t < length; ++t)
    {
        const int index = (int) (((long long) first * (segmentStart + t)) & mask);
        const float cr = rootReal[(size_t) index];
        const float ci = rootImag[(size_t) index];
        const float ar = real[t];
        const float ai = imag[t];
        real[t] = (ar * cr - ai * ci) * w[t];
        imag[t] = (ar * ci + ai * cr) * w[t];
    }
}

} // namespace kaloret
