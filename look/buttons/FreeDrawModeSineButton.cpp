/*
 * Computes the curve from the current size at each paint, so no resized override is needed; the
 * table it samples is built once at construction.
 */
#include "look/buttons/FreeDrawModeSineButton.h"

#include "look/buttons/GlyphColours.h"

namespace kaloret
{

FreeDrawModeSineButton::FreeDrawModeSineButton()
    : table (makeDrawingCurveTable())
{
}

void FreeDrawModeSineButton::paintButton (juce::Graphics& g, bool highlighted, bool pressed)
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    drawToggleBackground (g, highlighted, pressed);
    g.setColour (GlyphColours::hover (highlighted));
    strokeGlyph (g, makeDrawingCurve (table, w, h), 1.3f);
    // Both circles are placed from the same width and height as the curve.
    g.drawEllipse (7.0f, h - 10.0f, 4.0f, 4.0f, 1.0f);
    g.drawEllipse (w - 11.0f, 6.0f, 4.0f, 4.0f, 1.0f);
}

} // namespace kaloret
