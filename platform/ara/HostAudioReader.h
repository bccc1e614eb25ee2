#pragma once

#include "platform/ara/HostRefs.h"

#include <cstdint>

namespace kaloret::ara
{

class AudioSource;
class AudioAccessController;

/** A host reader of one audio source's samples, open from construction to destruction.
    Make and destroy it on the message thread; read it from any thread. */
class HostAudioReader
{
public:
    /** Opens a reader through the source's document controller. */
    explicit HostAudioReader (const AudioSource& source, bool use64BitSamples = false);
    ~HostAudioReader();

    /** True when the host opened the reader. */
    bool isValid() const noexcept { return reader != nullptr; }

    /** Reads samplesPerChannel samples from samplePosition into one buffer per channel of
        the source; false when the host could not or the request makes no sense. */
    bool readAudioSamples (int64_t samplePosition, int64_t samplesPerChannel, void* const* buffers) const;

    HostAudioReader (const HostAudioReader&) = delete;
    HostAudioReader& operator= (const HostAudioReader&) = delete;

private:
    AudioAccessController* audioAccess;
    AudioReaderHostRef reader = nullptr;
};

} // namespace kaloret::ara
