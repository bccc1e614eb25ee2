#pragma once

#include "platform/ara/HostArchiveWriter.h"

#include <juce_core/juce_core.h>

namespace kaloret
{

/** Writes into a host archive: each write goes to the host at the stream's position. */
class ARAOutputStream : public juce::OutputStream
{
public:
    /** The writer is not owned and must outlive the stream. */
    explicit ARAOutputStream (const ara::HostArchiveWriter& writerToUse) : writer (writerToUse) {}

    /** The host is asked to write the bytes at the position; only a write it took moves the
        position on. */
    bool write (const void* data, size_t numBytes) override;

    juce::int64 getPosition() override   { return position; }

    /** Any position from 0 on; a negative one is refused. */
    bool setPosition (juce::int64 newPosition) override;

    /** The host's archive has nothing to flush. */
    void flush() override {}

private:
    const ara::HostArchiveWriter& writer;
    juce::int64 position = 0;

    JUCE_DECLARE_NON_COPYABLE (ARAOutputStream)
};

} // namespace kaloret
