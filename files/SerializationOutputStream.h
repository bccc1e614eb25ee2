#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace kaloret
{

/** Writes the state container: everything written to it is compressed into memory, and the
    first flush writes the int32 format 4, the MD5 of the compressed bytes and the compressed
    bytes to the target in one pass.

    The target sees nothing before that flush, so it never holds half a container unless the
    target itself fails. The destructor flushes, so the target must outlive this stream.
    Not copyable.
*/
class SerializationOutputStream : public juce::OutputStream
{
public:
    /** The format number every container is written with. */
    static constexpr int currentFormat = 4;

    /** Collects a container for the target (not owned); writes nothing to it yet. */
    explicit SerializationOutputStream (juce::OutputStream& target);

    /** Flushes (a container never flushed is still complete), then frees the memory. */
    ~SerializationOutputStream() override;

    //==============================================================================
    /** The first call writes the container to the target and flushes it; later calls do nothing. */
    void flush() override;

    /** Forwarded to the compressor, which cannot seek. */
    bool setPosition (juce::int64 newPosition) override;

    /** Forwarded to the compressor. */
    juce::int64 getPosition() override;

    /** Compresses the bytes into memory; false once the container has been flushed. */
    bool write (const void* data, size_t numBytes) override;

    //==============================================================================
    /** True once flushed and every write, compression and target write succeeded. */
    bool wasWrittenSuccessfully() const noexcept { return finished && ! failed; }

private:
    juce::OutputStream& target;
    juce::MemoryBlock compressedData;
    juce::MemoryOutputStream compressedStream;
    std::unique_ptr<juce::GZIPCompressorOutputStream> compressor;
    juce::OutputStream* activeStream = nullptr;
    bool finished = false;
    bool failed = false;

    JUCE_DECLARE_NON_COPYABLE (SerializationOutputStream)
};

} // namespace kaloret
