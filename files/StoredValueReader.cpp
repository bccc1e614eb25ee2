#include "files/StoredValueReader.h"

#include "model/StreamReading.h"

#include <cstring>

namespace kaloret
{

namespace
{
    constexpr size_t maxStringBytes = 1 << 24;
}

StoredValueReader::StoredValueReader (juce::InputStream& inputStream)
    : input (inputStream)
{
}

bool StoredValueReader::readBytes (void* dest, size_t numBytes)
{
    if (failed || ! readExactly (input, dest, numBytes))
    {
        failed = true;
        std::memset (dest, 0, numBytes);
        return false;
    }

    return true;
}

std::int32_t StoredValueReader::readInt()
{
    char bytes[4];
    readBytes (bytes, sizeof (bytes));
    return static_cast<std::int32_t> (juce::ByteOrder::littleEndianInt (bytes));
}

float StoredValueReader::readFloat()
{
    const auto bits = static_cast<std::uint32_t> (readInt());
    float value;
    std::memcpy (&value, &bits, sizeof (value));
    return value;
}

double StoredValueReader::readDouble()
{
    char bytes[8];
    readBytes (bytes, sizeof (bytes));
    const auto bits = juce::ByteOrder::littleEndianInt64 (bytes);
    double value;
    std::memcpy (&value, &bits, sizeof (value));
    return value;
}

bool StoredValueReader::readBool()
{
    char byte = 0;
    readBytes (&byte, 1);
    return byte != 0;
}

juce::String StoredValueReader::readString()
{
    juce::MemoryOutputStream text;

    for (;;)
    {
        char byte = 0;

        if (! readBytes (&byte, 1))
            return {};

        if (byte == 0)
            break;

        // No stored text comes near this; a longer run is damaged data.
        if (text.getDataSize() >= maxStringBytes)
        {
            failed = true;
            return {};
        }

        text.writeByte (byte);
    }

    const auto* bytes = static_cast<const char*> (text.getData());
    const auto numBytes = static_cast<int> (text.getDataSize());

    if (! juce::CharPointer_UTF8::isValidString (bytes, numBytes))
    {
        failed = true;
        return {};
    }

    // The framework keeps the bytes as they are but counts them by the characters they decode
    // to when writing them back. A sequence in a longer form than needed (0xc1 0x9b for '[')
    // passes the check above and would be written back without its terminating zero, shifting
    // every later field of a saved state; the only text kept is text that writes back unchanged.
    auto result = juce::String::fromUTF8 (bytes, numBytes);

    if (result.getNumBytesAsUTF8() != static_cast<size_t> (numBytes)
        || (numBytes > 0 && std::memcmp (result.toRawUTF8(), bytes, static_cast<size_t> (numBytes)) != 0))
    {
        failed = true;
        return {};
    }

    return result;
}

} // namespace kaloret
