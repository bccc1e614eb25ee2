/*
 * Paints the toggle plate, a raised background over it and a panel glyph on top, treating a held
 * press and the on state alike.
 */
#include "look/buttons/SideBarButton.h"

#include "look/buttons/GlyphColours.h"
#include "look/buttons/RaisedBackground.h"

namespace kaloret
{

SideBarButton::SideBarButton() = default;

void SideBarButton::paintButton (juce::Graphics& g, bool highlighted, bool pressed)
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    const auto onOrPressed = getToggleState() || pressed;

    // The raised background covers the plate completely.
    drawToggleBackground (g, highlighted, pressed);
    RaisedBackground (0xff3c3c3c, 0xff373737, 0xff2d2d2d, 0xff282828, 1.0f, 0xff282828, 3.0f)
        .withSlantedOffGradient()
        .paint (g, w, h, onOrPressed);

    // Must follow the background's paint, which leaves its outline colour selected in g.
    g.setColour (GlyphColours::light (onOrPressed));
    g.drawRect (juce::Rectangle<float> (6.0f, 7.0f, w - 12.0f, h - 14.0f), 0.9f);
    // The column line stays at x 15.5 while the panel widens with the button.
    g.drawLine (15.5f, 9.0f, 15.5f, h - 9.0f, 2.0f);
}

} // namespace kaloret
