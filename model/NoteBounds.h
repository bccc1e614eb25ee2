#pragma once

#include <cstdint>

namespace kaloret
{

/** The six frame indices that say how far a note's edits reach and how they fade.

    The fade-in covers [boundsStart, fadeInEnd), the core [fadeInEnd, fadeOutStart) and the
    fade-out [fadeOutStart, boundsEnd). The note's pitch is measured over
    [pitchWindowStart, pitchWindowEnd). Around a boundary the earlier note's fade-out and the
    later note's fade-in cover the same transition.
*/
struct NoteBounds
{
    /** First frame that the note's edits reach. */
    std::int32_t boundsStart = 0;
    /** End of the fade-in. */
    std::int32_t fadeInEnd = 0;
    /** Start of the fade-out. */
    std::int32_t fadeOutStart = 0;
    /** End of the note's reach, exclusive. */
    std::int32_t boundsEnd = 0;
    /** First frame over which the note's pitch is measured. */
    std::int32_t pitchWindowStart = 0;
    /** End of the frames over which the note's pitch is measured, exclusive. */
    std::int32_t pitchWindowEnd = 0;

    /** Re-spaces fades and pitch window that cross each other: both are set to a fade of
        round(0.4 x length) frames (10 for notes longer than 23 frames) inside the bounds.
    */
    void repairSpacing() noexcept;

    /** Widens the bounds to hold both fades, then repairs the spacing. */
    void normalise() noexcept;

    bool operator== (const NoteBounds& other) const noexcept
    {
        return boundsStart == other.boundsStart && fadeInEnd == other.fadeInEnd
            && fadeOutStart == other.fadeOutStart && boundsEnd == other.boundsEnd
            && pitchWindowStart == other.pitchWindowStart && pitchWindowEnd == other.pitchWindowEnd;
    }

    bool operator!= (const NoteBounds& other) const noexcept { return ! operator== (other); }
};

/** The fade length that the spacing repair uses for bounds of the given length. */
std::int32_t getRepairFadeLength (std::int32_t boundsLength) noexcept;

} // namespace kaloret
