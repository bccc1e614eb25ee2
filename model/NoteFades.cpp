#include "model/NoteFades.h"

#include "engine/Windows.h"

#include <cmath>

namespace kaloret
{

namespace
{
    /** The rising half (or the falling half) of a symmetric Hann window of twice the length. */
    std::vector<float> makeRamp (std::int32_t length, bool rising)
    {
        if (length <= 0)
            return {};

        const auto window = makeHannWindow (2 * length, true);
        const auto first = rising ? window.begin() : window.begin() + length;

        std::vector<float> ramp (first, first + length);

        for (auto& weight : ramp)
            weight = std::pow (weight, 1.3f);

        return ramp;
    }
}

NoteFades makeNoteFades (const NoteBounds& bounds)
{
    NoteFades fades;
    fades.fadeIn = makeRamp (bounds.fadeInEnd - bounds.boundsStart, true);
    fades.fadeOut = makeRamp (bounds.boundsEnd - bounds.fadeOutStart, false);
    return fades;
}

} // namespace kaloret
