/*
 * Paints a raised background and over it a glyph of two overlapping windows, sized from the
 * button's bounds at each paint.
 */
#include "look/buttons/TrackChooserButton.h"

#include "look/buttons/GlyphColours.h"
#include "look/buttons/RaisedBackground.h"

namespace kaloret
{

TrackChooserButton::TrackChooserButton()
    : juce::Button ({})
{
    setWantsKeyboardFocus (false);
}

void TrackChooserButton::paintButton (juce::Graphics& g, bool, bool pressed)
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    const auto onOrPressed = getToggleState() || pressed;

    RaisedBackground (0xff323232, 0xff282828, 0xff2d2d2d, 0xff282828, 1.0f, 0xff282828, 3.0f)
        .paint (g, w, h, onOrPressed);

    // The glyph keeps its colours whatever the brightness.
    g.setColour (GlyphColours::soft (onOrPressed));
    // The outline ends at w - 6.5 and h - 10.5, the filled window at w - 3.5 and h - 6, so the
    // second covers the first's lower right part.
    g.drawRoundedRectangle (juce::Rectangle<float> (4.5f, 6.5f, w - 11.0f, h - 17.0f), 3.5f, 1.3f);
    g.fillRoundedRectangle (juce::Rectangle<float> (6.5f, 10.0f, w - 10.0f, h - 16.0f), 3.5f);
}

} // namespace kaloret
