/*
 * Paints a linear slider in layers: plate, background track, value track, then thumb.
 * drawPlateAndTracks does the first three and returns the geometry it used, so the thumb is
 * centred on the very point where the value track ends. Colours come from slider.findColour, which
 * lets a single slider override the defaults set in the constructor.
 */
#include "look/ZoomSliderLookAndFeel.h"

#include "look/BrightnessManager.h"

namespace kaloret
{

ZoomSliderLookAndFeel::ZoomSliderLookAndFeel()
{
    setColour (juce::Slider::thumbColourId, juce::Colour (0xffbebebe));
    // The two track colours are equal, so by default the value part does not stand out from the
    // rest. A slider that sets its own trackColourId shows it.
    setColour (juce::Slider::backgroundColourId, juce::Colour (0xff1e1e1e));
    setColour (juce::Slider::trackColourId, juce::Colour (0xff1e1e1e));
}

void ZoomSliderLookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height,
                                              float sliderPos, float minSliderPos, float maxSliderPos,
                                              juce::Slider::SliderStyle style, juce::Slider& slider)
{
    const auto geometry = drawPlateAndTracks (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos,
                                              style, slider);

    // The radius serves as the thumb's full length across the track, and 0.6 of it as its size
    // along the track. A radius of 10 gives a thumb 6 wide and 10 high on a horizontal slider.
    const auto r = (float) getSliderThumbRadius (slider);
    const auto thumb = (geometry.horizontal ? juce::Rectangle<float> (0.6f * r, r)
                                            : juce::Rectangle<float> (r, 0.6f * r)).withCentre (geometry.value);

    g.setColour (slider.findColour (juce::Slider::thumbColourId));
    g.fillRoundedRectangle (thumb, 4.0f);
    g.setColour (juce::Colour (0xff282828));
    g.drawRoundedRectangle (thumb, 4.0f, 0.8f);
}

LinearSliderGeometry ZoomSliderLookAndFeel::drawPlateAndTracks (juce::Graphics& g, int x, int y, int width, int height,
                                                                float sliderPos, float minSliderPos, float maxSliderPos,
                                                                juce::Slider::SliderStyle style, juce::Slider& slider)
{
    // The plate covers the whole component, while x, y, width and height describe the smaller area
    // in which the framework lets the value move.
    const auto plate = slider.getLocalBounds().toFloat();
    g.setColour (BrightnessManager::adjust (juce::Colour (0xff282828)));
    g.fillRoundedRectangle (plate, 5.0f);

    g.setColour (BrightnessManager::adjust (juce::Colour (0xbf232323)));
    g.drawRoundedRectangle (0.5f, 0.5f, juce::jmax (0.0f, plate.getWidth() - 1.0f),
                            juce::jmax (0.0f, plate.getHeight() - 1.0f), 5.0f, 1.0f);

    const auto geometry = LinearSliderGeometry::of (x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style);

    g.setColour (BrightnessManager::adjust (slider.findColour (juce::Slider::backgroundColourId)));
    g.strokePath (LinearSliderGeometry::line (geometry.start, geometry.end), geometry.trackStroke());

    g.setColour (BrightnessManager::adjust (slider.findColour (juce::Slider::trackColourId)));
    // This runs over the first part of the background track, so it must be drawn second or it
    // would be hidden.
    g.strokePath (LinearSliderGeometry::line (geometry.start, geometry.value), geometry.trackStroke());

    return geometry;
}

} // namespace kaloret
