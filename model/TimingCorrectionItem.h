#pragma once

#include <cstdint>

namespace kaloret
{

/** One move of the auto timing correction: a group of consecutive notes of a clip whose anchor
    note is moved in time, the notes before the anchor stretched and those after it tapered.
*/
struct TimingCorrectionItem
{
    /** First note of the group. */
    std::int32_t firstNote = 0;
    /** The note the shift moves. */
    std::int32_t anchorNote = 0;
    /** Last note of the group. */
    std::int32_t lastNote = 0;
    /** 1: the move takes the clip's start along; any other value: it does not. */
    std::int32_t mode = 0;
    /** Seconds; positive moves the anchor later. */
    float shift = 0.0f;
};

} // namespace kaloret
