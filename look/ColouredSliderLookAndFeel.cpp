/*
 * Paints linear sliders in layers: background track, gradient value line, thumb, then markers for
 * the styles with a minimum and maximum. Bar styles leave early for the inherited bar drawing. The
 * positions all come from one LinearSliderGeometry, so line, thumb and markers agree on where the
 * values lie.
 */
#include "look/ColouredSliderLookAndFeel.h"

#include "look/BrightnessManager.h"

namespace kaloret
{

ColouredSliderLookAndFeel::ColouredSliderLookAndFeel() = default;

void ColouredSliderLookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height,
                                                  float sliderPos, float minSliderPos, float maxSliderPos,
                                                  juce::Slider::SliderStyle style, juce::Slider& slider)
{
    if (LinearSliderGeometry::isBarStyle (style))
    {
        drawBar (g, x, y, width, height, sliderPos, LinearSliderGeometry::isHorizontalStyle (style), slider);
        return;
    }

    const auto geometry = LinearSliderGeometry::of (x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style);
    drawBackgroundTrack (g, geometry, slider);

    // The gradient spans the whole track, so a point's colour depends only on its place.
    // A vertical track runs it from its bottom to its top.
    const auto gradientEnd = geometry.horizontal ? juce::Point<float> (geometry.end.x, 0.0f) : geometry.end;
    // Both horizontal gradient points get y = 0, so the gradient runs purely along x and its
    // colours change only from left to right.
    const auto gradientStart = geometry.horizontal ? juce::Point<float> (geometry.start.x, 0.0f) : geometry.start;
    g.setGradientFill (juce::ColourGradient (BrightnessManager::adjust (juce::Colour (0xff3700e6)), gradientStart,
                                             BrightnessManager::adjust (juce::Colour (0xffe60046)), gradientEnd, false));

    // The line covers minimum to maximum for two values, minimum to the current value for three,
    // and the track's start to the current value for one.
    const auto from = geometry.twoValue || geometry.threeValue ? geometry.minimum : geometry.start;
    const auto to = geometry.twoValue ? geometry.maximum : geometry.value;
    g.strokePath (LinearSliderGeometry::line (from, to),
                  juce::PathStrokeType (1.75f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    // Painted after the value line so that the thumb covers the line where they meet.
    drawRoundThumb (g, geometry, slider);

    if (! (geometry.twoValue || geometry.threeValue))
        return;

    // The marker size has two sources: a two-value slider 20 pixels high gets discs of 0.65 * 20 =
    // 13 pixels across, while a three-value one uses the thumb radius as its diameter. Vertical
    // sliders get triangles, placed from the slider's area.
    if (geometry.horizontal)
        drawHalfDiscMarkers (g, geometry,
                             geometry.twoValue ? 0.65f * (float) height : (float) getSliderThumbRadius (slider),
                             slider);
    else
        drawTriangleMarkers (g, x, y, width, height, geometry, slider);
}

void ColouredSliderLookAndFeel::drawHalfDiscMarkers (juce::Graphics& g, const LinearSliderGeometry& geometry,
                                                     float diameter, juce::Slider& slider)
{
    const auto radius = diameter * 0.5f;
    const auto pi = juce::MathConstants<float>::pi;

    // From 12 o'clock to 6 o'clock: anticlockwise over the left for the minimum, clockwise
    // over the right for the maximum, closed by the straight edge through the centre.
    const auto halfDisc = [radius] (juce::Point<float> centre, float toAngle)
    {
        juce::Path path;
        path.startNewSubPath (centre.x, centre.y - radius);
        // Angles count clockwise from 12 o'clock, so -pi sweeps over the left and pi over the
        // right. The last argument, false, continues the subpath begun at the top instead of
        // starting another.
        path.addCentredArc (centre.x, centre.y, radius, radius, 0.0f, 0.0f, toAngle, false);
        path.closeSubPath();
        return path;
    };

    const auto thumbColour = slider.findColour (juce::Slider::thumbColourId);
    const auto outlineColour = BrightnessManager::adjust (juce::Colour (0xff282828));
    const juce::PathStrokeType outline (0.5f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);

    // The halves face away from each other, so a minimum and maximum at the same place join into
    // one full disc instead of hiding each other. Each is filled before it is stroked, which keeps
    // its outline whole.
    for (const auto& marker : { halfDisc (geometry.minimum, -pi), halfDisc (geometry.maximum, pi) })
    {
        g.setColour (thumbColour);
        g.fillPath (marker);
        g.setColour (outlineColour);
        g.strokePath (marker, outline);
    }
}

} // namespace kaloret
