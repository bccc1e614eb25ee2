/*
 * Paints the toggle plate, a raised background over it and a window glyph on top, treating a held
 * press and the on state alike.
 */
#include "look/buttons/OverviewButton.h"

#include "look/buttons/GlyphColours.h"
#include "look/buttons/RaisedBackground.h"

namespace kaloret
{

OverviewButton::OverviewButton() = default;

void OverviewButton::paintButton (juce::Graphics& g, bool highlighted, bool pressed)
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    const auto onOrPressed = getToggleState() || pressed;

    // The raised background covers the plate completely.
    drawToggleBackground (g, highlighted, pressed);
    RaisedBackground (0xff323232, 0xff282828, 0xff2d2d2d, 0xff282828, 1.0f, 0xff232323, 3.0f)
        .paint (g, w, h, onOrPressed);

    // Set after the background is painted, because that paint leaves its own outline colour
    // selected in g.
    g.setColour (GlyphColours::light (onOrPressed));
    g.drawRect (juce::Rectangle<float> (5.0f, 5.0f, w - 10.0f, h - 10.0f), 0.9f);
    g.drawLine (7.0f, 13.0f, w - 7.0f, 13.0f, 1.5f);
}

} // namespace kaloret
