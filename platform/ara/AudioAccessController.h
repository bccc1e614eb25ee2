#pragma once

#include "platform/ara/HostRefs.h"

#include <cstdint>

namespace kaloret::ara
{

/** The host's access to the samples of its audio sources. A reader belongs to one source;
    readAudioSamples may be called from any thread, the other calls from the message thread. */
class AudioAccessController
{
public:
    virtual ~AudioAccessController() = default;

    /** Opens a reader for the source's samples; null when the host cannot. */
    virtual AudioReaderHostRef createAudioReaderForSource (AudioSourceHostRef source, bool use64BitSamples) = 0;

    /** Reads samplesPerChannel samples from samplePosition into one buffer per source channel. */
    virtual bool readAudioSamples (AudioReaderHostRef reader, int64_t samplePosition,
                                   int64_t samplesPerChannel, void* const* buffers) = 0;

    /** Closes a reader. */
    virtual void destroyAudioReader (AudioReaderHostRef reader) = 0;
};

} // namespace kaloret::ara
