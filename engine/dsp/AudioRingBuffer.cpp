/*
 * Moves blocks of samples through a ring, with one stamp per position shared by all channels.
 * writeBlock and readBlock each split a block that crosses the end into two copies and then move
 * their own position; fill links the two sides. Either position may rest at capacity after a block
 * that ends exactly there, and is wrapped at the next call.
 */
#include "engine/dsp/AudioRingBuffer.h"

#include <algorithm>

namespace kaloret
{

AudioRingBuffer::AudioRingBuffer (int numChannels, int capacityToUse)
    : channels (numChannels),
      capacity (std::max (1, capacityToUse)),
      samples (numChannels, std::max (1, capacityToUse)),
      stamps ((size_t) std::max (1, capacityToUse), 0)
{
    samples.clear();
}

void AudioRingBuffer::setCapacity (int newCapacity)
{
    // At least 1, because positions are taken modulo the capacity.
    capacity = std::max (1, newCapacity);
    samples.setSize (channels, capacity);
    samples.clear();
    stamps.assign ((size_t) capacity, 0);
    reset();
}

namespace
{
    // A block longer than the ring, or reaching past the caller's buffer, would write
    // outside memory; such a block is cut to what fits.
    int usableCount (int count, int capacity, int bufferStart, int bufferLength)
    {
        // With 700 samples in the buffer and a start at 300, a count of 512 becomes 400; a start
        // past the end gives 0.
        return std::max (0, std::min ({ count, capacity, bufferLength - bufferStart }));
    }
}

void AudioRingBuffer::writeBlock (const juce::AudioBuffer<float>& source, int sourceStart, int count, int stamp)
{
    count = usableCount (count, capacity, sourceStart, source.getNumSamples());

    if (count <= 0 || sourceStart < 0)
        return;

    if (writePosition >= capacity)
        writePosition = 0;

    const int copyChannels = std::min (channels, source.getNumChannels());
    // With capacity 1000 and position 900, a count of 300 splits into 100 at the end and 200 at
    // the front, leaving the position at 200.
    const int first = std::min (count, capacity - writePosition);
    const int rest = count - first;

    for (int c = 0; c < copyChannels; ++c)
    {
        samples.copyFrom (c, writePosition, source, c, sourceStart, first);

        if (rest > 0)
            samples.copyFrom (c, 0, source, c, sourceStart + first, rest);
    }

    for (int i = 0; i < first; ++i)
        stamps[(size_t) (writePosition + i)] = stamp + i;

    for (int i = 0; i < rest; ++i)
        stamps[(size_t) i] = stamp + first + i;

    // Raised after the samples and stamps are in place, since fill may be read without the lock.
    fill += count;
    writePosition = rest > 0 ? rest : writePosition + count;
}

int AudioRingBuffer::readBlock (juce::AudioBuffer<float>& destination, int start, int count, bool replace)
{
    // Taken before the position moves and from the requested count; the modulo also covers a
    // position resting at capacity.
    const int middleStamp = stamps[(size_t) ((readPosition + std::max (0, count) / 2) % capacity)];
    count = usableCount (count, capacity, start, destination.getNumSamples());

    if (count <= 0 || start < 0)
        return middleStamp;

    if (readPosition >= capacity)
        readPosition = 0;

    const int copyChannels = std::min (channels, destination.getNumChannels());
    const int first = std::min (count, capacity - readPosition);
    const int rest = count - first;

    for (int c = 0; c < copyChannels; ++c)
    {
        if (replace)
        {
            destination.copyFrom (c, start, samples, c, readPosition, first);

            if (rest > 0)
                destination.copyFrom (c, start + first, samples, c, 0, rest);
        }
        else
        {
            destination.addFrom (c, start, samples, c, readPosition, first);

            if (rest > 0)
                destination.addFrom (c, start + first, samples, c, 0, rest);
        }
    }

    fill -= count;
    readPosition = rest > 0 ? rest : readPosition + count;
    return middleStamp;
}

int AudioRingBuffer::skip (int count) noexcept
{
    // Limiting to the fill keeps it from going negative; a negative count drops nothing.
    count = std::min (count, fill.load());
    if (count <= 0)
        return 0;

    if (readPosition >= capacity)
        readPosition = 0;

    readPosition = (readPosition + count) % capacity;
    fill -= count;
    return count;
}

void AudioRingBuffer::reset() noexcept
{
    // Samples and stamps stay in memory; only the positions and the fill make the ring empty.
    writePosition = 0;
    readPosition = 0;
    fill = 0;
}

} // namespace kaloret
