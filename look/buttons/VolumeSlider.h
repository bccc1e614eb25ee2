#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace kaloret
{

//==============================================================================
/** The control bar's output volume: a horizontal slider painted as a rising wedge, grey up
    to the volume, with a level meter of thin bars from green through yellow to red over it.

    The level arrives through setLevel; the slider repaints only when the number of lit bars
    changes, so frequent updates within one slot cost nothing. Only the dark wedge follows the
    brightness setting.
*/
class VolumeSlider : public juce::Slider
{
public:
    /** A linear horizontal slider without a text box, which never takes the keyboard focus;
        its meter starts dark. The control bar sets its range and value. */
    VolumeSlider();
    ~VolumeSlider() override;

    /** Shows an output level: clamped to 0 ... 1, it lights one bar per slot of the range
        (so a level of 1 lights 23 of the 28 slots of a 0 to 1.2 range). A level that is not
        a number shows as silence. */
    void setLevel (float level);

    /** The level shown, 0 to 1. */
    float getLevel() const noexcept   { return level; }

    /** The number of bars lit. */
    int getLitSegments() const noexcept   { return litSegments; }

    void paint (juce::Graphics& g) override;

private:
    float level = 0.0f;
    float lastRawLevel = 0.0f;
    int litSegments = 0;
    int litSegmentsLastShown = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VolumeSlider)
};

} // namespace kaloret
