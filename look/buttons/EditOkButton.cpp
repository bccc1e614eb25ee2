/*
 * Strokes the two arms of a tick over the edit background, which has to be painted first.
 */
#include "look/buttons/EditOkButton.h"

namespace kaloret
{

EditOkButton::EditOkButton() = default;

void EditOkButton::paintButton (juce::Graphics& g, bool highlighted, bool pressed)
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    DefaultEditButton::paintButton (g, highlighted, pressed);
    g.setColour (getGlyphColour());
    // At 24 by 24 the arms end at (12, 19) and (11.5, 19), overlapping slightly to close the
    // corner.
    g.drawLine (5.0f, h / 2.0f + 0.5f, w / 2.0f, h - 5.0f, 1.5f);
    g.drawLine (w - 5.0f, 5.0f, w / 2.0f - 0.5f, h - 5.0f, 1.5f);
}

} // namespace kaloret
