#include "engine/dsp/BufferedAudioReader.h"
#include "engine/dsp/SharedSourceLock.h"
#include "support/MemoryAudioReader.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <thread>
#include <vector>

namespace kaloret
{
namespace
{

using test::MemoryAudioReader;

constexpr int clipLength = 70000;

/** Channel 0 holds n at sample n, channel 1 holds -n: every sample says where it is from. */
std::unique_ptr<MemoryAudioReader> makeRampSource (int channels = 2, int length = clipLength)
{
    std::vector<std::vector<float>> data ((size_t) channels, std::vector<float> ((size_t) length));

    for (int ch = 0; ch < channels; ++ch)
        for (int n = 0; n < length; ++n)
            data[(size_t) ch][(size_t) n] = (ch == 0 ? 1.0f : -1.0f) * (float) n;

    return std::make_unique<MemoryAudioReader> (std::move (data), 44100.0);
}

float expectedRamp (int channel, juce::int64 position, juce::int64 length)
{
    if (position < 0 || position >= length || channel > 1)
        return 0.0f;

    return (channel == 0 ? 1.0f : -1.0f) * (float) position;
}

TEST (BufferedAudioReader, TakesTheSourcesPropertiesAsFloatData)
{
    auto source = makeRampSource();
    BufferedAudioReader view (source.get(), false, true);

    EXPECT_EQ (view.sampleRate, 44100.0);
    EXPECT_EQ (view.lengthInSamples, clipLength);
    EXPECT_EQ (view.numChannels, 2u);
    EXPECT_EQ (view.bitsPerSample, 32u);
    EXPECT_TRUE (view.usesFloatingPointData);
    EXPECT_EQ (view.getFormatName(), "Memory");
    EXPECT_TRUE (view.isRenderView());
}

struct ReadCase
{
    juce::int64 start;
    int count;
};

class BufferedAudioReaderReads  : public ::testing::TestWithParam<ReadCase> {};

TEST_P (BufferedAudioReaderReads, GiveTheSourceSamplesAndZerosOutsideIt)
{
    const auto c = GetParam();
    auto source = makeRampSource();
    BufferedAudioReader view (source.get(), false);

    // Three destination channels: the third lies beyond the source's and stays silent.
    juce::AudioBuffer<float> out (3, c.count);
    out.clear();

    for (int ch = 0; ch < 3; ++ch)
        juce::FloatVectorOperations::fill (out.getWritePointer (ch), 12345.0f, c.count);

    ASSERT_TRUE (view.read (out.getArrayOfWritePointers(), 3, c.start, c.count));

    for (int ch = 0; ch < 3; ++ch)
        for (int i = 0; i < c.count; ++i)
            ASSERT_EQ (out.getSample (ch, i), expectedRamp (ch, c.start + i, clipLength))
                << "channel " << ch << " sample " << c.start + i;
}

INSTANTIATE_TEST_SUITE_P (Ranges, BufferedAudioReaderReads, ::testing::Values (
    ReadCase { 0, 100 },
    ReadCase { 16300, 200 },                 // across the first block boundary
    ReadCase { 10000, 40000 },               // more than the two cached blocks hold
    ReadCase { clipLength - 50, 100 },       // 50 samples and 50 zeros
    ReadCase { clipLength, 10 },             // wholly past the end
    ReadCase { clipLength + 100000, 300 },
    ReadCase { -30, 60 },                    // the framework pads before the start
    ReadCase { 65536, clipLength - 65536 }));

TEST (BufferedAudioReader, ReadSamplesWithANegativeStartGivesZerosAndEnds)
{
    auto source = makeRampSource (1);
    BufferedAudioReader view (source.get(), false);

    std::vector<float> out (100, 7.0f);
    int* channels[] = { reinterpret_cast<int*> (out.data()) };

    ASSERT_TRUE (view.readSamples (channels, 1, 0, -40, 100));

    for (int i = 0; i < 100; ++i)
        EXPECT_EQ (out[(size_t) i], expectedRamp (0, i - 40, clipLength)) << i;

    ASSERT_TRUE (view.readSamples (channels, 1, 0, -1000, 100));

    for (auto v : out)
        EXPECT_EQ (v, 0.0f);

    EXPECT_FALSE (view.loadBlock (-1));
}

TEST (BufferedAudioReader, KeepsOnlyBlocksAheadOfThePositionItLoads)
{
    auto source = makeRampSource (1);
    BufferedAudioReader view (source.get(), false);
    juce::AudioBuffer<float> out (1, 400);

    using Starts = std::vector<juce::int64>;

    // Across the boundary of block 0 into block 1: block 0 is dropped.
    view.read (&out, 0, 400, 16000, true, true);
    EXPECT_EQ (view.getCachedBlockStarts(), (Starts { 16384 }));

    // Block 0 again: loaded a second time, block 1 stays beside it.
    view.read (&out, 0, 100, 100, true, true);
    EXPECT_EQ (view.getCachedBlockStarts(), (Starts { 16384, 0 }));

    // Both blocks of the window from block 0 are cached: nothing changes.
    EXPECT_FALSE (view.loadBlock (100));

    // Loading from inside block 1 keeps it and fills the window ahead, dropping block 0.
    EXPECT_TRUE (view.loadBlock (20000));
    EXPECT_EQ (view.getCachedBlockStarts(), (Starts { 16384, 32768 }));

    using Range = std::pair<juce::int64, juce::int64>;
    EXPECT_EQ (source->getReadRanges(), (std::vector<Range> { { 0, 16384 }, { 16384, 32768 },
                                                              { 0, 16384 }, { 32768, 49152 } }));

    // At 40000 (a fresh view) no earlier block is kept and the block at 32768 is loaded.
    BufferedAudioReader fresh (source.get(), false);
    fresh.read (&out, 0, 100, 40000, true, true);
    EXPECT_EQ (fresh.getCachedBlockStarts(), (Starts { 32768 }));
}

TEST (BufferedAudioReader, SequentialSmallReadsReadEachBlockOnce)
{
    auto source = makeRampSource (2);
    BufferedAudioReader view (source.get(), false);
    juce::AudioBuffer<float> out (2, 700);

    for (juce::int64 position = 0; position < clipLength; position += 700)
    {
        view.read (&out, 0, 700, position, true, true);
        ASSERT_EQ (out.getSample (1, 0), expectedRamp (1, position, clipLength));
    }

    // Repeated and backward reads inside the cached (last) block come from memory.
    for (juce::int64 position = 69000; position > 65536; position -= 333)
        view.read (&out, 0, 300, position, true, true);

    const auto ranges = source->getReadRanges();
    ASSERT_EQ (ranges.size(), (size_t) ((clipLength + 16383) / 16384));

    for (size_t i = 0; i < ranges.size(); ++i)
        EXPECT_EQ (ranges[i].first, (juce::int64) i * 16384);
}

TEST (BufferedAudioReader, MonoSourceIntoTwoChannelsLeavesTheSecondSilent)
{
    auto source = makeRampSource (1);
    BufferedAudioReader view (source.get(), false);
    juce::AudioBuffer<float> out (2, 64);
    juce::FloatVectorOperations::fill (out.getWritePointer (1), 3.0f, 64);

    // Through readSamples, as the framework's fill-with-copies would hide the rule.
    int* channels[] = { reinterpret_cast<int*> (out.getWritePointer (0)),
                        reinterpret_cast<int*> (out.getWritePointer (1)) };
    ASSERT_TRUE (view.readSamples (channels, 2, 0, 1000, 64));

    for (int i = 0; i < 64; ++i)
    {
        EXPECT_EQ (out.getSample (0, i), (float) (1000 + i));
        EXPECT_EQ (out.getSample (1, i), 0.0f);
    }
}

TEST (BufferedAudioReader, OwnsTheSourceOnlyWhenAsked)
{
    auto* source = makeRampSource().release();
    {
        BufferedAudioReader owner (source, true);
        BufferedAudioReader borrower (source, false);
        EXPECT_EQ (borrower.getSource(), source);
    }
    // The sanitizer build reports a leak if the owner did not delete it.
}

TEST (BufferedAudioReader, ViewsOnSeveralThreadsReadOneSourceOneAtATime)
{
    auto source = makeRampSource (2, 400000);
    const auto length = source->lengthInSamples;
    std::vector<std::thread> threads;
    std::atomic<int> wrongSamples { 0 };

    for (int t = 0; t < 4; ++t)
    {
        threads.emplace_back ([&, t]
        {
            BufferedAudioReader view (source.get(), false);
            std::mt19937 random ((uint32_t) (t + 1));
            std::uniform_int_distribution<juce::int64> where (0, length);
            juce::AudioBuffer<float> out (2, 3000);

            for (int i = 0; i < 60; ++i)
            {
                const auto start = where (random);
                view.read (&out, 0, 3000, start, true, true);

                for (int n = 0; n < 3000; n += 97)
                    if (out.getSample (1, n) != expectedRamp (1, start + n, length))
                        ++wrongSamples;
            }
        });
    }

    for (auto& thread : threads)
        thread.join();

    EXPECT_EQ (wrongSamples.load(), 0);
    EXPECT_EQ (source->getMostOverlappingReads(), 1);
    EXPECT_GT (source->getReadCount(), 100);
    EXPECT_EQ (SharedSourceLock::getNumLockedSources(), 0);
}

} // namespace
} // namespace kaloret
