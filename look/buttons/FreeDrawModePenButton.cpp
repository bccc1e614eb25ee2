/*
 * Builds a fixed-size pen outline, tilts it and strokes it over the toggle plate; the button's
 * size affects the plate alone.
 */
#include "look/buttons/FreeDrawModePenButton.h"

#include "look/buttons/ButtonGlyphs.h"
#include "look/buttons/GlyphColours.h"

namespace kaloret
{

FreeDrawModePenButton::FreeDrawModePenButton() = default;

void FreeDrawModePenButton::paintButton (juce::Graphics& g, bool highlighted, bool pressed)
{
    constexpr auto pi = juce::MathConstants<float>::pi;
    drawToggleBackground (g, highlighted, pressed);

    // Drawn upright in absolute pixels, then tilted a quarter turn to the right.
    juce::Path pen;
    pen.startNewSubPath (11.75f, 4.5f);
    pen.lineTo (11.75f, 17.5f);
    pen.lineTo (13.5f, 21.0f);
    pen.lineTo (15.25f, 17.5f);
    pen.lineTo (15.25f, 4.5f);
    // JUCE measures arc angles clockwise from the top, so this runs from the right side over the
    // cap to the left; false continues the current outline.
    pen.addCentredArc (13.5f, 4.5f, 1.75f, 1.75f, 0.0f, pi / 2.0f, -pi / 2.0f, false);
    pen.closeSubPath();
    // A separate subpath for the line that sets off the tip.
    pen.startNewSubPath (12.25f, 17.5f);
    pen.lineTo (14.75f, 17.5f);
    // The pivot is the middle of the upright pen: y runs from 2.75 to 21, giving 11.875.
    pen.applyTransform (juce::AffineTransform::rotation (pi / 4.0f, 13.5f, 11.875f));

    g.setColour (GlyphColours::hover (highlighted));
    strokeSoftGlyph (g, pen, 1.0f);
}

} // namespace kaloret
