#pragma once

#include "model/NoteBounds.h"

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

    bool operator== (const NoteFades& other) const { return fadeIn == other.fadeIn && fadeOut == other.fadeOut; }
    bool operator!= (const NoteFades& other) const { return ! operator== (other); }
};

/** Builds the two ramps of a note: halves of symmetric Hann windows raised to the power 1.3. */
NoteFades makeNoteFades (const NoteBounds& bounds);

} // namespace kaloret
