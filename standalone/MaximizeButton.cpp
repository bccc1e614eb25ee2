/*
 * Draws a single frame when there is no window or it is not full screen, otherwise two overlapping
 * frames, the back one first.
 */
#include "standalone/MaximizeButton.h"

#include "look/BrightnessManager.h"

namespace kaloret
{

void MaximizeButton::paintGlyph (juce::Graphics& g, bool highlighted)
{
    if (window == nullptr || ! window->isFullScreen())
    {
        g.setColour (juce::Colour (0xfff0f0f0));
        g.drawRect (juce::Rectangle<float> (10.0f, 5.0f, 12.0f, 10.0f), 1.0f);
        return;
    }

    g.setColour (juce::Colour (0xfff0f0f0));
    g.drawRect (juce::Rectangle<float> (12.0f, 4.0f, 8.0f, 8.0f), 1.0f);

    const juce::Rectangle<float> front (9.0f, 6.0f, 8.0f, 8.0f);
    g.setColour (highlighted ? juce::Colour (hoverColour) : BrightnessManager::adjust (juce::Colour (0xff373737)));
    // Covers the back frame's lines where the two overlap, x 12 to 17 and y 6 to 12.
    g.fillRect (front);
    g.setColour (juce::Colour (0xfffafafa));
    g.drawRect (front, 1.0f);
}

} // namespace kaloret
