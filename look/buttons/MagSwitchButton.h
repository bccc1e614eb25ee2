#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace kaloret
{

//==============================================================================
/** The editor canvas's magnitude switch: one hump while off, two stacked humps while on, on a
    background that stays the same in every state. Both humps follow a Hann window and are
    rebuilt for every size in resized.
*/
class MagSwitchButton : public juce::ToggleButton
{
public:
    /** A magnitude switch that never takes the keyboard focus. */
    MagSwitchButton();
    ~MagSwitchButton() override;

    /** The glyph shown while off: one hump. */
    const juce::Path& getOffGlyph() const noexcept   { return offGlyph; }

    /** The glyph shown while on: two humps, 6 px apart. */
    const juce::Path& getOnGlyph() const noexcept   { return onGlyph; }

    /** Rebuilds both glyphs for the new size. */
    void resized() override;

protected:
    void paintButton (juce::Graphics& g, bool highlighted, bool pressed) override;

private:
    juce::Path offGlyph, onGlyph;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MagSwitchButton)
};

} // namespace kaloret
