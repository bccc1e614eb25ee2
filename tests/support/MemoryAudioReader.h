#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <atomic>
#include <mutex>
#include <utility>
#include <vector>

namespace kaloret::test
{

/** A framework reader over float channels held in memory, like a file reader with one
    stream position: it counts its reads, remembers their ranges and notices when two
    threads read it at the same moment. */
class MemoryAudioReader  : public juce::AudioFormatReader
{
public:
    MemoryAudioReader (std::vector<std::vector<float>> channels, double sampleRate);

    bool readSamples (int* const* destChannels, int numDestChannels, int startOffsetInDestBuffer,
                      juce::int64 startSampleInFile, int numSamples) override;

    /** The [first, end) ranges read so far, in order. */
    std::vector<std::pair<juce::int64, juce::int64>> getReadRanges() const;

    /** The number of readSamples calls so far. */
    int getReadCount() const;

    /** The most reads that overlapped in time. */
    int getMostOverlappingReads() const    { return mostOverlapping.load(); }

    const std::vector<std::vector<float>> data;

private:
    mutable std::mutex rangeMutex;
    std::vector<std::pair<juce::int64, juce::int64>> ranges;
    std::atomic<int> inside { 0 };
    std::atomic<int> mostOverlapping { 0 };
};

} // namespace kaloret::test
