#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace kaloret
{

//==============================================================================
/** The tooltip window's look: a rounded dark box with light text in "Arial" 13.5, placed
    beside the mouse away from the nearer edges of the screen. Owned by the tooltip window
    or plug-in editor that sets it, and must outlive the window.
*/
class ToolTipLookAndFeel : public juce::LookAndFeel_V4
{
public:
    /** Builds the font. */
    ToolTipLookAndFeel();

    /** The tip's window: its text's layout plus 14 by plus 8 pixels, to the left of the mouse
        when it is right of the area's centre (else 24 pixels right of it), above it when it
        is below the centre (else 6 pixels below), moved inside the area. */
    juce::Rectangle<int> getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                           juce::Rectangle<int> parentArea) override;

    /** The box, its light outline and the text. */
    void drawTooltip (juce::Graphics&, const juce::String& text, int width, int height) override;

    /** The look's font. */
    const juce::Font& getFont() const noexcept   { return font; }

    /** The whole tip, centred, wrapped at word boundaries into balanced lines of at most
        400 pixels, in the look's font and the colour. */
    static juce::TextLayout layoutTooltipText (const ToolTipLookAndFeel& look, const juce::String& text,
                                               juce::Colour colour);

    /** The widest line a tip is laid out to, in pixels. */
    static constexpr float maximumTextWidth = 400.0f;

private:
    const juce::Font font;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ToolTipLookAndFeel)
};

} // namespace kaloret
