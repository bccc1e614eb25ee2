#include "engine/resynthesis/BandSegmentEvaluator.h"
#include "engine/dsp/RealFFT.h"
#include "engine/resynthesis/ResynthesisKernels.h"
#include "engine/dsp/Windows.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace kaloret
{

TEST (ResynthesisKernels, TrigonometryIsAccurateToSinglePrecision)
{
    juce::Random random (3);
    const int count = 4099; // not a multiple of the vector width
    std::vector<float> x ((size_t) count), y ((size_t) count), angle ((size_t) count);
    for (int i = 0; i < count; ++i)
    {
        x[(size_t) i] = (random.nextFloat() - 0.5f) * 4.0f;
        y[(size_t) i] = (random.nextFloat() - 0.5f) * 4.0f;
        angle[(size_t) i] = (random.nextFloat() - 0.5f) * 2000.0f;
    }
    x[0] = 0.0f, y[0] = 0.0f;
    x[1] = -1.0f, y[1] = 0.0f;
    x[2] = 0.0f, y[2] = -2.0f;

    std::vector<float> atan ((size_t) count), phase ((size_t) count), magnitude ((size_t) count);
    std::vector<float> cosine ((size_t) count), sine ((size_t) count), cosine2 ((size_t) count);
    computeAtan2 (y.data(), x.data(), atan.data(), count);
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
        ASSERT_NEAR (cosine2[s], std::cos ((double) angle[s]), 2.0e-6) << i;
        ASSERT_NEAR (sine[s], std::sin ((double) angle[s]), 2.0e-6) << i;
    }
}

// Largest error of each kernel against double precision, for both vector widths, over
// the ranges the engine feeds them; the widths must agree bit for bit.
TEST (ResynthesisKernels, BothVectorWidthsMeetTheErrorTableAndAgree)
{
    struct Case
    {
        const char* kernel;
        float range; // inputs uniform in [-range, range]
        double bound;
    };
    const Case table[] = {
        { "atan2", 1.0e3f, 4.0e-7 },   // the angle alone, whatever the scale of x and y
        { "atan2", 1.0e-6f, 4.0e-7 },
        { "magnitude", 4.0f, 5.0e-7 }, // relative
        { "cos", 3.5f, 2.5e-7 },       // one turn: the polynomial's own error
        { "sin", 3.5f, 2.5e-7 },
        { "cos", 2000.0f, 2.0e-6 },    // long phase runs: the input's own ulp dominates
        { "sin", 2000.0f, 2.0e-6 },
    };

    const int count = 10001; // not a multiple of either width
    std::vector<float> results[2];

    for (const bool wide : { false, true })
    {
        const bool inUse = useWideResynthesisKernels (wide);
        if (wide && ! inUse)
            continue; // no AVX2 here: only the four-lane path exists
        auto& all = results[wide ? 1 : 0];

        for (const auto& c : table)
        {
            SCOPED_TRACE (std::string (c.kernel) + " " + std::to_string (c.range) + (wide ? " wide" : " narrow"));
            juce::Random random (29);
            std::vector<float> a ((size_t) count), b ((size_t) count), out ((size_t) count), out2 ((size_t) count);
            for (int i = 0; i < count; ++i)
            {
                a[(size_t) i] = (random.nextFloat() * 2.0f - 1.0f) * c.range;
                b[(size_t) i] = (random.nextFloat() * 2.0f - 1.0f) * c.range;
            }

            const std::string kernel = c.kernel;
            if (kernel == "atan2")
                computeAtan2 (a.data(), b.data(), out.data(), count);
            else if (kernel == "magnitude")
                computePhaseAndMagnitude (a.data(), b.data(), out2.data(), out.data(), count, count);
            else if (kernel == "cos")
                computeCosine (a.data(), out.data(), count);
            else
                computeSineCosine (a.data(), out.data(), out2.data(), count);

            double largest = 0.0;
            for (int i = 0; i < count; ++i)
            {
                const double x = a[(size_t) i], y = b[(size_t) i];
                double error = 0.0;
                if (kernel == "atan2")
                    error = std::abs (out[(size_t) i] - std::atan2 (x, y));
                else if (kernel == "magnitude")
                    error = std::abs (out[(size_t) i] - std::hypot (x, y)) / std::hypot (x, y);
                else if (kernel == "cos")
                    error = std::abs (out[(size_t) i] - std::cos (x));
                else
                    error = std::abs (out[(size_t) i] - std::sin (x));
                largest = std::max (largest, error);
            }
            EXPECT_LE (largest, c.bound);
            all.insert (all.end(), out.begin(), out.end());
        }
    }

    useWideResynthesisKernels (true);
    if (! results[1].empty())
        EXPECT_EQ (results[0], results[1]);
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
        ASSERT_EQ (h, 256 * size / 4096);

        const int first = size / 8, count = std::min (40, size / 4);
        std::vector<float> coefficientsReal ((size_t) count), coefficientsImag ((size_t) count);
        std::vector<float> spectrumReal ((size_t) size, 0.0f), spectrumImag ((size_t) size, 0.0f);
        for (int m = 0; m < count; ++m)
        {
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
            const int n = size / 2 - h + i;
            const float window = shortHann[(size_t) i] / longHann[(size_t) n];
            ASSERT_NEAR (real[(size_t) i], signalReal[(size_t) n] * window, 2.0e-5f) << i;
            ASSERT_NEAR (imag[(size_t) i], signalImag[(size_t) n] * window, 2.0e-5f) << i;
        }

        // Bins at and above the transform size are ignored.
        evaluator.evaluate (coefficientsReal.data(), coefficientsImag.data(), size, count, real.data(), imag.data());
        EXPECT_TRUE (std::all_of (real.begin(), real.end(), [] (float v) { return v == 0.0f; }));
    }
}

} // namespace kaloret
