/*
 * Checks the fast numeric kernels of the resynthesis against slower references. The trigonometric
 * ones are compared element by element with the double-precision standard library. The band
 * evaluator is compared with a full inverse transform that is cut and windowed afterwards, at
 * several transform sizes. The random inputs use fixed seeds, so a failure can be repeated.
 */
#include "engine/BandSegmentEvaluator.h"
#include "engine/RealFFT.h"
#include "engine/ResynthesisKernels.h"
#include "engine/Windows.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace kaloret
{

TEST (ResynthesisKernels, TrigonometryIsAccurateToSinglePrecision)
{
    juce::Random random (3);
    // 4099 is 4096 + 3, so widths of 4, 8 or 16 all leave three elements for the code that handles
    // the remainder.
    const int count = 4099; // not a multiple of the vector width
    std::vector<float> x ((size_t) count), y ((size_t) count), angle ((size_t) count);
    for (int i = 0; i < count; ++i)
    {
        x[(size_t) i] = (random.nextFloat() - 0.5f) * 4.0f;
        y[(size_t) i] = (random.nextFloat() - 0.5f) * 4.0f;
        angle[(size_t) i] = (random.nextFloat() - 0.5f) * 2000.0f;
    }
    // The random values are unlikely to hit the axes, where a quotient of y and x breaks down: the
    // origin, the negative x axis (angle pi) and the negative y axis (angle -pi/2).
    x[0] = 0.0f, y[0] = 0.0f;
    x[1] = -1.0f, y[1] = 0.0f;
    x[2] = 0.0f, y[2] = -2.0f;

    std::vector<float> atan ((size_t) count), phase ((size_t) count), magnitude ((size_t) count);
    std::vector<float> cosine ((size_t) count), sine ((size_t) count), cosine2 ((size_t) count);
    // Takes y before x as std::atan2 does, whereas computePhaseAndMagnitude() takes x first.
    computeAtan2 (y.data(), x.data(), atan.data(), count);
    // The last argument limits only the search for the peak: the maximum leaves out the final
    // element, yet the loop below expects phase and magnitude for all count elements.
    const float peak = computePhaseAndMagnitude (x.data(), y.data(), phase.data(), magnitude.data(), count, count - 1);
    EXPECT_FLOAT_EQ (peak, *std::max_element (magnitude.begin(), magnitude.end() - 1));
    computeCosine (angle.data(), cosine.data(), count);
    computeSineCosine (angle.data(), sine.data(), cosine2.data(), count);

    for (int i = 0; i < count; ++i)
    {
        const auto s = (size_t) i;
        ASSERT_NEAR (atan[s], std::atan2 ((double) y[s], (double) x[s]), 1.0e-6) << i;
        ASSERT_NEAR (phase[s], std::atan2 ((double) y[s], (double) x[s]), 1.0e-6) << i;
        ASSERT_NEAR (magnitude[s], std::hypot ((double) x[s], (double) y[s]), 1.0e-6) << i;
        // Angles up to 1000 carry an input ulp of 6e-5 already; the reduction adds little to it.
        ASSERT_NEAR (cosine[s], std::cos ((double) angle[s]), 2.0e-6) << i;
        // The combined routine is checked on its own account, as its cosine need not match the
        // single one bit for bit.
        ASSERT_NEAR (cosine2[s], std::cos ((double) angle[s]), 2.0e-6) << i;
        ASSERT_NEAR (sine[s], std::sin ((double) angle[s]), 2.0e-6) << i;
    }
}

// The direct evaluation gives what an inverse transform of the band followed by the cut and
// the synthesis window gives.
TEST (ResynthesisKernels, BandSegmentMatchesTheInverseTransform)
{
    juce::Random random (11);
    for (int size : { 64, 512, 2048, 4096 })
    {
        SCOPED_TRACE (size);
        BandSegmentEvaluator evaluator (size, 256, 4096);
        const int h = evaluator.getHalfLength();
        // The half length shrinks with the transform: 4 for size 64, 32 for 512 and 256 for 4096.
        ASSERT_EQ (h, 256 * size / 4096);

        // Keeps the band below size / 2. For size 64 it covers bins 8 to 23, for 4096 bins 512 to
        // 551.
        const int first = size / 8, count = std::min (40, size / 4);
        std::vector<float> coefficientsReal ((size_t) count), coefficientsImag ((size_t) count);
        std::vector<float> spectrumReal ((size_t) size, 0.0f), spectrumImag ((size_t) size, 0.0f);
        for (int m = 0; m < count; ++m)
        {
            // One random value goes to both places, so the evaluator and the transform see the
            // same band; the other bins stay zero.
            coefficientsReal[(size_t) m] = spectrumReal[(size_t) (first + m)] = random.nextFloat() - 0.5f;
            coefficientsImag[(size_t) m] = spectrumImag[(size_t) (first + m)] = random.nextFloat() - 0.5f;
        }

        RealFFT fft (size, true);
        std::vector<float> signalReal ((size_t) size), signalImag ((size_t) size);
        fft.inverse (spectrumReal.data(), spectrumImag.data(), signalReal.data(), signalImag.data());

        std::vector<float> shortHann ((size_t) 2 * h), longHann ((size_t) size);
        fillHannWindow (2 * h, shortHann.data());
        fillHannWindow (size, longHann.data());

        std::vector<float> real ((size_t) 2 * h), imag ((size_t) 2 * h);
        evaluator.evaluate (coefficientsReal.data(), coefficientsImag.data(), first, count, real.data(), imag.data());

        for (int i = 0; i < 2 * h; ++i)
        {
            // The cut is centred on the middle of the transform: for size 64 with h = 4 it takes
            // samples 28 to 35.
            const int n = size / 2 - h + i;
            // Divides the long window out and puts the short one in. The division is harmless
            // because the cut lies around the peak of the long window, far from its zeros at the
            // edges.
            const float window = shortHann[(size_t) i] / longHann[(size_t) n];
            ASSERT_NEAR (real[(size_t) i], signalReal[(size_t) n] * window, 2.0e-5f) << i;
            ASSERT_NEAR (imag[(size_t) i], signalImag[(size_t) n] * window, 2.0e-5f) << i;
        }

        // Bins at and above the transform size are ignored.
        evaluator.evaluate (coefficientsReal.data(), coefficientsImag.data(), size, count, real.data(), imag.data());
        // The buffer still held the previous result, so zeros show that the output is overwritten
        // even when no bin contributes.
        EXPECT_TRUE (std::all_of (real.begin(), real.end(), [] (float v) { return v == 0.0f; }));
    }
}

} // namespace kaloret
