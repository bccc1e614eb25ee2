#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace kaloret
{

//==============================================================================
/** The editor canvas's cross-fader between the voice and the background: a voice icon at
    the left, a music icon at the right, centre marks, a track and a small upright thumb.
    The canvas sets its colours after building it, and it must outlive the slider.
*/
class CrossFaderLookAndFeel : public juce::LookAndFeel_V4
{
public:
    CrossFaderLookAndFeel();

    /** The slider area leaves 22 pixels at each end for the icons; there is no text box. */
    juce::Slider::SliderLayout getSliderLayout (juce::Slider&) override;

    /** The plate, the icons, the centre marks, the track and the thumb. */
    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height,
                           float sliderPos, float minSliderPos, float maxSliderPos,
                           juce::Slider::SliderStyle, juce::Slider&) override;

    /** Room left for an icon at each end of the slider, in pixels. */
    static constexpr int iconSpace = 22;

private:
    static void drawIcons (juce::Graphics&, int sliderWidth);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CrossFaderLookAndFeel)
};

} // namespace kaloret
