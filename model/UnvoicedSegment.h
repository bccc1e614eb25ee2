#pragma once

#include <cstdint>

namespace kaloret
{

/** A stretch of audible unvoiced sound in analysis frames, last frame inclusive. */
struct UnvoicedSegment
{
    int32_t first = 0;
    int32_t last = 0;

    bool operator== (const UnvoicedSegment& other) const noexcept { return first == other.first && last == other.last; }
    bool operator!= (const UnvoicedSegment& other) const noexcept { return ! operator== (other); }
};

} // namespace kaloret
