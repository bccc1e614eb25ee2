/*
 * Turns a short run of spectrum bins straight into a windowed complex time segment, without a full
 * inverse transform. The constructor fixes which samples are kept, the middle 2 * halfLength of
 * transformSize, and fills the window and rotation tables; evaluate only reads them and allocates
 * nothing. It sums the bins for each kept sample, rotates the sum to the position of the first bin
 * and applies the window. The result is not divided by transformSize.
 */
#include "engine/BandSegmentEvaluator.h"

#include "engine/Windows.h"

#include <algorithm>
#include <cmath>

namespace kaloret
{

// With hopSize 256, frameSize 1024 and size 64, halfLength and segmentStart are both 16, so
// samples 16 to 47 are kept. hopSize may be at most half of frameSize, or segmentStart turns
// negative and indexes outside the tables.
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
        // Dividing by the long window cancels it in a signal that already carries it, leaving the
        // short one. The test avoids dividing by zero where the long window vanishes.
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
    return (window.capacity() + stepReal.capacity() + stepImag.capacity() + rootReal.capacity() + rootImag.capacity())
           * sizeof (float);
}

void BandSegmentEvaluator::evaluate (const float* coefficientsReal, const float* coefficientsImag, int first, int count,
                                     float* __restrict real, float* __restrict imag) const
{
    const int length = 2 * halfLength;
    // With transformSize 64, first 60 and count 8, just 4 bins remain. A first beyond the
    // transform makes count negative and gives silence.
    count = std::min (count, transformSize - first); // bins at and above g do not exist here

    if (count <= 0 || first < 0)
    {
        std::fill (real, real + length, 0.0f);
        std::fill (imag, imag + length, 0.0f);
        return;
    }

    // Horner's scheme in z = e^(2 pi i n / g): sum_m c[m] z^m for every kept sample n, lane
    // by lane, so the inner loop runs over the samples and vectorises.
    const float* __restrict zr = stepReal.data();
    const float* __restrict zi = stepImag.data();
    const float lastReal = coefficientsReal[count - 1];
    const float lastImag = coefficientsImag[count - 1];

    for (int t = 0; t < length; ++t)
    {
        real[t] = lastReal;
        imag[t] = lastImag;
    }

    for (int m = count - 2; m >= 0; --m)
    {
        const float cr = coefficientsReal[m];
        const float ci = coefficientsImag[m];

        for (int t = 0; t < length; ++t)
        {
            const float ar = real[t];
            const float ai = imag[t];
            real[t] = ar * zr[t] - ai * zi[t] + cr;
            imag[t] = ar * zi[t] + ai * zr[t] + ci;
        }
    }

    // Times z^first (from the root table) and the synthesis window.
    const int mask = transformSize - 1; // power of two
    for (int t = 0; t < length; ++t)
    {
        // The root table repeats every transformSize steps: with size 64, first 5 and sample 20,
        // the product 100 becomes index 36. The 64-bit product keeps large bin numbers from
        // overflowing.
        const int index = (int) (((long long) first * (segmentStart + t)) & mask);
        const float cr = rootReal[(size_t) index];
        const float ci = rootImag[(size_t) index];
        const float ar = real[t];
        const float ai = imag[t];
        const float w = window[(size_t) t];
        real[t] = (ar * cr - ai * ci) * w;
        imag[t] = (ar * ci + ai * cr) * w;
    }
}

} // namespace kaloret
