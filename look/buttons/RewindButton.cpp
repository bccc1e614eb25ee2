/*
 * Strokes two transport glyphs side by side, in a colour that depends on hover and on the enabled
 * state.
 */
#include "look/buttons/RewindButton.h"

#include "look/buttons/ButtonGlyphs.h"
#include "look/buttons/GlyphColours.h"

namespace kaloret
{

RewindButton::RewindButton()
    : juce::Button (juce::String())
{
    setWantsKeyboardFocus (false);
    setMouseClickGrabsKeyboardFocus (false);
}

void RewindButton::paintButton (juce::Graphics& g, bool highlighted, bool)
{
    const auto bottom = (float) getHeight() - 7.0f;
    g.setColour (GlyphColours::hoverGreyedWhenDisabled (isEnabled(), highlighted));
    // The two boxes span x 7 to 14 and 15 to 22, 1 px apart; only their height follows the button.
    strokeGlyph (g, drawTransportGlyph (7.0f, 7.0f, 14.0f, bottom, 2.0f, true), 1.3f);
    strokeGlyph (g, drawTransportGlyph (15.0f, 7.0f, 22.0f, bottom, 2.0f, true), 1.3f);
}

} // namespace kaloret
