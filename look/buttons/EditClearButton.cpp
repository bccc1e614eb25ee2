/*
 * Strokes two diagonals over the edit background, which has to be painted first or it would cover
 * them.
 */
#include "look/buttons/EditClearButton.h"

namespace kaloret
{

EditClearButton::EditClearButton() = default;

void EditClearButton::paintButton (juce::Graphics& g, bool highlighted, bool pressed)
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    DefaultEditButton::paintButton (g, highlighted, pressed);
    g.setColour (getGlyphColour());
    // At 24 by 24 the strokes cross between 5 and 19 on both axes.
    g.drawLine (5.0f, 5.0f, w - 5.0f, h - 5.0f, 1.5f);
    g.drawLine (5.0f, h - 5.0f, w - 5.0f, 5.0f, 1.5f);
}

} // namespace kaloret
