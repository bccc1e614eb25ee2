#pragma once

#include "platform/ara/HostArchiveReader.h"

#include <juce_core/juce_core.h>

namespace kaloret
{

/** Reads a host archive. Its size is asked once, when the stream is made; a read the host
    refuses delivers nothing and marks the stream failed. */
class ARAInputStream : public juce::InputStream
{
public:
    /** The reader is not owned and must outlive the stream. */
    explicit ARAInputStream (const ara::HostArchiveReader& readerToUse)
        : reader (readerToUse), totalSize (readerToUse.getArchiveSize()) {}

    /** Up to the bytes the archive still holds; 0 when the host refused them. */
    int read (void* destBuffer, int maxBytesToRead) override;

    juce::int64 getTotalLength() override   { return totalSize; }
    bool isExhausted() override             { return position >= totalSize; }
    juce::int64 getPosition() override      { return position; }

    /** Only a position inside the archive. */
    bool setPosition (juce::int64 newPosition) override;

    /** True once the host refused a read. */
    bool hasFailed() const noexcept   { return failed; }

private:
    const ara::HostArchiveReader& reader;
    juce::int64 position = 0;
    juce::int64 totalSize = 0;
    bool failed = false;

    JUCE_DECLARE_NON_COPYABLE (ARAInputStream)
};

} // namespace kaloret
