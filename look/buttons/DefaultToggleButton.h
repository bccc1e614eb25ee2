#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace kaloret
{

//==============================================================================
/** The base of the icon toggles: a toggle button that never takes the keyboard focus and
    gives its subclasses the light plate they show while on or held down.
*/
class DefaultToggleButton : public juce::ToggleButton
{
public:
    /** A toggle that leaves the keyboard focus where it is when clicked. */
    DefaultToggleButton();

protected:
    /** The plate of an icon toggle that is on or pressed; nothing at all otherwise, so that
        the panel shows through behind the glyph. The plate follows the slower brightness
        rule of toggle plates: it never darkens. */
    void drawToggleBackground (juce::Graphics& g, bool highlighted, bool pressed);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DefaultToggleButton)
};

} // namespace kaloret
