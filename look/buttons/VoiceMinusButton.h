#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace kaloret
{

//==============================================================================
/** The harmony voice list's button that deletes one voice: a "-" on a raised background.
    It knows the voice it belongs to; that plays no part in its painting.
*/
class VoiceMinusButton : public juce::Button
{
public:
    /** A delete button for the voice of that index, which never takes the keyboard focus. */
    explicit VoiceMinusButton (int voiceIndex);

    /** The index of the voice this button deletes. */
    int getVoiceIndex() const noexcept   { return voiceIndex; }

    /** Gives the button the index of its voice after the list above it changed. */
    void setVoiceIndex (int index) noexcept   { voiceIndex = index; }

protected:
    void paintButton (juce::Graphics& g, bool highlighted, bool pressed) override;

private:
    int voiceIndex;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VoiceMinusButton)
};

} // namespace kaloret
