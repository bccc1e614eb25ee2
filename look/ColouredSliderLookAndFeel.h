#pragma once

#include "look/SideBarSliderLookAndFeel.h"

namespace kaloret
{

//==============================================================================
/** The range sliders of the correction dialogs: a side-bar slider whose value track is a
    thin line coloured by its place on the whole track, from blue-violet at the start to red
    at the end, with half discs for the minimum and maximum of horizontal multi-value styles.
*/
class ColouredSliderLookAndFeel : public SideBarSliderLookAndFeel
{
public:
    ColouredSliderLookAndFeel();

    /** As the side-bar slider, with the coloured value line and half-disc markers. */
    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height,
                           float sliderPos, float minSliderPos, float maxSliderPos,
                           juce::Slider::SliderStyle, juce::Slider&) override;

private:
    void drawHalfDiscMarkers (juce::Graphics&, const LinearSliderGeometry&, float diameter, juce::Slider&);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ColouredSliderLookAndFeel)
};

} // namespace kaloret
