/*
 * Paints the toggle plate, then strokes a shaft and four barbs as one path.
 */
#include "look/buttons/TimeStretchButton.h"

#include "look/buttons/ButtonGlyphs.h"
#include "look/buttons/GlyphColours.h"

namespace kaloret
{

TimeStretchButton::TimeStretchButton() = default;

void TimeStretchButton::paintButton (juce::Graphics& g, bool highlighted, bool pressed)
{
    const auto w = (float) getWidth(), m = (float) getHeight() / 2.0f;
    drawToggleBackground (g, highlighted, pressed);

    juce::Path arrow;
    addGlyphSegment (arrow, 6.0f, m, w - 6.0f, m);
    // Each barb starts half a pixel across the shaft, so a pair crosses at its tip: with m at 12,
    // one runs from y 12.5 to 8 and the other from 11.5 to 16.
    addGlyphSegment (arrow, 6.0f, m + 0.5f, 10.0f, m - 4.0f);
    addGlyphSegment (arrow, 6.0f, m - 0.5f, 10.0f, m + 4.0f);
    addGlyphSegment (arrow, w - 6.0f, m + 0.5f, w - 10.0f, m - 4.0f);
    addGlyphSegment (arrow, w - 6.0f, m - 0.5f, w - 10.0f, m + 4.0f);

    g.setColour (GlyphColours::hover (highlighted));
    strokeGlyph (g, arrow, 1.3f);
}

} // namespace kaloret
