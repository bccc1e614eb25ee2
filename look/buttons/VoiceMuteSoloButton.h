#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace kaloret
{

//==============================================================================
/** A harmony voice's mute or solo toggle: "M" or "S" on a raised background, which shows the
    pressed gradient and a dimmer letter while on.
*/
class VoiceMuteSoloButton : public juce::ToggleButton
{
public:
    /** The solo toggle ("S") when solo is set, else the mute toggle ("M"); it never takes the
        keyboard focus. */
    explicit VoiceMuteSoloButton (bool solo);

protected:
    void paintButton (juce::Graphics& g, bool highlighted, bool pressed) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VoiceMuteSoloButton)
};

} // namespace kaloret
