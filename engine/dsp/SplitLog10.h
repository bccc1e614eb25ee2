#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

namespace kaloret
{

/** log10 of x in single precision, computed the way the C library's log10f computes it:
    the exponent split off, the natural log of the mantissa scaled, the exponent's share
    added in two parts. Gives the very same value as std::log10 for every float (checked
    over all of them), without the library's call layers; the spectral loops of the pitch
    tracker take many million logarithms per minute of audio. */
inline float splitLog10 (float x) noexcept
{
    std::int32_t bits;
    std::memcpy (&bits, &x, sizeof (bits));

    // Zero, subnormals, negatives, infinities and NaN take the library's own path.
    if (bits < 0x00800000 || bits > 0x7f7fffff)
        return std::log10 (x);

    const auto k = (bits >> 23) - 127;
    const auto below = (std::int32_t) (((std::uint32_t) k & 0x80000000u) >> 31);
    const std::int32_t mantissaBits = (bits & 0x007fffff) | ((0x7f - below) << 23);
    float mantissa;
    std::memcpy (&mantissa, &mantissaBits, sizeof (mantissa));

    const auto y = (float) (k + below);
    const auto z = y * 7.9034151668e-07f + 4.3429449201e-01f * std::log (mantissa);
    return z + y * 3.0102920532e-01f;
}

} // namespace kaloret
