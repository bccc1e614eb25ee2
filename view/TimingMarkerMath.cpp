/*
 * Stateless arithmetic that turns a time into its share of a grid interval, that share into a
 * colour and a zoom into a line width; the caller keeps the search position between calls.
 */
#include "view/TimingMarkerMath.h"

#include <algorithm>
#include <cmath>

namespace kaloret::TimingMarkerMath
{

float gridDistance (float t, const std::vector<float>& gridTimes, std::size_t& j) noexcept
{
    if (! std::isfinite (t))
        return 0.0f;

    const auto count = gridTimes.size();
    if (count < 2)
        return std::abs (t - std::round (t));

    // The clamp keeps j + 1 a valid index even if the grid has become shorter since j was stored.
    j = std::min (j, count - 2);
    while (j + 2 < count && t > gridTimes[j + 1])
        ++j;

    const float interval = gridTimes[j + 1] - gridTimes[j];
    const float f = interval > 0.0f ? std::clamp ((t - gridTimes[j]) / interval, 0.0f, 1.0f) : 0.0f;
    // With lines at 2.0 and 2.5, t = 2.4 gives f = 0.8 and so 0.2, measured from the upper line.
    return f > 0.5f ? 1.0f - f : f;
}

juce::Colour markerColour (float distance) noexcept
{
    const float l = std::isfinite (distance) ? std::clamp (distance, 0.0f, 0.5f) : 0.0f;
    const auto channel = [] (float value) { return (juce::uint8) std::clamp ((int) (value * 255.0f), 0, 255); };
    return juce::Colour (channel (0.96f * l + 0.22f), (juce::uint8) 0, channel (0.75f * (1.0f - 2.0f * l) + 0.17f),
                         (juce::uint8) 255);
}

float widthFactor (float pixelsPerSecond, float maxPixelsPerSecond, float guiScale) noexcept
{
    // The factor is 1 from an eighth of the largest scale upward and reaches its floor of 0.6 at
    // 7.5 percent of it.
    const float share = maxPixelsPerSecond > 0.0f ? 8.0f * pixelsPerSecond / maxPixelsPerSecond : 1.0f;
    const float h = std::min (1.0f, std::max (0.6f, share));
    return guiScale > 0.0f && guiScale < 1.0f ? h / guiScale : h;
}

} // namespace kaloret::TimingMarkerMath
