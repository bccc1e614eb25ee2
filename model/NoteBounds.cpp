/*
 * Puts a note's fades and pitch window back in order inside its bounds, with normalise widening
 * the bounds first because repairSpacing takes the fade length from them.
 */
#include "model/NoteBounds.h"

#include <cmath>

namespace kaloret
{

std::int32_t getRepairFadeLength (std::int32_t boundsLength) noexcept
{
    // Length 20 gives 8 and length 23 gives 9, so two fades fit without crossing.
    if (boundsLength <= 23)
        return static_cast<std::int32_t> (std::lround (0.4 * boundsLength));

    return 10;
}

void NoteBounds::repairSpacing() noexcept
{
    const auto fade = getRepairFadeLength (boundsEnd - boundsStart);

    if (fadeOutStart < fadeInEnd)
    {
        fadeInEnd = boundsStart + fade;
        fadeOutStart = boundsEnd - fade;
    }

    if (pitchWindowEnd < pitchWindowStart)
    {
        pitchWindowStart = boundsStart + fade;
        pitchWindowEnd = boundsEnd - fade;
    }
}

void NoteBounds::normalise() noexcept
{
    if (fadeInEnd < boundsStart)
        boundsStart = fadeInEnd;

    if (boundsEnd < fadeOutStart)
        boundsEnd = fadeOutStart;

    repairSpacing();
}

} // namespace kaloret
