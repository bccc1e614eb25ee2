#include "files/SerializationInputStream.h"

#include <juce_cryptography/juce_cryptography.h>

#include <cstring>

namespace kaloret
{

namespace
{
    constexpr int digestSize = 16;

    /** Reads up to numBytes, looping over short reads; returns the number read. */
    size_t readFully (juce::InputStream& source, void* dest, size_t numBytes)
    {
        size_t done = 0;

        while (done < numBytes)
        {
            const auto chunk = static_cast<int> (juce::jmin<size_t> (numBytes - done, 1 << 30));
            const auto got = source.read (static_cast<char*> (dest) + done, chunk);

            if (got <= 0)
                break;

            done += static_cast<size_t> (got);
        }

        return done;
    }
}

SerializationInputStream::SerializationInputStream (juce::InputStream& source)
{
    char leading[4] = {};
    const auto got = readFully (source, leading, sizeof (leading));
    formatNumber = got == sizeof (leading) ? static_cast<int> (juce::ByteOrder::littleEndianInt (leading)) : 0;

    if (formatNumber != 2 && formatNumber != 4)
    {
        // Format 1 is content without a container; its first field is the 1 just read.
        if (formatNumber == 1)
            source.setPosition (0);

        activeStream = &source;
        return;
    }

    char storedDigest[digestSize] = {};

    if (formatNumber == 4 && readFully (source, storedDigest, sizeof (storedDigest)) != sizeof (storedDigest))
        damaged = true;

    readPayload (source);

    if (formatNumber == 4)
    {
        // An empty block has no data pointer, which the digest must not be handed.
        static const char noBytes = 0;
        const juce::MD5 digest (payload.getSize() > 0 ? payload.getData() : &noBytes, payload.getSize());
        const auto computed = digest.getRawChecksumData();

        if (computed.getSize() != digestSize || std::memcmp (computed.getData(), storedDigest, digestSize) != 0)
            damaged = true;
    }

    payloadStream = std::make_unique<juce::MemoryInputStream> (payload, false);
    decompressor = std::make_unique<juce::GZIPDecompressorInputStream> (payloadStream.get(), false,
                                                                        juce::GZIPDecompressorInputStream::zlibFormat);
    activeStream = decompressor.get();
}

SerializationInputStream::~SerializationInputStream()
{
    decompressor.reset();
    payloadStream.reset();
    payload.reset();
}

void SerializationInputStream::readPayload (juce::InputStream& source)
{
    const auto total = source.getTotalLength();

    if (total < 0)
    {
        // A source without a known length is read to its end.
        source.readIntoMemoryBlock (payload);
        return;
    }

    const auto remaining = juce::jmax<juce::int64> (0, total - source.getPosition());
    payload.setSize (static_cast<size_t> (remaining));

    const auto got = readFully (source, payload.getData(), payload.getSize());

    if (got != payload.getSize())
    {
        // The source delivered less than it said it holds.
        payload.setSize (got);
        damaged = damaged || formatNumber == 4;
    }
}

juce::int64 SerializationInputStream::getTotalLength()
{
    return activeStream->getTotalLength();
}

bool SerializationInputStream::isExhausted()
{
    return activeStream->isExhausted();
}

int SerializationInputStream::read (void* destBuffer, int maxBytesToRead)
{
    return activeStream->read (destBuffer, maxBytesToRead);
}

juce::int64 SerializationInputStream::getPosition()
{
    return activeStream->getPosition();
}

bool SerializationInputStream::setPosition (juce::int64 newPosition)
{
    return activeStream->setPosition (newPosition);
}

} // namespace kaloret
