#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace kaloret
{

//==============================================================================
/** The base of the pitch drawing bar's keep and discard buttons: a rounded panel that lights
    up to a flat grey while hovered and keeps that look while pressed. It draws no glyph of
    its own; its toggle state plays no part.
*/
class DefaultEditButton : public juce::Button
{
public:
    /** An edit button that never takes the keyboard focus. */
    DefaultEditButton();

protected:
    /** Paints the edit background; subclasses call it first and then draw their glyph. */
    void paintButton (juce::Graphics& g, bool highlighted, bool pressed) override;

    /** The glyph colour of the edit buttons: 0xffe6e6e6, 0xff787878 when disabled. */
    juce::Colour getGlyphColour() const;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DefaultEditButton)
};

} // namespace kaloret
