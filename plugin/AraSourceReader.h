#pragma once

#include "platform/ara/AudioSource.h"
#include "platform/ara/HostAudioReader.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>
#include <set>
#include <vector>

namespace kaloret
{

/** A framework audio-format reader over a host audio source: its samples come from the host
    through the host's audio access, as 32-bit floats at the source's rate, length and
    channel count (format name "ARAAudioSourceReader").

    It is registered in its document controller's set of source readers from construction to
    destruction. Its host audio reader exists only while the host lets the plug-in read the
    source's samples: the controller opens it (enableHostReader) when the samples access
    begins, and closes it (dropHostReader) when it ends and (releaseSource) when the source
    goes. Without one a read gives silence and false.

    Reads come from pool threads, the host reader's changes from the message thread; one
    lock serialises both. Channels the caller does not want are read into scratch memory of
    the reading thread. Not copyable.
*/
class AraSourceReader  : public juce::AudioFormatReader
{
public:
    /** A reader of the source, entered in readers; when the source's samples access is on,
        it opens its host reader at once. */
    AraSourceReader (std::set<AraSourceReader*>& readers, ara::AudioSource& source);

    /** Leaves the readers set and closes the host reader. Message thread. */
    ~AraSourceReader() override;

    /** The framework's read: the host's samples, zeros past the source's end; silence and
        false without a host reader. The host's answer is passed on. */
    bool readSamples (int* const* destChannels, int numDestChannels, int startOffsetInDestBuffer,
                      juce::int64 startSampleInFile, int numSamples) override;

    /** Opens a host reader when the source's samples access is on, closing one already open.
        Message thread. */
    void enableHostReader();

    /** Closes the host reader, if open: the samples access has ended. Message thread. */
    void dropHostReader();

    /** The source is going: closes the host reader and forgets the source, so that every
        later read gives silence and false. Message thread. */
    void releaseSource();

    /** The source read, or null once released. */
    ara::AudioSource* getAudioSource() const;

    /** True while a host reader is open. */
    bool hasHostReader() const;

private:
    std::set<AraSourceReader*>& readers;
    ara::AudioSource* audioSource;
    std::unique_ptr<ara::HostAudioReader> hostReader;
    juce::CriticalSection lock;
    std::vector<void*> channelPointers;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AraSourceReader)
};

} // namespace kaloret
