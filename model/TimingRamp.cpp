/*
 * Converts a shift in seconds to whole samples and spreads such a total over frames as integer
 * steps. Each step is rounded against the sum already handed out, so an error made in one frame is
 * made up in a later one.
 */
#include "model/TimingRamp.h"

#include <cmath>

namespace kaloret
{

std::vector<std::int32_t> spreadSampleShift (std::int64_t total, std::int32_t count, RampOrder order)
{
    std::vector<std::int32_t> steps;
    if (count < 1)
        return steps;

    steps.reserve (static_cast<size_t> (count));
    const double perFrame = static_cast<double> (total) / static_cast<double> (count);
    std::int64_t given = 0;

    for (std::int32_t k = 1; k <= count; ++k)
    {
        const double share = order == RampOrder::productFirst
                               ? static_cast<double> (k) * static_cast<double> (total) / static_cast<double> (count)
                               : static_cast<double> (k) * perFrame;
        // A total of 10 over 4 frames has shares 2.5, 5, 7.5 and 10, which give the steps 3, 2, 3
        // and 2.
        const auto step = static_cast<std::int64_t> (std::llround (share - static_cast<double> (given)));
        steps.push_back (static_cast<std::int32_t> (step));
        given += step;
    }

    return steps;
}

std::int64_t shiftToSamples (float shiftSeconds, double sampleRate)
{
    const double samples = static_cast<double> (shiftSeconds) * sampleRate;
    // This also catches NaN, which would otherwise slip through fmin and fmax as one of the
    // limits.
    if (! std::isfinite (samples))
        return 0;

    // Far beyond any clip; keeps the rounding defined for absurd inputs.
    constexpr double largest = 1.0e15;
    return std::llround (std::fmax (-largest, std::fmin (largest, samples)));
}

} // namespace kaloret
