#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace kaloret
{

//==============================================================================
/** The slider of the "UI Scale" pop-up: a line over the whole range, drawn brighter up to the
    largest scale the window allows, and a round thumb at the value. */
class GuiScaleSlider : public juce::Slider
{
public:
    GuiScaleSlider() = default;

    /** The largest scale the window allows, in percent: the track is drawn up to it. */
    void setMaximumMarker (float percent)    { maximumMarker = percent; repaint(); }
    float getMaximumMarker() const noexcept  { return maximumMarker; }

    void paint (juce::Graphics& g) override;

private:
    float maximumMarker = 200.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GuiScaleSlider)
};

} // namespace kaloret
