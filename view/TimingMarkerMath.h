#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstddef>
#include <vector>

namespace kaloret
{

/** The arithmetic of the Timing mode's markers: how far a note boundary lies from the grid,
    the colour that tells it, and how wide the markers are drawn at a zoom.
*/
namespace TimingMarkerMath
{
    /** The distance of time t from the nearest grid line as a share of the grid's interval
        there, 0 (on a line) to 0.5 (half-way). The search position carries from boundary to
        boundary of one placement (ascending times) and starts at 0. Outside the grid the
        nearest interval counts, and a time before the first line lies on it. With fewer than
        two grid times the distance is to the nearest whole second. */
    float gridDistance (float t, const std::vector<float>& gridTimes, std::size_t& searchPosition) noexcept;

    /** The marker's colour before brightening: blue (56, 0, 234) on the grid to red
        (178, 0, 43) half-way between lines; a distance outside 0 .. 0.5 is limited to it. */
    juce::Colour markerColour (float distance) noexcept;

    /** The factor of the markers' widths: 8 P / the largest scale, held to 0.6 .. 1, and
        divided by a GUI scale below 1 so that the markers keep their size on screen. */
    float widthFactor (float pixelsPerSecond, float maxPixelsPerSecond, float guiScale) noexcept;
} // namespace TimingMarkerMath

} // namespace kaloret
