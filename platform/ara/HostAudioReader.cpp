/*
 * Opens a host audio reader on construction, forwards reads to it and closes it on destruction.
 * Without an audio access interface the object stays invalid and its reads return false.
 */
#include "platform/ara/HostAudioReader.h"

#include "platform/ara/AudioAccessController.h"
#include "platform/ara/AudioSource.h"
#include "platform/ara/Document.h"
#include "platform/ara/DocumentController.h"

namespace kaloret::ara
{

HostAudioReader::HostAudioReader (const AudioSource& source, bool use64BitSamples)
    : audioAccess (source.getDocument().getDocumentController().getHostInstance().audioAccess)
{
    if (audioAccess != nullptr)
        reader = audioAccess->createAudioReaderForSource (source.getHostRef(), use64BitSamples);
}

HostAudioReader::~HostAudioReader()
{
    // A non-null reader implies a non-null audioAccess, as the constructor sets it through that
    // interface alone.
    if (reader != nullptr)
        audioAccess->destroyAudioReader (reader);
}

bool HostAudioReader::readAudioSamples (int64_t samplePosition, int64_t samplesPerChannel, void* const* buffers) const
{
    if (reader == nullptr || buffers == nullptr || samplePosition < 0 || samplesPerChannel < 0)
        return false;

    // The end of the range is not compared with the source's length here.
    return audioAccess->readAudioSamples (reader, samplePosition, samplesPerChannel, buffers);
}

} // namespace kaloret::ara
