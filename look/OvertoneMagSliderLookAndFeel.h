#pragma once

#include "look/LinearSliderGeometry.h"

namespace kaloret
{

//==============================================================================
/** The two-value overtone slider of the editor canvas: a translucent plate, a track, and a
    triangle pointing outwards at each of the two values; no round thumb. The canvas sets
    its colours after building it, and it must outlive the slider.
*/
class OvertoneMagSliderLookAndFeel : public juce::LookAndFeel_V4
{
public:
    OvertoneMagSliderLookAndFeel();

    /** The plate, the tracks and the two triangle markers. */
    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height,
                           float sliderPos, float minSliderPos, float maxSliderPos,
                           juce::Slider::SliderStyle, juce::Slider&) override;

    /** The translucent rounded plate of the canvas's overtone slider and cross-fader, over
        the whole slider. */
    static void drawPlate (juce::Graphics&, juce::Slider&);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OvertoneMagSliderLookAndFeel)
};

} // namespace kaloret
