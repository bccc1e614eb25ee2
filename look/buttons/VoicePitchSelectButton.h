#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace kaloret
{

//==============================================================================
/** The button that opens a voice's pitch choice: a "<" on a raised background. The side bar
    uses a second, lighter variant, which looks the same as the first while on or pressed.
*/
class VoicePitchSelectButton : public juce::Button
{
public:
    /** A pitch-choice button of a variant (0 in the voice panels, 0 or 1 in the side bar),
        which never takes the keyboard focus. */
    explicit VoicePitchSelectButton (int variant);

    /** The variant given at construction. */
    int getVariant() const noexcept   { return variant; }

protected:
    void paintButton (juce::Graphics& g, bool highlighted, bool pressed) override;

private:
    const int variant;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VoicePitchSelectButton)
};

} // namespace kaloret
