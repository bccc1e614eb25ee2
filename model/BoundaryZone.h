#pragma once

#include <cstdint>
#include <vector>

namespace kaloret
{

/** Where exactly the transition between two notes lies.

    crossStart and crossEnd are where the neighbouring notes' fades meet; zoneStart and zoneEnd
    bound the transition zone that the notes' pitch windows leave out. At an unvoiced boundary
    frame the fades meet exactly at that frame.
*/
struct BoundaryZone
{
    std::int32_t crossStart = 0;
    std::int32_t crossEnd = 0;
    std::int32_t zoneStart = 0;
    std::int32_t zoneEnd = 0;

    bool operator== (const BoundaryZone& other) const noexcept
    {
        return crossStart == other.crossStart && crossEnd == other.crossEnd
            && zoneStart == other.zoneStart && zoneEnd == other.zoneEnd;
    }
};

/** Refines the boundary at frame `boundary` between a note of `lengthBefore` frames and one of
    `lengthAfter` frames, from the pitch curve and the voicing of its frames.
*/
BoundaryZone refineNoteBoundary (const std::vector<float>& pitch, const std::vector<bool>& voiced,
                                 std::int32_t boundary, std::int32_t lengthBefore, std::int32_t lengthAfter);

} // namespace kaloret
