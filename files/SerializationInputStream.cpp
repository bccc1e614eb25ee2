/*
 * Turns a stored state into a plain stream of its content. The constructor does the work that
 * depends on the format: it reads the leading number, then either points activeStream at the
 * source itself or loads the payload, checks it and points activeStream at a decompressor over it.
 * The overridden stream methods only forward to activeStream, which is therefore set on both
 * paths, even for damaged data.
 */
#include "files/SerializationInputStream.h"

#include "model/StreamReading.h"

#include <juce_cryptography/juce_cryptography.h>

#include <cstring>

namespace kaloret
{

namespace
{
    constexpr int digestSize = 16;
}

SerializationInputStream::SerializationInputStream (juce::InputStream& source)
{
    char leading[4] = {};
    // A source with fewer than four bytes counts as format 0 and takes the uncompressed path
    // below.
    formatNumber = readExactly (source, leading, sizeof (leading)) ? static_cast<int> (juce::ByteOrder::littleEndianInt (leading)) : 0;

    if (formatNumber != 2 && formatNumber != 4)
    {
        // Format 1 is content without a container; its first field is the 1 just read.
        if (formatNumber == 1)
            source.setPosition (0);

        activeStream = &source;
        return;
    }

    char storedDigest[digestSize] = {};

    if (formatNumber == 4 && ! readExactly (source, storedDigest, sizeof (storedDigest)))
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

    // Nothing is copied or owned along this chain: the decompressor reads from payloadStream,
    // which reads payload in place. The payload must not be resized from here on, and the
    // destructor takes the three down in reverse order.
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

    // A source of 1020 bytes standing at 20, behind the number and the digest, leaves 1000 to
    // load. A position beyond the end gives 0 rather than a negative value, which the cast to
    // size_t would make huge.
    const auto remaining = juce::jmax<juce::int64> (0, total - source.getPosition());
    payload.setSize (static_cast<size_t> (remaining));

    const auto got = readUpTo (source, payload.getData(), payload.getSize());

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
