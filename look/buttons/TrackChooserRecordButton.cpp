/*
 * Paints the shared toggle background, then a record circle over it.
 */
#include "look/buttons/TrackChooserRecordButton.h"

namespace kaloret
{

TrackChooserRecordButton::TrackChooserRecordButton() = default;

void TrackChooserRecordButton::paintButton (juce::Graphics& g, bool highlighted, bool pressed)
{
    drawToggleBackground (g, highlighted, pressed);
    g.setColour (juce::Colour (0xffe6e6e6));
    // Fixed numbers: the circle does not follow the button's size.
    g.fillEllipse (6.5f, 5.5f, 11.0f, 11.0f);
}

} // namespace kaloret
