/*
 * Paints the toggle plate, then gathers three segments into one path and strokes it once, in a
 * colour that depends on hover alone.
 */
#include "look/buttons/NoteSeparationButton.h"

#include "look/buttons/ButtonGlyphs.h"
#include "look/buttons/GlyphColours.h"

namespace kaloret
{

NoteSeparationButton::NoteSeparationButton() = default;

void NoteSeparationButton::paintButton (juce::Graphics& g, bool highlighted, bool pressed)
{
    const auto m = (float) getWidth() / 2.0f, h = (float) getHeight();
    drawToggleBackground (g, highlighted, pressed);

    juce::Path glyph;
    // Both strokes of the plus are 7 px long and cross at (m + 0.5, 8.5).
    addGlyphSegment (glyph, m - 3.0f, 8.5f, m + 4.0f, 8.5f);
    addGlyphSegment (glyph, m + 0.5f, 5.0f, m + 0.5f, 12.0f);
    addGlyphSegment (glyph, m - 3.0f, h - 7.5f, m + 4.0f, h - 7.5f);

    g.setColour (GlyphColours::hover (highlighted));
    strokeGlyph (g, glyph, 1.3f);
}

} // namespace kaloret
