/*
 * Runs a stereo resampler on generated tones and checks its start-up delay, its buffering and the
 * samples it gives. The ratio is input rate over output rate, so 2 halves the number of samples
 * and 0.5 doubles it. A ratio is set first, then `process` is called with successive ranges of one
 * input buffer; the filter carries its state from call to call and returns how many samples it
 * wrote. One helper builds the stereo input, another streams it in blocks and joins the pieces.
 */
#include "engine/dsp/ResamplingFilter.h"
#include "engine/dsp/SincLowPass.h"
#include "support/ToneGenerators.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace kaloret
{
namespace
{

// The length comes from `left` alone, so `right` must not be longer. A shorter `right` would leave
// the end of channel 1 unset, because the buffer is not cleared here.
juce::AudioBuffer<float> stereoOf (const std::vector<float>& left, const std::vector<float>& right)
{
    juce::AudioBuffer<float> buffer (2, (int) left.size());
    buffer.copyFrom (0, 0, left.data(), (int) left.size());
    buffer.copyFrom (1, 0, right.data(), (int) right.size());
    return buffer;
}

/** Feeds the input in blocks of blockSize and gathers every output sample per channel. */
std::vector<std::vector<float>> resampleInBlocks (float ratio, const juce::AudioBuffer<float>& input, int blockSize)
{
    // One filter serves the whole run, so its history carries across block borders while separate
    // runs share nothing.
    ResamplingFilter filter;
    filter.setRatio (ratio);
    // One call has to fit in here. The largest is 8192 inputs at ratio 0.459375, about 17833
    // outputs. Each call writes from index 0 again, so its samples are copied out before the next
    // call.
    juce::AudioBuffer<float> output (2, 32768);
    std::vector<std::vector<float>> result (2);

    for (int start = 0; start < input.getNumSamples(); start += blockSize)
    {
        // The last block is cut to what remains, which keeps the read inside the input when the
        // length is no multiple of `blockSize`.
        const int count = std::min (blockSize, input.getNumSamples() - start);
        const int n = filter.process (input, output, start, count);

        for (int ch = 0; ch < 2; ++ch)
            result[(size_t) ch].insert (result[(size_t) ch].end(), output.getReadPointer (ch), output.getReadPointer (ch) + n);
    }

    return result;
}

// The third case gives 32 x 0.459375 / 2 = 7.35, rounded to 7. The expected cutoff is the smaller
// of the ratio and its inverse, and the kernels are compared exactly, so both must come from the
// same float cutoff.
TEST (ResamplingFilter, ResetDropsTheFilterLatency)
{
    struct Case
    {
        float ratio;
        int delayLeft;
        float cutoff;
    };

    // Downsampling by 2 drops round(32 x 0.5 / 2); upsampling drops half the taps.
    const Case cases[] = { { 2.0f, 8, 0.5f }, { 0.91875f, 16, 0.91875f }, { 96000.0f / 44100.0f, 7, 44100.0f / 96000.0f } };

    for (const auto& c : cases)
    {
        ResamplingFilter filter;
        filter.setRatio (c.ratio);
        EXPECT_EQ (filter.getDelayLeft(), c.delayLeft) << c.ratio;
        EXPECT_EQ (filter.getKernel(), makeWindowedSincLowPass (ResamplingFilter::taps, c.cutoff)) << c.ratio;
    }
}

// Single samples are fed so that the exact input count at the first output is seen. With 31 inputs
// the formula gives round(29 / 0.91875) = 32, which is not yet above 32.
TEST (ResamplingFilter, UpsamplingWaitsUntilMoreThanTheTapsCanBeInterpolated)
{
    ResamplingFilter filter;
    filter.setRatio (0.91875f);
    const auto sine = test::makeSine (1000.0, 44100.0, 64);
    const auto input = stereoOf (sine, sine);
    juce::AudioBuffer<float> output (2, 256);

    // The -1 also keeps the loop going; the first output replaces it with a count, hence i + 1 and
    // not the index.
    int firstOutputAt = -1;
    for (int i = 0; i < 64 && firstOutputAt < 0; ++i)
        if (filter.process (input, output, i, 1) > 0)
            firstOutputAt = i + 1;

    // round((32 - 2) / 0.91875) = 33 is the first count above 32.
    EXPECT_EQ (firstOutputAt, 32);
}

TEST (ResamplingFilter, SameRatioKeepsTheStream)
{
    ResamplingFilter filter;
    filter.setRatio (2.0f);
    const auto sine = test::makeSine (440.0, 88200.0, 1000);
    const auto input = stereoOf (sine, sine);
    juce::AudioBuffer<float> output (2, 1000);
    // This run uses up the start-up delay of 8. A zero delay after the second `setRatio` therefore
    // shows that the stream was kept, as a reset would bring the 8 back.
    filter.process (input, output, 0, 1000);
    const int available = filter.getAvailable();

    filter.setRatio (2.0f);
    EXPECT_EQ (filter.getAvailable(), available);
    EXPECT_EQ (filter.getDelayLeft(), 0);

    // A different ratio drops the buffered samples and starts the delay afresh, here with the
    // upsampling value of half the taps.
    filter.setRatio (0.5f);
    EXPECT_EQ (filter.getAvailable(), 0);
    EXPECT_EQ (filter.getDelayLeft(), 16);
}

TEST (ResamplingFilter, BlocksGiveTheSameSamplesAsOneBlock)
{
    // 88.2 and 96 kHz clips into a 44.1 kHz document, 44.1 kHz clips into a 48 kHz one.
    const float ratios[] = { 2.0f, 96000.0f / 44100.0f, 0.91875f, 44100.0f / 96000.0f };
    // The channels carry different tones, so history mixed up between them at a block border would
    // change the samples.
    const auto left = test::makeSine (997.0, 44100.0, 8192, 0.5f);
    const auto right = test::makeSine (3001.0, 44100.0, 8192, 0.25f, 1.0);
    const auto input = stereoOf (left, right);

    for (const auto ratio : ratios)
    {
        const auto whole = resampleInBlocks (ratio, input, 8192);
        const auto blocks = resampleInBlocks (ratio, input, 256);
        // The two runs may end with different amounts still held back, so the comparison covers
        // the part both produced.
        const auto common = std::min (whole[0].size(), blocks[0].size());

        // Keeps the comparison from passing on almost nothing: at ratio 2 more than 4096 - 64 =
        // 4032 samples must exist.
        ASSERT_GT (common, (size_t) (8192 / ratio) - 64) << ratio;

        for (int ch = 0; ch < 2; ++ch)
            for (size_t i = 0; i < common; ++i)
                ASSERT_EQ (whole[(size_t) ch][i], blocks[(size_t) ch][i]) << ratio << " channel " << ch << " sample " << i;
    }
}

TEST (ResamplingFilter, PassbandToneKeepsItsLevelAndFrequency)
{
    struct Case
    {
        double inputRate, outputRate, frequency;
    };

    const Case cases[] = { { 44100.0, 48000.0, 1000.0 }, { 88200.0, 44100.0, 5000.0 }, { 96000.0, 44100.0, 440.0 } };

    for (const auto& c : cases)
    {
        const auto sine = test::makeSine (c.frequency, c.inputRate, 16384, 0.5f);
        const auto input = stereoOf (sine, sine);
        const auto out = resampleInBlocks ((float) (c.inputRate / c.outputRate), input, 256);

        // Steady state, away from the start-up and the end.
        const size_t first = 512, last = out[0].size() - 512;
        double sumSquares = 0.0;
        int crossings = 0;
        for (size_t i = first; i < last; ++i)
        {
            sumSquares += (double) out[0][i] * out[0][i];
            // A sine changes sign twice a period, so half the crossings over the elapsed time is
            // its frequency. For 1000 Hz at 48 kHz, about 16809 samples last 0.35 s and hold about
            // 700 crossings. Reading i - 1 is fine because the range starts at 512.
            crossings += (out[0][i - 1] < 0.0f) != (out[0][i] < 0.0f) ? 1 : 0;
        }

        const double rms = std::sqrt (sumSquares / (double) (last - first));
        const double measured = crossings / 2.0 / ((double) (last - first) / c.outputRate);
        EXPECT_NEAR (rms, 0.5 / std::sqrt (2.0), 0.01) << c.inputRate << " -> " << c.outputRate;
        EXPECT_NEAR (measured, c.frequency, c.frequency * 0.01) << c.inputRate << " -> " << c.outputRate;
        EXPECT_EQ (out[0], out[1]);
    }
}

TEST (ResamplingFilter, ClearInputGivesSilence)
{
    ResamplingFilter filter;
    filter.setRatio (2.0f);
    juce::AudioBuffer<float> input (2, 4096);
    input.clear();
    juce::AudioBuffer<float> output (2, 4096);
    // The output starts at 1, so the zeros checked below must have been written by `process`.
    for (int ch = 0; ch < 2; ++ch)
        juce::FloatVectorOperations::fill (output.getWritePointer (ch), 1.0f, 4096);

    const int n = filter.process (input, output, 0, 4096);
    ASSERT_GT (n, 2000);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < n; ++i)
            ASSERT_EQ (output.getSample (ch, i), 0.0f);
}

} // namespace
} // namespace kaloret
