#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace kaloret::testsignals
{

/** Where a table checksum starts (the 64-bit FNV-1a offset basis). */
constexpr std::uint64_t tableChecksumStart = 0xcbf29ce484222325ull;

/** Folds count floats, byte by byte in little-endian order, into a 64-bit FNV-1a checksum:
    what the network trainer prints for the tables it writes and the tests pin them with. */
inline std::uint64_t addToTableChecksum (std::uint64_t hash, const float* values, size_t count)
{
    for (size_t i = 0; i < count; ++i)
    {
        std::uint32_t bits;
        std::memcpy (&bits, values + i, sizeof (bits));

        for (int b = 0; b < 4; ++b)
        {
            hash ^= (bits >> (8 * b)) & 0xffu;
            hash *= 0x100000001b3ull;
        }
    }

    return hash;
}

} // namespace kaloret::testsignals
