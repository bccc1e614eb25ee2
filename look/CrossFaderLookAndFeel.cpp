/*
 * Reserves a strip at each end of the slider for an icon and paints the whole control in layers:
 * plate, icons, centre marks, track and thumb. The order matters, since each layer may cover the
 * one before and the thumb must stay on top. The icons are placed from the component's own edges,
 * while track and thumb follow the slider area that getSliderLayout leaves between them.
 */
#include "look/CrossFaderLookAndFeel.h"

#include "look/BrightnessManager.h"
#include "look/LinearSliderGeometry.h"
#include "look/OvertoneMagSliderLookAndFeel.h"

namespace kaloret
{

CrossFaderLookAndFeel::CrossFaderLookAndFeel() = default;

juce::Slider::SliderLayout CrossFaderLookAndFeel::getSliderLayout (juce::Slider& slider)
{
    juce::Slider::SliderLayout layout;
    // A slider 200 wide keeps 200 - 44 = 156 pixels for the track. Below 44 the width stops at 0
    // instead of turning negative.
    layout.sliderBounds = { iconSpace, 0, juce::jmax (0, slider.getWidth() - 2 * iconSpace), slider.getHeight() };
    return layout;
}

void CrossFaderLookAndFeel::drawIcons (juce::Graphics& g, int sliderWidth)
{
    const auto pi = juce::MathConstants<float>::pi;
    g.setColour (juce::Colour (0xffaaaaaa));

    // The voice: shoulders (a half disc over a bar) and a head.
    juce::Path shoulders;
    shoulders.startNewSubPath (15.0f, 14.0f);
    // Runs anticlockwise from 3 o'clock over the top to 9 o'clock, from (15, 15.5) through (10,
    // 10.5) to (5, 15.5). The rectangle below squares off the lower edge.
    shoulders.addCentredArc (10.0f, 15.5f, 5.0f, 5.0f, 0.0f, pi * 0.5f, -pi * 0.5f, false);
    shoulders.lineTo (5.0f, 14.0f);
    shoulders.closeSubPath();
    g.fillPath (shoulders);
    g.fillRect (juce::Rectangle<float> (5.0f, 14.0f, 10.0f, 2.0f));
    g.fillEllipse (7.0f, 4.0f, 6.0f, 6.0f);

    // The music: two beamed notes.
    const auto o = (float) (sliderWidth - 14);
    // The notes hang from the right edge: at width 200 the offset is 186, and they reach from
    // 185.5 to 195, inside the 22-pixel strip.
    g.fillEllipse (o - 0.5f, 12.5f, 3.5f, 3.5f);
    g.fillEllipse (o + 5.5f, 11.0f, 3.5f, 3.5f);
    g.drawLine (o + 2.5f, 14.0f, o + 2.5f, 6.0f, 1.0f);
    g.drawLine (o + 8.5f, 12.0f, o + 8.5f, 4.5f, 1.0f);
    g.drawLine (o + 2.5f, 7.0f, o + 8.5f, 5.0f, 2.0f);
}

void CrossFaderLookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height,
                                              float sliderPos, float minSliderPos, float maxSliderPos,
                                              juce::Slider::SliderStyle style, juce::Slider& slider)
{
    OvertoneMagSliderLookAndFeel::drawPlate (g, slider);
    drawIcons (g, slider.getWidth());

    // Equal strips at both ends make the middle of the slider area the middle of the component
    // too: 22 + 156 / 2 = 100 for a width of 200.
    const auto cx = (float) x + (float) width * 0.5f;
    g.setColour (juce::Colour (0xffb4b4b4));
    g.drawLine (cx, 1.0f, cx, 6.0f, 1.0f);
    g.drawLine (cx, 14.0f, cx, (float) slider.getHeight() - 1.0f, 1.0f);

    const auto geometry = LinearSliderGeometry::of (x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style);
    g.setColour (BrightnessManager::adjust (slider.findColour (juce::Slider::backgroundColourId)));
    g.strokePath (LinearSliderGeometry::line (geometry.start, geometry.end), geometry.trackStroke());

    const auto r = (float) getSliderThumbRadius (slider);
    // The thumb's full height is the thumb radius, not twice it: a radius of 20 gives a thumb 12
    // wide and 20 high, centred on the value.
    const auto thumb = juce::Rectangle<float> (0.6f * r, r).withCentre (geometry.value);
    g.setColour (slider.findColour (juce::Slider::thumbColourId));
    g.fillRoundedRectangle (thumb, 4.0f);
    g.setColour (juce::Colour (0xff191919));
    g.drawRoundedRectangle (thumb, 4.0f, 0.8f);
}

} // namespace kaloret
