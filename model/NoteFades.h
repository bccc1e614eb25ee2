#pragma once

#include "model/NoteBounds.h"

#include <cstdint>
#include <vector>

namespace kaloret
{

/** The fade ramps of one note, built from its bounds.

    fadeIn holds one rising weight per frame of [boundsStart, fadeInEnd), fadeOut one falling
    weight per frame of [fadeOutStart, boundsEnd).
*/
struct NoteFades
{
    /** Rising weights, starting at 0. */
    std::vector<float> fadeIn;
    /** Falling weights, ending at 0. */
    std::vector<float> fadeOut;

    /** The rising weight k frames into the fade-in: 0 before it, 1 after it. */
    float fadeInWeight (std::int64_t k) const noexcept;

    /** The falling weight k frames into the fade-out: 1 before it, 0 after it. */
    float fadeOutWeight (std::int64_t k) const noexcept;

    bool operator== (const NoteFades& other) const { return fadeIn == other.fadeIn && fadeOut == other.fadeOut; }
    bool operator!= (const NoteFades& other) const { return ! operator== (other); }
};

/** Builds the two ramps of a note: halves of symmetric Hann windows raised to the power 1.3. */
NoteFades makeNoteFades (const NoteBounds& bounds);

} // namespace kaloret
