#pragma once

#include <cstdint>
#include <vector>

namespace kaloret
{

/** Where a ramp divides: its share per frame first, k * (total / count), or the running
    product first, k * total / count. In double precision the two round apart at a few exact
    halves, so each edit keeps the order it is defined with.
*/
enum class RampOrder
{
    shareFirst,
    productFirst
};

/** Spreads a displacement of total samples over count frames: frame k (1..count) receives
    round (k * (total / count) - the sum already given), or round (k * total / count - the
    sum already given) in the product-first order, halves away from zero, so that the steps
    add up to total exactly and no rounding error builds up. Empty for count below 1.
*/
std::vector<std::int32_t> spreadSampleShift (std::int64_t total, std::int32_t count,
                                             RampOrder order = RampOrder::shareFirst);

/** The displacement in whole samples of a shift in seconds at a sample rate, halves away from
    zero; 0 for a shift that is not finite.
*/
std::int64_t shiftToSamples (float shiftSeconds, double sampleRate);

} // namespace kaloret
