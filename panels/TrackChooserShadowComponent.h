#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace kaloret
{

//==============================================================================
/** The drop shadow behind a track chooser: it reaches 28 pixels around the chooser and is
    rendered into a cached picture whenever its size changes.
*/
class TrackChooserShadowComponent : public juce::Component
{
public:
    TrackChooserShadowComponent();

    /** The cached shadow, the component's size. */
    const juce::Image& getImage() const noexcept   { return image; }

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    juce::Image image;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TrackChooserShadowComponent)
};

} // namespace kaloret
