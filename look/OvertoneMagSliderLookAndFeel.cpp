/*
 * Paints a slider from back to front: plate, full track, coloured track, then an outlined triangle
 * at the minimum and at the maximum. The plate's colours go through the brightness adjustment,
 * while the track and thumb colours are taken from the slider as they are set.
 */
#include "look/OvertoneMagSliderLookAndFeel.h"

#include "look/BrightnessManager.h"

namespace kaloret
{

OvertoneMagSliderLookAndFeel::OvertoneMagSliderLookAndFeel() = default;

void OvertoneMagSliderLookAndFeel::drawPlate (juce::Graphics& g, juce::Slider& slider)
{
    const auto plate = slider.getLocalBounds().toFloat();

    g.setColour (BrightnessManager::adjust (juce::Colour (0xe6282828)));
    g.fillRoundedRectangle (plate, 4.0f);
    g.setColour (BrightnessManager::adjust (juce::Colour (0x40232323)));
    g.drawRoundedRectangle (plate, 4.0f, 1.0f);
}

void OvertoneMagSliderLookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height,
                                                     float sliderPos, float minSliderPos, float maxSliderPos,
                                                     juce::Slider::SliderStyle style, juce::Slider& slider)
{
    drawPlate (g, slider);

    const auto geometry = LinearSliderGeometry::of (x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style);

    g.setColour (slider.findColour (juce::Slider::backgroundColourId));
    g.strokePath (LinearSliderGeometry::line (geometry.start, geometry.end), geometry.trackStroke());
    g.setColour (slider.findColour (juce::Slider::trackColourId));
    g.strokePath (LinearSliderGeometry::line (geometry.start, geometry.value), geometry.trackStroke());

    // Each marker is 0.7 h tall and h / 2 long, pointing away from the range it bounds.
    const auto h = (float) height;
    // Half of the marker's 0.7 h. With height 20 and pmin 50, the minimum's triangle has its tip
    // at x = 40 and its flat side at x = 50, from c - 7 to c + 7.
    const auto s = 0.35f * h;
    const auto c = (float) y + h * 0.5f;
    // The markers take these positions as x coordinates, so they suit horizontal styles only,
    // whereas the track follows the style.
    const auto pmin = minSliderPos, pmax = maxSliderPos;

    juce::Path minimumMarker, maximumMarker;
    minimumMarker.addTriangle (pmin - h * 0.5f, c, pmin, c - s, pmin, c + s);
    maximumMarker.addTriangle (pmax + h * 0.5f, c, pmax, c - s, pmax, c + s);

    const auto thumbColour = slider.findColour (juce::Slider::thumbColourId);
    const juce::PathStrokeType outline (1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);

    // Each outline is stroked after its own fill, because it is centred on the edge and the fill
    // would cover its inner half.
    for (const auto* marker : { &minimumMarker, &maximumMarker })
    {
        g.setColour (thumbColour);
        g.fillPath (*marker);
        g.setColour (juce::Colour (0xff191919));
        g.strokePath (*marker, outline);
    }
}

} // namespace kaloret
