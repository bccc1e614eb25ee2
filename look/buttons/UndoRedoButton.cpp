/*
 * Paints the toggle background, then a loop of two stroked hooks with a filled arrowhead at the
 * end of each.
 */
#include "look/buttons/UndoRedoButton.h"

#include "look/buttons/ButtonGlyphs.h"
#include "look/buttons/GlyphColours.h"

namespace kaloret
{

UndoRedoButton::UndoRedoButton() = default;

void UndoRedoButton::paintButton (juce::Graphics& g, bool highlighted, bool pressed)
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    drawToggleBackground (g, highlighted, pressed);
    g.setColour (GlyphColours::hover (highlighted));

    juce::Path hooks;
    hooks.startNewSubPath (w - 8.5f, 7.5f);
    hooks.lineTo (8.5f, 7.5f);
    hooks.lineTo (8.5f, h - 12.5f);
    // A new sub-path keeps the hooks apart; a lineTo here would join them down the left side.
    hooks.startNewSubPath (8.5f, h - 6.5f);
    hooks.lineTo (w - 8.5f, h - 6.5f);
    hooks.lineTo (w - 8.5f, 13.5f);
    strokeGlyph (g, hooks, 1.0f);

    juce::Path heads;
    // Each tip lies 3 pixels beyond its hook's end and each base 1 pixel before it, so no gap
    // shows.
    heads.addTriangle (8.5f, h - 9.5f, 5.5f, h - 13.5f, 11.5f, h - 13.5f);
    heads.addTriangle (w - 8.5f, 10.5f, w - 11.5f, 14.5f, w - 5.5f, 14.5f);
    g.fillPath (heads);
}

} // namespace kaloret
