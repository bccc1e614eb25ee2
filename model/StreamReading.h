#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

namespace kaloret
{

// The reads every reader of stored state builds on: a stream's length is known or not, a read
// may come back short, and a count from the stream is never trusted before it is checked
// against the bytes that remain.

/** Bytes the stream can still deliver, or -1 when it does not know its length. */
juce::int64 getRemainingBytes (juce::InputStream& input);

/** Reads up to numBytes, looping over short reads; fewer come back only when the stream ends. */
size_t readUpTo (juce::InputStream& input, void* dest, size_t numBytes);

/** Reads exactly numBytes; false when the stream ends first. */
bool readExactly (juce::InputStream& input, void* dest, size_t numBytes);

/** False for a negative count, or one whose elements of at least minElementBytes each need
    more bytes than the stream can still deliver; any other count of a stream without a known
    length is possible. */
bool isCountPossible (juce::InputStream& input, std::int32_t count, std::int64_t minElementBytes);

} // namespace kaloret
