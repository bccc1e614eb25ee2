/*
 * Reads bytes from a stream and checks sizes against what it has left. readExactly builds on
 * readUpTo, and isCountPossible on getRemainingBytes.
 */
#include "model/StreamReading.h"

#include <algorithm>

namespace kaloret
{

juce::int64 getRemainingBytes (juce::InputStream& input)
{
    const auto total = input.getTotalLength();

    if (total < 0)
        return -1;

    return std::max<juce::int64> (0, total - input.getPosition());
}

size_t readUpTo (juce::InputStream& input, void* dest, size_t numBytes)
{
    size_t done = 0;

    while (done < numBytes)
    {
        // InputStream::read takes an int, so larger requests go out in pieces of at most 1 GiB.
        const auto chunk = static_cast<int> (std::min<size_t> (numBytes - done, 1 << 30));
        const auto got = input.read (static_cast<char*> (dest) + done, chunk);

        if (got <= 0)
            break;

        done += static_cast<size_t> (got);
    }

    return done;
}

bool readExactly (juce::InputStream& input, void* dest, size_t numBytes)
{
    return readUpTo (input, dest, numBytes) == numBytes;
}

bool isCountPossible (juce::InputStream& input, std::int32_t count, std::int64_t minElementBytes)
{
    if (count < 0)
        return false;

    const auto remaining = getRemainingBytes (input);
    // The product is 64-bit: 1,000 elements of 4 bytes need 4,000 and fail with 3,999 left.
    return remaining < 0 || static_cast<std::int64_t> (count) * minElementBytes <= remaining;
}

} // namespace kaloret
