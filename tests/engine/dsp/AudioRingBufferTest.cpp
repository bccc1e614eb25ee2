#include "engine/dsp/AudioRingBuffer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace kaloret
{
namespace
{

constexpr int capacity = 32768;

/** A block whose sample i of channel c is base + 1000 c + i, so every sample says where it came from. */
juce::AudioBuffer<float> makeNumberedBlock (int channels, int length, float base)
{
    juce::AudioBuffer<float> block (channels, length);

    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < length; ++i)
            block.setSample (c, i, base + 1000.0f * (float) c + (float) i);

    return block;
}

/** Moves the ring's positions to p by writing and reading p samples. */
void moveTo (AudioRingBuffer& ring, int position)
{
    if (position == 0)
        return;

    juce::AudioBuffer<float> filler (2, position);
    filler.clear();
    filler.setSample (0, 0, 1.0f); // not clear
    ring.writeBlock (filler, 0, position, -100000);
    ring.readBlock (filler, 0, position, true);
}

struct WrapCase
{
    const char* name;
    int startPosition;
    int count;
    int expectedEndPosition;
    int samplesAtEnd;
};

TEST (AudioRingBuffer, WritesAndReadsWrapAroundAsATable)
{
    const std::vector<WrapCase> cases {
        { "write of 100 at 32700 wraps, 68 at the end", 32700, 100, 32, 68 },
        { "read of 256 at 32700 wraps, 68 at the end", 32700, 256, 188, 68 },
        { "block ends exactly at the capacity", 32668, 100, 32768, 100 },
        { "no wrap", 1000, 512, 1512, 512 },
        { "from the start", 0, 2048, 2048, 2048 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        AudioRingBuffer ring (2, capacity);
        moveTo (ring, c.startPosition);
        ASSERT_EQ (ring.getWritePosition(), c.startPosition);

        const int stamp = 5000;
        const auto block = makeNumberedBlock (2, c.count + 10, 0.0f);
        ring.writeBlock (block, 10, c.count, stamp);
        EXPECT_EQ (ring.getWritePosition(), c.expectedEndPosition);
        EXPECT_EQ (ring.getFill(), c.count);

        // Stamps run on across the wrap.
        for (int i = 0; i < c.count; ++i)
            ASSERT_EQ (ring.getStamp ((c.startPosition + i) % capacity), stamp + i) << i;

        EXPECT_EQ (ring.getSamples().getSample (1, (c.startPosition + c.samplesAtEnd - 1) % capacity),
                   1000.0f + 10.0f + (float) (c.samplesAtEnd - 1));

        juce::AudioBuffer<float> out (2, c.count);
        out.clear();
        const int middle = ring.readBlock (out, 0, c.count, true);
        EXPECT_EQ (middle, stamp + c.count / 2) << "the stamp of the block's middle sample";
        EXPECT_EQ (ring.getReadPosition(), c.expectedEndPosition);
        EXPECT_EQ (ring.getFill(), 0);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < c.count; ++i)
                ASSERT_EQ (out.getSample (ch, i), 1000.0f * (float) ch + 10.0f + (float) i) << ch << " " << i;
    }
}

TEST (AudioRingBuffer, AReadReturnsTheStampAtTheMiddleModuloTheCapacity)
{
    // A read of 256 from 32700: its middle is position 32828 mod 32768 = 60.
    AudioRingBuffer ring (2, capacity);
    moveTo (ring, 32700);
    ring.writeBlock (makeNumberedBlock (2, 256, 0.0f), 0, 256, 777);
    juce::AudioBuffer<float> out (2, 256);
    EXPECT_EQ (ring.readBlock (out, 0, 256, true), 777 + 128);
    EXPECT_EQ (ring.getStamp (60), 777 + 128);
    EXPECT_EQ (ring.getReadPosition(), 188);

    // A write that ended at the capacity wraps at the next write.
    AudioRingBuffer atEnd (2, 64);
    atEnd.writeBlock (makeNumberedBlock (2, 64, 0.0f), 0, 64, 0);
    EXPECT_EQ (atEnd.getWritePosition(), 64);
    atEnd.writeBlock (makeNumberedBlock (2, 4, 500.0f), 0, 4, 64);
    EXPECT_EQ (atEnd.getWritePosition(), 4);
    EXPECT_EQ (atEnd.getStamp (0), 64);
    EXPECT_EQ (atEnd.getSamples().getSample (0, 0), 500.0f);
}

TEST (AudioRingBuffer, MixingAddsAndReplacingCopiesWithTheClearFlags)
{
    AudioRingBuffer ring (2, 1024);
    EXPECT_TRUE (ring.getSamples().hasBeenCleared());

    // A clear source into a clear ring leaves it clear.
    juce::AudioBuffer<float> silence (2, 64);
    silence.clear();
    ring.writeBlock (silence, 0, 64, 0);
    EXPECT_TRUE (ring.getSamples().hasBeenCleared());

    juce::AudioBuffer<float> out (2, 64);
    for (int ch = 0; ch < 2; ++ch)
        juce::FloatVectorOperations::fill (out.getWritePointer (ch), 3.0f, 64);

    ring.readBlock (out, 0, 64, false);   // adding a clear ring adds nothing
    EXPECT_EQ (out.getSample (1, 10), 3.0f);

    ring.writeBlock (silence, 0, 64, 64);
    ring.readBlock (out, 0, 64, true);    // replacing from a clear ring clears the region
    EXPECT_EQ (out.getSample (1, 10), 0.0f);

    // Sound into the ring, then mixed onto a destination that already holds some.
    ring.writeBlock (makeNumberedBlock (2, 64, 1.0f), 0, 64, 128);
    EXPECT_FALSE (ring.getSamples().hasBeenCleared());

    for (int ch = 0; ch < 2; ++ch)
        juce::FloatVectorOperations::fill (out.getWritePointer (ch), 0.5f, 64);

    ring.readBlock (out, 0, 64, false);
    EXPECT_EQ (out.getSample (0, 5), 0.5f + 1.0f + 5.0f);
    EXPECT_EQ (out.getSample (1, 5), 0.5f + 1001.0f + 5.0f);

    // A clear source written over sound zeroes that region.
    ring.writeBlock (makeNumberedBlock (2, 64, 1.0f), 0, 64, 192);
    ring.writeBlock (silence, 0, 64, 256);
    juce::AudioBuffer<float> two (2, 128);
    ring.readBlock (two, 0, 128, true);
    EXPECT_EQ (two.getSample (0, 1), 2.0f);
    EXPECT_EQ (two.getSample (0, 64 + 1), 0.0f);

    // A destination with one channel takes only channel 0.
    ring.writeBlock (makeNumberedBlock (2, 16, 7.0f), 0, 16, 0);
    juce::AudioBuffer<float> mono (1, 16);
    ring.readBlock (mono, 0, 16, true);
    EXPECT_EQ (mono.getSample (0, 3), 10.0f);
}

TEST (AudioRingBuffer, ResetEmptiesAndBlocksTooLongAreCutToTheRing)
{
    AudioRingBuffer ring (2, 256);
    ring.writeBlock (makeNumberedBlock (2, 100, 0.0f), 0, 100, 0);
    ring.reset();
    EXPECT_EQ (ring.getFill(), 0);
    EXPECT_EQ (ring.getWritePosition(), 0);
    EXPECT_EQ (ring.getReadPosition(), 0);

    // Longer than the ring, or reaching past the source: never outside either buffer.
    const auto big = makeNumberedBlock (2, 1000, 0.0f);
    ring.writeBlock (big, 0, 1000, 0);
    EXPECT_EQ (ring.getFill(), 256);
    ring.writeBlock (big, 990, 100, 0);
    EXPECT_EQ (ring.getFill(), 266);

    juce::AudioBuffer<float> small (2, 32);
    ring.readBlock (small, 20, 64, true);
    EXPECT_EQ (ring.getFill(), 254);
}

/** As in playback: a renderer writes and the audio thread reads, both under the owner's
    lock, while the renderer also asks the fill without that lock to decide whether to
    render more. The fill it sees is always a count the ring has held. */
TEST (AudioRingBuffer, TheFillMayBeAskedWithoutTheOwnersLock)
{
    constexpr int ringSize = 1024, block = 64, blocks = 20000;
    AudioRingBuffer ring (2, ringSize);
    juce::CriticalSection ownerLock;
    std::atomic<bool> done { false };

    std::thread reader ([&]
    {
        juce::AudioBuffer<float> destination (2, block);
        for (int read = 0; read < blocks;)
        {
            {
                const juce::ScopedLock locked (ownerLock);
                if (ring.getFill() >= block)
                {
                    ring.readBlock (destination, 0, block, true);
                    ++read;
                    continue;
                }
            }
            std::this_thread::yield();
        }
        done = true;
    });

    const auto source = makeNumberedBlock (2, block, 0.0f);
    int written = 0, lowest = ringSize, highest = 0;

    while (! done.load())
    {
        const int fill = ring.getFill();   // unlocked, as the processing step asks
        lowest = std::min (lowest, fill);
        highest = std::max (highest, fill);

        if (written < blocks && fill <= ringSize - block)
        {
            const juce::ScopedLock locked (ownerLock);
            ring.writeBlock (source, 0, block, written * block);
            ++written;
        }
        else
        {
            std::this_thread::yield();
        }
    }

    reader.join();
    EXPECT_EQ (written, blocks);
    EXPECT_EQ (ring.getFill(), 0);
    EXPECT_GE (lowest, 0);
    EXPECT_LE (highest, ringSize);
}

} // namespace
} // namespace kaloret
