/*
 * Checks how a render slot is built, placed in time and emptied. Construction takes a frame size,
 * a hop size, a sample rate and an optional source, and the slot starts unpositioned. Later calls
 * turn seconds into samples at the slot's own rate and derive the padding after the clip. Draining
 * cuts the output queue to at most one faded hop and resets the resampler, and the test holds the
 * slot's lock while it does so.
 */
#include "engine/resynthesis/RenderTrackSlot.h"
#include "support/MemoryAudioReader.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace kaloret
{
namespace
{

using test::MemoryAudioReader;

// The samples are a constant 0.25 on each channel, as the tests that use this reader look at its
// length, rate, channel count and identity.
std::unique_ptr<MemoryAudioReader> makeReader (int length, double rate, int channels = 1)
{
    std::vector<std::vector<float>> data ((size_t) channels, std::vector<float> ((size_t) length, 0.25f));
    return std::make_unique<MemoryAudioReader> (std::move (data), rate);
}

TEST (RenderTrackSlot, StartsUnpositionedWithTheEngineLatency)
{
    struct Case
    {
        int frameSize, hopSize, latency;
    };

    // The expected latency is half a frame less one hop: 2048 - 256 = 1792 and 4096 - 512 = 3584.
    for (const auto& c : { Case { 4096, 256, 1792 }, Case { 8192, 512, 3584 } })
    {
        // A null source is allowed. The slot then reports no source reader but still has its queue
        // and buffers.
        RenderTrackSlot slot (c.frameSize, c.hopSize, 44100.0, nullptr, true);
        EXPECT_FALSE (slot.positioned);
        EXPECT_EQ (slot.engineSetIndex, -1);
        EXPECT_EQ (slot.noteModelId, 0);
        EXPECT_EQ (slot.engineLatency, c.latency);
        EXPECT_EQ (slot.primeUntil, c.latency);
        EXPECT_EQ (slot.processedHops, 0);
        EXPECT_EQ (slot.alignmentOffset, 0);
        EXPECT_EQ (slot.lastEditEndFrame, -1);
        EXPECT_FALSE (slot.engineActive);
        EXPECT_FALSE (slot.seekRequest.pending);
        EXPECT_EQ (slot.outputFifo.getCapacity(), 32768);
        EXPECT_EQ (slot.renderBuffer.getNumSamples(), 32768);
        EXPECT_EQ (slot.resampler.getRatio(), 1.0f);
        EXPECT_EQ (slot.getSourceReader(), nullptr);
    }
}

TEST (RenderTrackSlot, BindsBothReadersToTheSource)
{
    // The slot is given a raw pointer, so the reader is declared first and thereby outlives it.
    auto source = makeReader (10000, 44100.0, 2);
    RenderTrackSlot slot (4096, 256, 44100.0, source.get(), true);

    EXPECT_EQ (slot.getSourceReader(), source.get());
    ASSERT_NE (slot.reader.getSourceView(), nullptr);
    ASSERT_NE (slot.secondReader.getSourceView(), nullptr);
    // Both readers have a view of the same source, but the first has a render view and the second
    // does not, so they are not interchangeable.
    EXPECT_TRUE (slot.reader.getSourceView()->isRenderView());
    EXPECT_FALSE (slot.secondReader.getSourceView()->isRenderView());
    EXPECT_EQ (slot.reader.getNumChannels(), 2);
}

TEST (RenderTrackSlot, PlaybackWindowInSlotSamples)
{
    RenderTrackSlot slot (4096, 256, 48000.0, nullptr, false);
    // The arguments are start and end in the document, start and end in the source, then the
    // lead-in, all in seconds. At 48 kHz, 1.5 s becomes 72000 samples and 0.01 s becomes 480.
    slot.setPlaybackWindow (1.5, 4.25, 0.5, 3.25, 0.01);

    EXPECT_EQ (slot.startSample, 72000);
    EXPECT_EQ (slot.endSample, 204000);
    EXPECT_EQ (slot.sourceStartSample, 24000);
    EXPECT_EQ (slot.sourceEndSample, 156000);
    EXPECT_EQ (slot.leadInSamples, 480);

    // A negative lead-in is no lead-in.
    slot.setPlaybackWindow (1.5, 4.25, 0.5, 3.25, -0.2);
    EXPECT_EQ (slot.leadInSamples, 0);
}

// The pad is one frame less what the clip leaves over after whole hops. For 10000 samples the
// remainder by 256 is 16, so the pad is 4080. The length is first converted to the slot's rate:
// 48000 samples at 48 kHz count as 44100, which leaves 68 and gives 4028.
TEST (RenderTrackSlot, TailPadFromTheClipLengthAtTheSlotRate)
{
    struct Case
    {
        int length;
        double sourceRate, slotRate;
        int frameSize, hopSize, tailPad;
    };

    const Case cases[] = {
        { 10000, 44100.0, 44100.0, 4096, 256, 4096 - 10000 % 256 },
        { 10240, 44100.0, 44100.0, 4096, 256, 4096 },                    // a whole number of hops
        { 48000, 48000.0, 44100.0, 4096, 256, 4096 - 44100 % 256 },      // read at the slot's rate
        { 100000, 96000.0, 96000.0, 8192, 512, 8192 - 100000 % 512 },
        { 0, 44100.0, 44100.0, 4096, 256, 4096 },
    };

    for (const auto& c : cases)
    {
        auto source = makeReader (c.length, c.sourceRate);
        RenderTrackSlot slot (c.frameSize, c.hopSize, c.slotRate, source.get(), true);
        slot.setSourceOffset (2.0, 1.0);
        EXPECT_EQ (slot.tailPad, c.tailPad) << c.length << " at " << c.sourceRate;
        EXPECT_EQ (slot.endSample, (int) (2.0 * c.slotRate));
    }

    RenderTrackSlot unbound (4096, 256, 44100.0, nullptr, false);
    // Without a source there is no remainder to take off, so the pad is a whole frame.
    unbound.setSourceOffset (1.0, 1.0);
    EXPECT_EQ (unbound.tailPad, 4096);
}

//==============================================================================
struct DrainCase
{
    const char* name;
    int fill;
    bool keepTail;
    int kept;
};

// GoogleTest finds this by argument lookup and prints the case name in its messages instead of raw
// bytes, so it has to stay in the namespace of `DrainCase`.
void PrintTo (const DrainCase& c, std::ostream* os) { *os << c.name; }

class RenderTrackSlotDrain : public ::testing::TestWithParam<DrainCase> {};

TEST_P (RenderTrackSlotDrain, KeepsAtMostOneHopFadedOut)
{
    const auto& c = GetParam();
    RenderTrackSlot slot (4096, 256, 44100.0, nullptr, false);
    slot.resampler.setRatio (2.0f);

    // The buffer has at least one sample even for the empty case; nothing is written to the queue
    // then.
    juce::AudioBuffer<float> block (2, std::max (1, c.fill));
    for (int i = 0; i < c.fill; ++i)
    {
        // The channels differ in sign and level, so a fade that missed one or mixed them up would
        // show.
        block.setSample (0, i, 1.0f);
        block.setSample (1, i, -0.5f);
    }

    const int firstStamp = 5000;
    if (c.fill > 0)
        slot.outputFifo.writeBlock (block, 0, c.fill, firstStamp);

    // Leave the resampler mid-stream, so the drain's reset shows.
    juce::AudioBuffer<float> input (2, 512), output (2, 512);
    input.clear();
    slot.resampler.process (input, output, 0, 512);
    ASSERT_EQ (slot.resampler.getDelayLeft(), 0);

    // The lock is taken by the caller here, before `drainFifo` changes the queue and the
    // resampler.
    const juce::ScopedLock locked (slot.lock);
    slot.drainFifo (c.keepTail);

    // At ratio 2 a fresh filter has a delay of 8. It was 0 just before, so the 8 proves the reset,
    // which happens with or without a kept tail.
    EXPECT_EQ (slot.resampler.getDelayLeft(), 8);
    ASSERT_EQ (slot.outputFifo.getFill(), c.kept);

    if (c.kept == 0)
        return;

    juce::AudioBuffer<float> read (2, c.kept);
    slot.outputFifo.readBlock (read, 0, c.kept, true);

    // Gain 1 at the first kept sample, falling towards 0.
    EXPECT_FLOAT_EQ (read.getSample (0, 0), 1.0f);
    EXPECT_FLOAT_EQ (read.getSample (1, 0), -0.5f);
    for (int i = 1; i < c.kept; ++i)
    {
        ASSERT_LT (read.getSample (0, i), read.getSample (0, i - 1));
        ASSERT_NEAR (read.getSample (1, i), -0.5f * read.getSample (0, i), 1.0e-6f);
    }
    // A straight fade of 1 - i / 256 would end at 1 / 256; the limit of 2 / 256 leaves room for a
    // slightly different slope.
    EXPECT_LT (read.getSample (0, c.kept - 1), 2.0f / (float) c.kept);

    // Stamped upwards from the middle stamp of what was read.
    const int middle = firstStamp + c.kept / 2;
    for (int i = 0; i < c.kept; ++i)
        ASSERT_EQ (slot.outputFifo.getStamp (i), middle + i);
}

// The fills lie on both sides of the 256-sample hop. Each name becomes part of a test name, so it
// must be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P (Cases, RenderTrackSlotDrain,
                          ::testing::Values (DrainCase { "EmptyKeepingTail", 0, true, 0 },
                                             DrainCase { "ShortFifoKeepsAll", 100, true, 100 },
                                             DrainCase { "LongFifoKeepsOneHop", 1000, true, 256 },
                                             DrainCase { "WithoutTail", 1000, false, 0 }),
                          [] (const auto& info) { return std::string (info.param.name); });

} // namespace
} // namespace kaloret
