/*
 * Strokes two equal transport glyphs side by side, in a colour chosen from the enabled and hover
 * states; the pressed flag is ignored.
 */
#include "look/buttons/ForwardButton.h"

#include "look/buttons/ButtonGlyphs.h"
#include "look/buttons/GlyphColours.h"

namespace kaloret
{

ForwardButton::ForwardButton()
    : juce::Button (juce::String())
{
    setWantsKeyboardFocus (false);
    setMouseClickGrabsKeyboardFocus (false);
}

void ForwardButton::paintButton (juce::Graphics& g, bool highlighted, bool)
{
    // Only the lower edge follows the button's size: at 28 px high the glyphs span y = 7 to 21.
    const auto bottom = (float) getHeight() - 7.0f;
    g.setColour (GlyphColours::hoverGreyedWhenDisabled (isEnabled(), highlighted));
    strokeGlyph (g, drawTransportGlyph (10.0f, 7.0f, 17.0f, bottom, 2.0f, false), 1.3f);
    strokeGlyph (g, drawTransportGlyph (18.0f, 7.0f, 25.0f, bottom, 2.0f, false), 1.3f);
}

} // namespace kaloret
