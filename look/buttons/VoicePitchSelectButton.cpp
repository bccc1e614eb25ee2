/*
 * Paints a "<" on one of two raised backgrounds, picked by the variant fixed at construction.
 */
#include "look/buttons/VoicePitchSelectButton.h"

#include "look/buttons/ButtonGlyphs.h"
#include "look/buttons/GlyphColours.h"
#include "look/buttons/RaisedBackground.h"

namespace kaloret
{

VoicePitchSelectButton::VoicePitchSelectButton (int variantNumber)
    : juce::Button (juce::String()), variant (variantNumber)
{
    setWantsKeyboardFocus (false);
    setMouseClickGrabsKeyboardFocus (false);
}

void VoicePitchSelectButton::paintButton (juce::Graphics& g, bool, bool pressed)
{
    const auto onOrPressed = getToggleState() || pressed;
    // Every value but 0 takes the second background, so a variant of 2 would look like 1.
    const auto background = variant != 0 ? RaisedBackground (0xff3c3c3c, 0xff323232, 0xff2d2d2d, 0xff282828, 1.0f, 0xff282828, 3.0f)
                                         : RaisedBackground();
    background.paint (g, (float) getWidth(), (float) getHeight(), onOrPressed);

    // Disabled wins over on and pressed for the glyph, while the background still follows those
    // two states.
    g.setColour (isEnabled() ? GlyphColours::pressedDim (onOrPressed) : juce::Colour (0xff8c8c8c));
    drawGlyphText (g, "<", 12.0f, getLocalBounds().toFloat());
}

} // namespace kaloret
