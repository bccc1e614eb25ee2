#include "look/buttons/PlayButton.h"

#include "look/buttons/ButtonGlyphs.h"
#include "look/buttons/GlyphColours.h"

namespace kaloret
{

PlayButton::PlayButton()
{
    setWantsKeyboardFocus (false);
    setMouseClickGrabsKeyboardFocus (false);
}

void PlayButton::paintButton (juce::Graphics& g, bool highlighted, bool)
{
    g.setColour (GlyphColours::hoverGreyedWhenDisabled (isEnabled(), highlighted));

    // The glyph follows the toggle state alone: it shows what the document is doing.
    if (getToggleState())
    {
        g.drawRoundedRectangle (12.0f, 10.0f, 4.0f, 14.0f, 1.5f, 1.3f);
        g.drawRoundedRectangle (19.0f, 10.0f, 4.0f, 14.0f, 1.5f, 1.3f);
    }
    else
    {
        strokeGlyph (g, drawTransportGlyph (14.0f, 10.5f, 25.0f, 24.5f, 2.5f, false), 1.3f);
    }
}

} // namespace kaloret
