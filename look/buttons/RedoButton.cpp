/*
 * Strokes three quarters of an ellipse and fills an arrowhead at its right end.
 */
#include "look/buttons/RedoButton.h"

#include "look/buttons/ButtonGlyphs.h"
#include "look/buttons/GlyphColours.h"

namespace kaloret
{

RedoButton::RedoButton()
    : juce::Button (juce::String())
{
    setWantsKeyboardFocus (false);
    setMouseClickGrabsKeyboardFocus (false);
}

void RedoButton::paintButton (juce::Graphics& g, bool highlighted, bool)
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    g.setColour (GlyphColours::hover (highlighted));

    juce::Path arc;
    // Angles count clockwise from twelve o'clock, so this runs anticlockwise from 7.85, a full
    // turn past three o'clock, over the top to six o'clock.
    arc.addCentredArc (w / 2.0f, h / 2.0f, (w - 16.0f) / 2.0f, (h - 12.0f) / 2.0f, 0.0f, 7.85f, 3.14f, true);
    strokeGlyph (g, arc, 1.3f);

    juce::Path head;
    head.addTriangle (w - 5.0f, h / 2.0f, w - 8.0f, h / 2.0f + 4.0f, w - 11.0f, h / 2.0f);
    g.fillPath (head);
}

} // namespace kaloret
