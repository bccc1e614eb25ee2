/*
 * Sends written bytes straight to the host archive at a position the caller may move, and buffers
 * nothing here.
 */
#include "plugin/ARAOutputStream.h"

namespace kaloret
{

bool ARAOutputStream::write (const void* data, size_t numBytes)
{
    if (! writer.writeBytesToArchive (position, (int64_t) numBytes, static_cast<const uint8_t*> (data)))
        return false;

    position += (juce::int64) numBytes;
    return true;
}

bool ARAOutputStream::setPosition (juce::int64 newPosition)
{
    if (newPosition < 0)
        return false;

    position = newPosition;
    return true;
}

} // namespace kaloret
