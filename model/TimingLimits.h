#pragma once

#include <limits>

namespace kaloret
{

/** How far a boundary between two spans of frames may move, in seconds, before a frame step
    of either span leaves its allowed range.

    A limit without bound is the largest finite float.
*/
struct TimingLimits
{
    /** The value of a limit without bound. */
    static constexpr float unbounded = std::numeric_limits<float>::max();

    /** How far the span left of the boundary may be compressed. */
    float leftShrink = 0.0f;
    /** How far the span left of the boundary may be stretched. */
    float leftGrow = 0.0f;
    /** How far the span right of the boundary may be compressed. */
    float rightShrink = 0.0f;
    /** How far the span right of the boundary may be stretched. */
    float rightGrow = 0.0f;
};

} // namespace kaloret
