#include "engine/dsp/FFTLowPassFilter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace kaloret
{
namespace
{

constexpr int frameSize = 4096;
constexpr int hopSize = 256;
constexpr int blockCount = frameSize / hopSize;

/** Feeds the filter frames of a signal the way the pitch tracker does, one hop further
    per call, and records after each call the output frame and where it should lie. */
struct FilterRun
{
    FilterRun (float cutoff, std::function<float (int)> signalToUse)
        : filter (cutoff, frameSize, hopSize), signal (std::move (signalToUse)) {}

    /** Feeds call number `calls` (the frame that starts at calls x hopSize); returns the
        output frame after it. */
    std::vector<float> feed()
    {
        std::vector<float> frame (frameSize);

        for (int i = 0; i < frameSize; ++i)
            frame[(size_t) i] = signal (calls * hopSize + i);

        filter.process (frame.data());
        ++calls;

        std::vector<float> out (frameSize);
        filter.readOutputFrame (out.data());
        return out;
    }

    /** The first input sample that the current output frame covers. */
    int outputStart() const { return (calls - 1 - blockCount) * hopSize; }

    FFTLowPassFilter filter;
    std::function<float (int)> signal;
    int calls = 0;
};

float rms (const std::vector<float>& v, size_t from = 0)
{
    double sum = 0;

    for (size_t i = from; i < v.size(); ++i)
        sum += (double) v[i] * v[i];

    return (float) std::sqrt (sum / (double) (v.size() - from));
}

TEST (FFTLowPassFilter, ConstantBecomesConstantAfterTwiceBlockCountFrames)
{
    FilterRun run (800.0f / 44100.0f, [] (int) { return 0.75f; });
    EXPECT_EQ (run.filter.getBlockCount(), blockCount);

    for (int call = 1; call <= 2 * blockCount + 4; ++call)
    {
        const auto out = run.feed();
        float worst = 0.0f;

        for (float v : out)
            worst = std::max (worst, std::abs (v - 0.75f));

        if (call < 2 * blockCount)
            EXPECT_GT (worst, 2e-3f) << "call " << call << ": the output frame still holds incomplete slots";
        else
            EXPECT_LT (worst, 2e-4f) << "call " << call;
    }
}

TEST (FFTLowPassFilter, OutputFrameLinesUpWithTheMainFrame)
{
    // An isolated click: zero phase puts the filtered click's peak exactly on its sample.
    const int clickAt = 40 * hopSize + 77;
    FilterRun run (800.0f / 44100.0f, [clickAt] (int i) { return i == clickAt ? 1.0f : 0.0f; });
    int framesWithClick = 0;

    for (int call = 1; call <= 60; ++call)
    {
        const auto out = run.feed();
        const int start = run.outputStart();

        if (call < 2 * blockCount || clickAt < start + frameSize / 4 || clickAt >= start + 3 * frameSize / 4)
            continue;

        const auto peak = std::max_element (out.begin(), out.end()) - out.begin();
        EXPECT_EQ (start + (int) peak, clickAt) << "call " << call;
        ++framesWithClick;
    }

    EXPECT_GT (framesWithClick, 4);

    // A slow sine comes out scaled by the filter's gain and in place, sample for sample:
    // the residual at the right position is far below that of a one-sample shift.
    FilterRun sine (800.0f / 44100.0f, [] (int i) { return (float) std::sin (2.0 * M_PI * 100.0 * i / 44100.0); });

    for (int call = 1; call <= 2 * blockCount + 3; ++call)
    {
        const auto out = sine.feed();

        if (call < 2 * blockCount)
            continue;

        const int start = sine.outputStart();

        auto residualAtShift = [&] (int shift)
        {
            double cross = 0, power = 0;

            for (int i = 1; i < frameSize - 1; ++i)
            {
                const double x = sine.signal (start + i + shift);
                cross += x * out[(size_t) i];
                power += x * x;
            }

            const double gain = cross / power;
            double residual = 0;

            for (int i = 1; i < frameSize - 1; ++i)
                residual += std::pow (out[(size_t) i] - gain * sine.signal (start + i + shift), 2.0);

            return std::sqrt (residual / (frameSize - 2));
        };

        EXPECT_LT (residualAtShift (0), 1e-3) << "call " << call;
        EXPECT_GT (residualAtShift (1), 5e-3) << "call " << call;
        EXPECT_GT (residualAtShift (-1), 5e-3) << "call " << call;
    }
}

TEST (FFTLowPassFilter, AttenuatesTwoKilohertzFarMoreThanTwoHundredHertz)
{
    const struct { int rate; float frequency; float minGain; float maxGain; } cases[] {
        // The 70-tap kernel's squared response has a wide transition band: 200 Hz keeps most
        // of its level, 2 kHz almost none.
        { 44100, 200.0f, 0.8f, 1.0f },
        { 44100, 2000.0f, 0.0f, 0.01f },
        { 48000, 200.0f, 0.8f, 1.0f },
        { 48000, 2000.0f, 0.0f, 0.01f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (::testing::Message() << c.frequency << " Hz at " << c.rate);
        FilterRun run (800.0f / (float) c.rate,
                       [&c] (int i) { return (float) std::sin (2.0 * M_PI * c.frequency * i / c.rate); });
        std::vector<float> out;

        for (int call = 0; call < 2 * blockCount + 2; ++call)
            out = run.feed();

        const float gain = rms (out) / (float) std::sqrt (0.5);
        EXPECT_GE (gain, c.minGain);
        EXPECT_LE (gain, c.maxGain);
    }
}

TEST (FFTLowPassFilter, OutputBlocksAreTheSlotsOfTheOutputFrame)
{
    FilterRun run (0.05f, [] (int i) { return (float) ((i * 7919) % 101) / 101.0f; });
    std::vector<float> out;

    for (int call = 0; call < 40; ++call)
        out = run.feed();

    for (int b = 0; b < blockCount; ++b)
        for (int j = 0; j < hopSize; ++j)
            ASSERT_EQ (run.filter.getOutputBlock (b)[j], out[(size_t) (b * hopSize + j)]);
}

} // namespace
} // namespace kaloret
