/*
 * Collects a document's bytes in compressed form and hands them to the target as one container.
 * Writes pass through the compressor into a memory block until the first flush, which ends the
 * compression, computes the digest and sends everything out. After that activeStream is null,
 * which is how later writes and seeks are refused.
 */
#include "files/SerializationOutputStream.h"

#include <juce_cryptography/juce_cryptography.h>

namespace kaloret
{

namespace
{
    // Level 1 keeps saving fast for documents with several megabytes of curves.
    constexpr int compressionLevel = 1;
}

SerializationOutputStream::SerializationOutputStream (juce::OutputStream& targetStream)
    : target (targetStream),
      compressedStream (compressedData, false),
      compressor (std::make_unique<juce::GZIPCompressorOutputStream> (compressedStream, compressionLevel)),
      activeStream (compressor.get())
{
}

SerializationOutputStream::~SerializationOutputStream()
{
    flush();
    compressor.reset();
}

void SerializationOutputStream::flush()
{
    if (finished)
        return;

    // Set before any output, so that after a failed attempt the destructor's flush does not send a
    // second container to the target.
    finished = true;

    // Closes the zlib stream with its trailer.
    compressor->flush();
    activeStream = nullptr;
    compressedStream.flush();

    const auto* bytes = compressedStream.getData();
    const auto numBytes = compressedStream.getDataSize();
    const juce::MD5 digest (bytes, numBytes);
    const auto rawDigest = digest.getRawChecksumData();

    // The chain stops at the first failed write, so no part follows a missing one. The number and
    // digest take 4 + 16 bytes, so 1000 compressed bytes make a container of 1020.
    bool ok = target.writeInt (currentFormat);
    ok = ok && target.write (rawDigest.getData(), rawDigest.getSize());
    ok = ok && (numBytes == 0 || target.write (bytes, numBytes));
    target.flush();

    if (! ok)
        failed = true;
}

bool SerializationOutputStream::setPosition (juce::int64 newPosition)
{
    return activeStream != nullptr && activeStream->setPosition (newPosition);
}

juce::int64 SerializationOutputStream::getPosition()
{
    return activeStream != nullptr ? activeStream->getPosition() : compressedStream.getPosition();
}

bool SerializationOutputStream::write (const void* data, size_t numBytes)
{
    if (activeStream == nullptr)
        return false;

    if (numBytes == 0)
        return true;

    if (! activeStream->write (data, numBytes))
    {
        failed = true;
        return false;
    }

    return true;
}

} // namespace kaloret
