/*
 * Serves the framework's sample reads from a host audio source. A read goes to the open host
 * reader, with unwanted channels pointed at scratch memory, or without one clears the caller's
 * channels and returns false. Opening, closing and releasing take the lock that a read holds to
 * its end, so the host reader cannot vanish during a read. Once the source is released, no host
 * reader can be opened again.
 */
#include "plugin/AraSourceReader.h"

#include <algorithm>
#include <cstring>

namespace kaloret
{

namespace
{
    // The int pointers carry float samples; zero bytes read as 0.0f.
    void clearChannels (int* const* destChannels, int numDestChannels, int offset, int count)
    {
        for (int ch = 0; ch < numDestChannels; ++ch)
            if (destChannels[ch] != nullptr)
                std::memset (destChannels[ch] + offset, 0, (size_t) count * sizeof (float));
    }

    // The host writes every channel of the source; those the caller does not want land here.
    // One buffer per thread, so that reads on several threads never share it.
    float* scratchFor (int numSamples)
    {
        // Grows to the largest read of its thread and does not shrink. Its content is left over
        // from earlier reads.
        thread_local std::vector<float> scratch;

        if (scratch.size() < (size_t) numSamples)
            scratch.resize ((size_t) numSamples, 0.0f);

        return scratch.data();
    }
}

AraSourceReader::AraSourceReader (std::set<AraSourceReader*>& readersToJoin, ara::AudioSource& source)
    : juce::AudioFormatReader (nullptr, "ARAAudioSourceReader"),
      readers (readersToJoin),
      audioSource (&source)
{
    // The base class got no stream, so the format fields it would normally take from a file are
    // filled in from the source.
    sampleRate = source.getSampleRate();
    bitsPerSample = 32;
    lengthInSamples = std::max<juce::int64> (0, source.getSampleCount());
    numChannels = (unsigned int) std::max (0, source.getChannelCount());
    usesFloatingPointData = true;

    readers.insert (this);
    channelPointers.resize (numChannels);
    enableHostReader();
}

AraSourceReader::~AraSourceReader()
{
    readers.erase (this);
    releaseSource();
}

bool AraSourceReader::readSamples (int* const* destChannels, int numDestChannels, int startOffsetInDestBuffer,
                                   juce::int64 startSampleInFile, int numSamples)
{
    const juce::ScopedLock sl (lock);

    if (numSamples <= 0)
        return true;

    if (audioSource == nullptr || hostReader == nullptr)
    {
        clearChannels (destChannels, numDestChannels, startOffsetInDestBuffer, numSamples);
        return false;
    }

    auto* scratch = scratchFor (numSamples);

    // Unwanted channels can all share one scratch buffer, as its samples are not used. For a
    // stereo source and a caller that wants only the first channel, pointer 0 leads to the
    // caller's buffer and pointer 1 to scratch.
    for (int ch = 0; ch < (int) channelPointers.size(); ++ch)
        channelPointers[(size_t) ch] = ch < numDestChannels && destChannels[ch] != nullptr
                                           ? static_cast<void*> (destChannels[ch] + startOffsetInDestBuffer)
                                           : static_cast<void*> (scratch);

    auto count = (juce::int64) numSamples;

    if (startSampleInFile + count > lengthInSamples)
    {
        // Clears the whole range first, then asks for what exists. With a length of 1000, a read
        // of 256 from 900 gets 100 samples from the host, and the other 156 stay zero.
        clearChannels (destChannels, numDestChannels, startOffsetInDestBuffer, numSamples);
        count = std::max<juce::int64> (0, lengthInSamples - startSampleInFile);
    }

    // Past the end there is nothing to ask for: a host may refuse a position beyond its source.
    if (count == 0)
        return true;

    return hostReader->readAudioSamples (startSampleInFile, count, channelPointers.data());
}

void AraSourceReader::enableHostReader()
{
    const juce::ScopedLock sl (lock);
    // Closed before the access is checked, so no old reader stays open when the access is off.
    hostReader.reset();

    if (audioSource == nullptr || ! audioSource->isSampleAccessEnabled())
        return;

    auto opened = std::make_unique<ara::HostAudioReader> (*audioSource, false);

    // A reader that is not valid is destroyed on return, and reads go on giving silence.
    if (opened->isValid())
        hostReader = std::move (opened);
}

void AraSourceReader::dropHostReader()
{
    const juce::ScopedLock sl (lock);
    hostReader.reset();
}

void AraSourceReader::releaseSource()
{
    const juce::ScopedLock sl (lock);
    // The host reader was opened on this source, so it goes before the source is forgotten.
    hostReader.reset();
    audioSource = nullptr;
}

ara::AudioSource* AraSourceReader::getAudioSource() const
{
    const juce::ScopedLock sl (lock);
    return audioSource;
}

bool AraSourceReader::hasHostReader() const
{
    const juce::ScopedLock sl (lock);
    return hostReader != nullptr;
}

} // namespace kaloret
