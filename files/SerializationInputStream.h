#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace kaloret
{

/** Reads a state container and hands out its content.

    The constructor reads the header and, for the compressed formats (2, and 4 with its MD5
    digest), the whole payload; reads then come from the decompressor. Format 1 is the oldest
    content without any container and is read from the source's first byte; any other leading
    value is followed by uncompressed content, read straight from the source, which must then
    outlive this stream. A format-4 digest that does not match only marks the data damaged:
    callers check isDamaged right after construction and read nothing when it is set.
    Not copyable.
*/
class SerializationInputStream : public juce::InputStream
{
public:
    /** Reads the container's header (and payload) from the source (not owned). */
    explicit SerializationInputStream (juce::InputStream& source);

    ~SerializationInputStream() override;

    //==============================================================================
    /** True when the stored digest does not match the payload, or a format-4 header is cut short. */
    bool isDamaged() const noexcept { return damaged; }

    /** The leading 32-bit value of the source. */
    int getFormatNumber() const noexcept { return formatNumber; }

    //==============================================================================
    /** -1 through the decompressor (the content length is not stored). */
    juce::int64 getTotalLength() override;
    bool isExhausted() override;
    int read (void* destBuffer, int maxBytesToRead) override;
    juce::int64 getPosition() override;
    bool setPosition (juce::int64 newPosition) override;

private:
    void readPayload (juce::InputStream& source);

    int formatNumber = 0;
    juce::MemoryBlock payload;
    std::unique_ptr<juce::MemoryInputStream> payloadStream;
    std::unique_ptr<juce::GZIPDecompressorInputStream> decompressor;
    juce::InputStream* activeStream = nullptr;
    bool damaged = false;

    JUCE_DECLARE_NON_COPYABLE (SerializationInputStream)
};

} // namespace kaloret
