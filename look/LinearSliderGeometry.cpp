/*
 * Turns the area and pixel positions of a slider drawing call into points on one middle line, so
 * that a painter can stroke from point to point without caring about direction. The style alone
 * decides the axis: positions become x for horizontal styles and y for the others. The path helper
 * then joins two such points into a line.
 */
#include "look/LinearSliderGeometry.h"

namespace kaloret
{

LinearSliderGeometry LinearSliderGeometry::of (int x, int y, int w, int h, float p, float pmin, float pmax,
                                               juce::Slider::SliderStyle style)
{
    using Style = juce::Slider::SliderStyle;

    LinearSliderGeometry geometry;
    geometry.horizontal = isHorizontalStyle (style);
    geometry.twoValue = style == Style::TwoValueHorizontal || style == Style::TwoValueVertical;
    geometry.threeValue = style == Style::ThreeValueHorizontal || style == Style::ThreeValueVertical;

    const auto left = (float) x, top = (float) y, width = (float) w, height = (float) h;
    // A horizontal area 20 pixels high gives min(6, 5) = 5; from 24 pixels up the thickness stays
    // at 6.
    geometry.trackWidth = juce::jmin (6.0f, (geometry.horizontal ? height : width) * 0.25f);

    // Every point lies on the track's middle line, also when the area does not start at the
    // slider's top or left edge (a text box above or beside it).
    if (geometry.horizontal)
    {
        const auto middle = top + height * 0.5f;
        geometry.start = { left, middle };
        geometry.end = { left + width, middle };
        geometry.value = { p, middle };
        geometry.minimum = { pmin, middle };
        geometry.maximum = { pmax, middle };
    }
    else
    {
        const auto middle = left + width * 0.5f;
        // Since y grows downwards, the low end is the larger y: an area at y = 10 with height 100
        // starts at 110 and ends at 10.
        geometry.start = { middle, top + height };
        geometry.end = { middle, top };
        geometry.value = { middle, p };
        geometry.minimum = { middle, pmin };
        geometry.maximum = { middle, pmax };
    }

    return geometry;
}

bool LinearSliderGeometry::isBarStyle (juce::Slider::SliderStyle style) noexcept
{
    return style == juce::Slider::LinearBar || style == juce::Slider::LinearBarVertical;
}

// A style not listed here, LinearBarVertical included, is laid out as vertical.
bool LinearSliderGeometry::isHorizontalStyle (juce::Slider::SliderStyle style) noexcept
{
    return style == juce::Slider::LinearHorizontal || style == juce::Slider::LinearBar
        || style == juce::Slider::TwoValueHorizontal || style == juce::Slider::ThreeValueHorizontal;
}

juce::Path LinearSliderGeometry::line (juce::Point<float> from, juce::Point<float> to)
{
    juce::Path path;
    path.startNewSubPath (from);
    path.lineTo (to);
    return path;
}

} // namespace kaloret
