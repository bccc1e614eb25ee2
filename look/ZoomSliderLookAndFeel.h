#pragma once

#include "look/LinearSliderGeometry.h"

namespace kaloret
{

//==============================================================================
/** The zoom sliders of the editor canvas: a dark rounded plate with a track and a small
    upright (or, vertical, lying) rounded thumb. Owned by the canvas, and must outlive
    every slider it is set on.
*/
class ZoomSliderLookAndFeel : public juce::LookAndFeel_V4
{
public:
    /** Sets the zoom sliders' thumb, track and value-track colours. */
    ZoomSliderLookAndFeel();

    /** The plate, the track up to the value and the rounded thumb. */
    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height,
                           float sliderPos, float minSliderPos, float maxSliderPos,
                           juce::Slider::SliderStyle, juce::Slider&) override;

protected:
    /** The plate and the tracks, shared with the magnification slider; gives the geometry. */
    LinearSliderGeometry drawPlateAndTracks (juce::Graphics&, int x, int y, int width, int height,
                                             float sliderPos, float minSliderPos, float maxSliderPos,
                                             juce::Slider::SliderStyle, juce::Slider&);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZoomSliderLookAndFeel)
};

} // namespace kaloret
