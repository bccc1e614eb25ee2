#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <vector>

namespace kaloret
{

/** A circular multi-channel float FIFO in which every sample carries a stamp: the
    playback position, in output samples, that it belongs to.

    It has no lock of its own: writers and readers hold their owner's lock. The fill alone
    may be asked without that lock (a renderer deciding whether to render more while the
    audio thread reads): it is atomic, and what it says may be one block out of date.
    Nothing here checks the fill: writers stay below the capacity and readers check the
    fill before reading. Reading and writing never allocate, so the audio thread may read.

    Non-copyable.
*/
class AudioRingBuffer
{
public:
    /** Builds a cleared ring of numChannels x capacity samples with zeroed stamps. */
    explicit AudioRingBuffer (int numChannels = 2, int capacity = 32768);

    /** Copies count samples of every channel from source (starting at sourceStart) to the
        write position, wrapping at the end, and stamps them stamp, stamp + 1, ...
        A clear source clears the region it lands on (unless the ring is clear). */
    void writeBlock (const juce::AudioBuffer<float>& source, int sourceStart, int count, int stamp);

    /** Moves count samples from the read position into destination at start, wrapping at
        the end; replace copies, otherwise the samples are added. Returns the stamp of the
        sample in the middle of the block, at (read position + count / 2) mod capacity. */
    int readBlock (juce::AudioBuffer<float>& destination, int start, int count, bool replace);

    /** Gives the ring a new capacity, empty and cleared; allocates, so never on the audio
        thread. */
    void setCapacity (int newCapacity);

    /** Drops up to count samples from the read position (never more than the fill),
        wrapping at the end; returns how many went. */
    int skip (int count) noexcept;

    /** Samples that can still be written. */
    int getFreeSpace() const noexcept       { return capacity - fill.load(); }

    /** Empties the ring: read and write positions and fill back to 0. */
    void reset() noexcept;

    /** Samples written and not yet read. */
    int getFill() const noexcept            { return fill.load(); }
    int getWritePosition() const noexcept   { return writePosition; }
    int getReadPosition() const noexcept    { return readPosition; }
    int getNumChannels() const noexcept     { return channels; }
    int getCapacity() const noexcept        { return capacity; }

    /** The stamp stored at a ring position (0 .. capacity - 1). */
    int getStamp (int position) const       { return stamps[(size_t) position]; }

    /** The ring's samples, for owners that inspect or clear them. */
    const juce::AudioBuffer<float>& getSamples() const noexcept { return samples; }

private:
    //==============================================================================
    int channels;
    int capacity;
    juce::AudioBuffer<float> samples;
    int writePosition = 0;
    int readPosition = 0;
    std::atomic<int> fill { 0 };
    std::vector<int> stamps;

    JUCE_DECLARE_NON_COPYABLE (AudioRingBuffer)
};

} // namespace kaloret
