/*
 * Gathers a double arrow into one path and strokes it over the raised background, using one
 * on-or-pressed flag for both.
 */
#include "look/buttons/HarmonizerExpandButton.h"

#include "look/buttons/ButtonGlyphs.h"
#include "look/buttons/GlyphColours.h"
#include "look/buttons/RaisedBackground.h"

namespace kaloret
{

HarmonizerExpandButton::HarmonizerExpandButton()
    : juce::Button (juce::String())
{
    setWantsKeyboardFocus (false);
    setMouseClickGrabsKeyboardFocus (false);
}

void HarmonizerExpandButton::paintButton (juce::Graphics& g, bool, bool pressed)
{
    // The middle height carries the shaft and both tips, keeping the arrow centred vertically.
    const auto w = (float) getWidth(), h = (float) getHeight(), m = h / 2.0f;
    const auto onOrPressed = getToggleState() || pressed;
    RaisedBackground().paint (g, w, h, onOrPressed);

    juce::Path arrow;
    // At 24 by 16 the shaft runs from (4, 8) to (20, 8), and each head reaches 2 px back and 2 px
    // up or down.
    addGlyphSegment (arrow, 4.0f, m, w - 4.0f, m);
    addGlyphSegment (arrow, 4.0f, m, 6.0f, m - 2.0f);
    addGlyphSegment (arrow, 4.0f, m, 6.0f, m + 2.0f);
    addGlyphSegment (arrow, w - 4.0f, m, w - 6.0f, m - 2.0f);
    addGlyphSegment (arrow, w - 4.0f, m, w - 6.0f, m + 2.0f);

    g.setColour (GlyphColours::harmony (onOrPressed));
    strokeGlyph (g, arrow, 1.3f);
}

} // namespace kaloret
