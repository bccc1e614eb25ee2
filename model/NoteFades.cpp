/*
 * Builds a note's fade ramps from its bounds and reads them by frame, giving a constant weight
 * outside each ramp.
 */
#include "model/NoteFades.h"

#include "engine/dsp/Windows.h"

#include <cmath>

namespace kaloret
{

namespace
{
    /** The rising half (or the falling half) of a symmetric Hann window of twice the length. */
    std::vector<float> makeRamp (std::int32_t length, bool rising)
    {
        // An empty ramp turns the fade into a step: the weight jumps between 0 and 1 at k = 0.
        if (length <= 0)
            return {};

        // The doubled length is even, so the halves share no sample and mirror each other.
        const auto window = makeHannWindow (2 * length, true);
        const auto first = rising ? window.begin() : window.begin() + length;

        std::vector<float> ramp (first, first + length);

        // The power keeps 0 at 0 and lowers what lies between: 0.5 becomes about 0.41, so crossing
        // ramps sum to less than 1 there.
        for (auto& weight : ramp)
            weight = std::pow (weight, 1.3f);

        return ramp;
    }
}

float NoteFades::fadeInWeight (std::int64_t k) const noexcept
{
    if (k < 0)
        return 0.0f;
    return static_cast<size_t> (k) < fadeIn.size() ? fadeIn[static_cast<size_t> (k)] : 1.0f;
}

float NoteFades::fadeOutWeight (std::int64_t k) const noexcept
{
    if (k < 0)
        return 1.0f;
    return static_cast<size_t> (k) < fadeOut.size() ? fadeOut[static_cast<size_t> (k)] : 0.0f;
}

NoteFades makeNoteFades (const NoteBounds& bounds)
{
    NoteFades fades;
    fades.fadeIn = makeRamp (bounds.fadeInEnd - bounds.boundsStart, true);
    fades.fadeOut = makeRamp (bounds.boundsEnd - bounds.fadeOutStart, false);
    return fades;
}

} // namespace kaloret
