#pragma once

#include "look/ZoomSliderLookAndFeel.h"

namespace kaloret
{

//==============================================================================
/** The vertical magnification slider of the editor canvas: the zoom slider with a round
    thumb. The canvas sets its colours after building it. */
class MagZoomSliderLookAndFeel : public ZoomSliderLookAndFeel
{
public:
    MagZoomSliderLookAndFeel();

    /** The zoom slider's plate and tracks with a round thumb. */
    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height,
                           float sliderPos, float minSliderPos, float maxSliderPos,
                           juce::Slider::SliderStyle, juce::Slider&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MagZoomSliderLookAndFeel)
};

} // namespace kaloret
