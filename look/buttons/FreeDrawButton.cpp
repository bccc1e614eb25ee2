/*
 * Builds the curve in resized and only strokes it when painting, so the size must be set before
 * the curve can appear.
 */
#include "look/buttons/FreeDrawButton.h"

#include "look/buttons/GlyphColours.h"

namespace kaloret
{

FreeDrawButton::FreeDrawButton()
    : table (makeDrawingCurveTable())
{
}

void FreeDrawButton::resized()
{
    curve = makeDrawingCurve (table, (float) getWidth(), (float) getHeight());
}

void FreeDrawButton::paintButton (juce::Graphics& g, bool highlighted, bool pressed)
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    drawToggleBackground (g, highlighted, pressed);
    g.setColour (GlyphColours::hover (highlighted));
    strokeGlyph (g, curve, 1.3f);
    // The circles' centres at 30 by 28 are (9, 20) and (21, 8).
    g.drawEllipse (7.0f, h - 10.0f, 4.0f, 4.0f, 1.0f);
    g.drawEllipse (w - 11.0f, 6.0f, 4.0f, 4.0f, 1.0f);
}

} // namespace kaloret
