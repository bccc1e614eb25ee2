/*
 * Reads the host archive from one position, which only a successful read or an accepted seek
 * moves.
 */
#include "plugin/ARAInputStream.h"

namespace kaloret
{

int ARAInputStream::read (void* destBuffer, int maxBytesToRead)
{
    // Clamped to what is left: at position 90 of 100, a request for 64 bytes asks the host for 10.
    const auto count = juce::jmin ((juce::int64) maxBytesToRead, totalSize - position);
    if (count <= 0)
        return 0;

    if (! reader.readBytesFromArchive (position, count, static_cast<uint8_t*> (destBuffer)))
    {
        // The end of the archive also returns 0, so this flag is what tells a refusal apart. The
        // position stays where it was.
        failed = true;
        return 0;
    }

    position += count;
    return (int) count;
}

bool ARAInputStream::setPosition (juce::int64 newPosition)
{
    if (newPosition < 0 || newPosition >= totalSize)
        return false;

    position = newPosition;
    return true;
}

} // namespace kaloret
