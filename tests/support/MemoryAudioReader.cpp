/*
 * Serves audio from vectors in memory through JUCE's reader interface while recording how it is
 * used. Each readSamples call raises a count of calls in progress, updates the highest count seen,
 * logs its range under a mutex and then copies in pieces, yielding between them so that
 * overlapping calls become likely.
 */
#include "MemoryAudioReader.h"

#include <algorithm>
#include <cstring>
#include <thread>

namespace kaloret::test
{

MemoryAudioReader::MemoryAudioReader (std::vector<std::vector<float>> channels, double rate)
    : juce::AudioFormatReader (nullptr, "Memory"),
      data (std::move (channels))
{
    sampleRate = rate;
    numChannels = (unsigned int) data.size();
    // The first channel sets the length, so the others must be at least as long.
    lengthInSamples = data.empty() ? 0 : (juce::int64) data.front().size();
    bitsPerSample = 32;
    usesFloatingPointData = true;
}

bool MemoryAudioReader::readSamples (int* const* destChannels, int numDestChannels, int startOffsetInDestBuffer,
                                     juce::int64 startSampleInFile, int numSamples)
{
    const auto now = ++inside;
    auto most = mostOverlapping.load();

    // A failed exchange reloads most, so the loop retries until this count is stored or another
    // thread has stored one as high.
    while (now > most && ! mostOverlapping.compare_exchange_weak (most, now)) {}

    {
        const std::lock_guard<std::mutex> guard (rangeMutex);
        ranges.emplace_back (startSampleInFile, startSampleInFile + numSamples);
    }

    // Like a stream: seek, then copy in small pieces, giving other threads room to collide.
    for (int done = 0; done < numSamples;)
    {
        const auto piece = std::min (numSamples - done, 1024);

        for (int ch = 0; ch < numDestChannels; ++ch)
        {
            if (destChannels[ch] == nullptr)
                continue;

            // The interface passes int pointers, but with usesFloatingPointData set they refer to
            // float samples.
            auto* dest = reinterpret_cast<float*> (destChannels[ch]) + startOffsetInDestBuffer + done;

            for (int i = 0; i < piece; ++i)
            {
                // Positions outside the clip and channels it lacks read as silence: 200 samples
                // from 900 of a 1000-sample clip end in 100 zeros.
                const auto index = startSampleInFile + done + i;
                dest[i] = (ch < (int) data.size() && index >= 0 && index < lengthInSamples)
                              ? data[(size_t) ch][(size_t) index] : 0.0f;
            }
        }

        done += piece;
        std::this_thread::yield();
    }

    --inside;
    return true;
}

std::vector<std::pair<juce::int64, juce::int64>> MemoryAudioReader::getReadRanges() const
{
    const std::lock_guard<std::mutex> guard (rangeMutex);
    return ranges;
}

int MemoryAudioReader::getReadCount() const
{
    const std::lock_guard<std::mutex> guard (rangeMutex);
    return (int) ranges.size();
}

} // namespace kaloret::test
