#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

namespace kaloret
{

/** Reads the typed values of a stored record (little-endian int, float and double, one-byte
    bool, zero-terminated UTF-8 string) and remembers when the stream ended before a value
    was complete, so that a reader can tell damaged data from zeros.

    After a failure every further read returns 0, false or an empty string. Not copyable.
*/
class StoredValueReader
{
public:
    /** Reads from the stream, which must outlive this reader. */
    explicit StoredValueReader (juce::InputStream& input);

    //==============================================================================
    std::int32_t readInt();
    float readFloat();
    double readDouble();
    /** Nonzero reads as true. */
    bool readBool();
    /** Bytes up to the next zero byte, as UTF-8; a stream that ends first, or bytes that are
        not valid UTF-8 or would not be written back as the same bytes (a character in a
        longer form than needed), are damaged data. */
    juce::String readString();

    //==============================================================================
    /** True once a read found the stream too short or a string damaged. */
    bool hasFailed() const noexcept { return failed; }

    /** The stream read from. */
    juce::InputStream& getStream() noexcept { return input; }

private:
    bool readBytes (void* dest, size_t numBytes);

    juce::InputStream& input;
    bool failed = false;

    JUCE_DECLARE_NON_COPYABLE (StoredValueReader)
};

} // namespace kaloret
