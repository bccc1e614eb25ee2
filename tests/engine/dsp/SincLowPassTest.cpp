#include "engine/dsp/SincLowPass.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numeric>
#include <vector>

namespace kaloret
{
namespace
{

// Every kernel the engine, the edit model and the view build.
const std::vector<std::pair<int, float>> usedKernels {
    { 30, 0.2f }, { 30, 0.3f }, { 20, 0.2f }, { 60, 0.035f }, { 60, 0.2f }, { 20, 0.09f }, { 10, 0.5f },
    { 70, 0.1f }, { 30, 0.16f }, { 10, 0.4f }, { 30, 0.25f }, { 7, 0.3f },
};

TEST (WindowedSincLowPass, UsedKernelsSumToOneAndAreSymmetric)
{
    for (const auto& [count, cutoff] : usedKernels)
    {
        SCOPED_TRACE (::testing::Message() << count << " taps, cutoff " << cutoff);
        const auto h = makeWindowedSincLowPass (count, cutoff);
        ASSERT_EQ ((int) h.size(), count);
        EXPECT_NEAR (std::accumulate (h.begin(), h.end(), 0.0f), 1.0f, 1e-5f);

        for (int i = 0; i < count; ++i)
            EXPECT_NEAR (h[(size_t) i], h[(size_t) (count - 1 - i)], 1e-6f) << i;

        // A low-pass: the middle taps carry the most weight.
        EXPECT_GT (h[(size_t) (count / 2)], h.front());
    }
}

TEST (WindowedSincLowPass, MatchesTheWindowedSincFormula)
{
    const int count = 30;
    const float cutoff = 0.2f;
    const auto h = makeWindowedSincLowPass (count, cutoff);
    std::vector<double> raw ((size_t) count);
    double sum = 0;

    for (int i = 0; i < count; ++i)
    {
        const double t = cutoff * (i - (count - 1) / 2.0);
        const double sinc = t == 0 ? 1.0 : std::sin (M_PI * t) / (M_PI * t);
        const double w = 0.54 - 0.46 * std::cos (2 * M_PI * i / (count - 1));
        raw[(size_t) i] = cutoff * sinc * w;
        sum += raw[(size_t) i];
    }

    for (int i = 0; i < count; ++i)
        EXPECT_NEAR (h[(size_t) i], raw[(size_t) i] / sum, 1e-6) << i;
}

struct ConvolveCase
{
    const char* name;
    int signalLength;
    int kernelLength;
    bool zeroPad;
    size_t expectedLength;
};

TEST (ConvolveSame, LengthsAndEdgesAsATable)
{
    const std::vector<ConvolveCase> cases {
        { "even kernel keeps the length", 100, 30, false, 100 },
        { "odd kernel gives one less", 100, 7, false, 99 },
        { "even kernel zero padded", 100, 30, true, 100 },
        { "odd kernel zero padded", 100, 7, true, 99 },
        { "kernel longer than the signal", 20, 30, false, 20 },
        { "kernel as long as the signal", 30, 30, true, 30 },
        { "one shorter than the kernel", 31, 30, false, 31 },
        { "empty signal", 0, 10, false, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const std::vector<float> constant ((size_t) c.signalLength, 2.5f);
        const auto kernel = makeWindowedSincLowPass (c.kernelLength, 0.2f);
        const auto result = convolveSame (constant, kernel, c.zeroPad);
        ASSERT_EQ (result.size(), c.expectedLength);

        if (c.kernelLength >= c.signalLength)
        {
            EXPECT_EQ (result, constant);
            continue;
        }

        if (c.zeroPad)
        {
            // The zeros pull both ends towards 0 (an odd kernel sees one zero less at the
            // back); the middle keeps the constant.
            EXPECT_LT (result.front(), 2.0f);
            EXPECT_LT (result.back(), 2.4f);
            EXPECT_NEAR (result[result.size() / 2], 2.5f, 1e-5f);
        }
        else
        {
            for (size_t i = 0; i < result.size(); ++i)
                ASSERT_NEAR (result[i], 2.5f, 1e-5f) << i;
        }
    }
}

TEST (ConvolveSame, MirrorsTheEdgesAndDoesNotReverseTheKernel)
{
    // An asymmetric kernel shows the order of the taps; mirrored padding with h = 1 makes
    // {a b c d} into {a | a b c d | d}.
    const std::vector<float> signal { 1.0f, 2.0f, 4.0f, 8.0f };
    const std::vector<float> kernel { 1.0f, 10.0f };
    const auto mirrored = convolveSame (signal, kernel, false);
    const auto padded = convolveSame (signal, kernel, true);

    // result[i] = k0 * padded[i] + k1 * padded[i + 1]
    EXPECT_EQ (mirrored, (std::vector<float> { 1 + 10, 1 + 20, 2 + 40, 4 + 80 }));
    EXPECT_EQ (padded, (std::vector<float> { 0 + 10, 1 + 20, 2 + 40, 4 + 80 }));

    // h = 2 with a 5-tap kernel: front signal[1], signal[0]; back signal[n-1], signal[n-2].
    const std::vector<float> ramp { 1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f };
    const std::vector<float> pickFirst { 1.0f, 0.0f, 0.0f, 0.0f, 0.0f };
    const std::vector<float> pickLast { 0.0f, 0.0f, 0.0f, 0.0f, 1.0f };
    EXPECT_EQ (convolveSame (ramp, pickFirst, false), (std::vector<float> { 2, 1, 1, 2, 3 }));
    EXPECT_EQ (convolveSame (ramp, pickLast, false), (std::vector<float> { 3, 4, 5, 6, 6 }));
}

TEST (ConvolveSame, SmoothsAStepWithoutMovingIt)
{
    std::vector<float> step (100, 0.0f);

    for (size_t i = 50; i < step.size(); ++i)
        step[i] = 1.0f;

    const auto smooth = convolveSame (step, makeWindowedSincLowPass (30, 0.2f), false);
    ASSERT_EQ (smooth.size(), 100u);

    // With an even kernel the centre of the step lies half a frame early; the halfway point
    // stays between frames 48 and 50.
    EXPECT_LT (smooth[48], 0.5f);
    EXPECT_GT (smooth[50], 0.5f);
    EXPECT_NEAR (smooth[10], 0.0f, 1e-3f);
    EXPECT_NEAR (smooth[90], 1.0f, 1e-3f);
}

TEST (ConvolveSame, EverySumIsTheSequentialOneBitForBit)
{
    // The sums are worked several outputs at a time; each must still be the plain sum in
    // tap order, also in the outputs after the last whole group.
    struct Case { int signalLength; int kernelLength; bool zeroPad; };
    const Case cases[] = { { 31, 30, false }, { 45, 30, false }, { 46, 30, true }, { 47, 7, false },
                           { 100, 70, false }, { 1723, 30, false }, { 1723, 7, true }, { 300, 2, false } };
    std::uint32_t seed = 7;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (::testing::Message() << c.signalLength << " values, " << c.kernelLength << " taps");
        std::vector<float> signal ((size_t) c.signalLength);

        for (auto& v : signal)
        {
            seed = seed * 1664525u + 1013904223u;
            v = (float) (seed >> 8) / 16777216.0f - 0.5f;
        }

        const auto kernel = makeWindowedSincLowPass (c.kernelLength, 0.2f);
        const auto result = convolveSame (signal, kernel, c.zeroPad);

        const auto n = signal.size(), taps = kernel.size(), half = taps / 2;
        std::vector<float> padded (n + 2 * half, 0.0f);
        std::copy (signal.begin(), signal.end(), padded.begin() + (std::ptrdiff_t) half);

        for (size_t i = 0; i < half && ! c.zeroPad; ++i)
        {
            padded[i] = signal[half - 1 - i];
            padded[half + n + i] = signal[n - 1 - i];
        }

        ASSERT_EQ (result.size(), padded.size() - taps);

        for (size_t i = 0; i < result.size(); ++i)
        {
            float sum = 0.0f;

            for (size_t k = 0; k < taps; ++k)
                sum += kernel[k] * padded[i + k];

            ASSERT_EQ (result[i], sum) << i;
        }
    }
}

} // namespace
} // namespace kaloret
