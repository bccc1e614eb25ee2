/*
 * Draws the inherited plate and tracks first, then a round thumb over them, centred on the value's
 * point in the geometry that the inherited painter returns.
 */
#include "look/MagZoomSliderLookAndFeel.h"

namespace kaloret
{

MagZoomSliderLookAndFeel::MagZoomSliderLookAndFeel() = default;

void MagZoomSliderLookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height,
                                                 float sliderPos, float minSliderPos, float maxSliderPos,
                                                 juce::Slider::SliderStyle style, juce::Slider& slider)
{
    const auto geometry = drawPlateAndTracks (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos,
                                              style, slider);

    // Used below as the circle's full width, so a value of 8 draws a thumb 8 pixels across.
    const auto r = (float) getSliderThumbRadius (slider);
    const auto thumb = juce::Rectangle<float> (r, r).withCentre (geometry.value);

    g.setColour (slider.findColour (juce::Slider::thumbColourId));
    g.fillEllipse (thumb);
    g.setColour (juce::Colour (0xff282828));
    g.drawEllipse (thumb, 0.8f);
}

} // namespace kaloret
