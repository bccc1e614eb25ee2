/*
 * Paints the toggle plate, then strokes a shaft and four barbs as one path.
 */
#include "look/buttons/PitchShiftButton.h"

#include "look/buttons/ButtonGlyphs.h"
#include "look/buttons/GlyphColours.h"

namespace kaloret
{

PitchShiftButton::PitchShiftButton() = default;

void PitchShiftButton::paintButton (juce::Graphics& g, bool highlighted, bool pressed)
{
    const auto m = (float) getWidth() / 2.0f, h = (float) getHeight();
    drawToggleBackground (g, highlighted, pressed);

    juce::Path arrow;
    addGlyphSegment (arrow, m, h - 5.0f, m, 5.0f);
    // Each barb starts half a pixel past the shaft, so a pair crosses at its tip: with m at 15,
    // one runs from x 15.5 to 11 and the other from 14.5 to 19.
    addGlyphSegment (arrow, m + 0.5f, h - 5.0f, m - 4.0f, h - 9.0f);
    addGlyphSegment (arrow, m - 0.5f, h - 5.0f, m + 4.0f, h - 9.0f);
    addGlyphSegment (arrow, m + 0.5f, 5.0f, m - 4.0f, 9.0f);
    addGlyphSegment (arrow, m - 0.5f, 5.0f, m + 4.0f, 9.0f);

    g.setColour (GlyphColours::hover (highlighted));
    strokeGlyph (g, arrow, 1.3f);
}

} // namespace kaloret
