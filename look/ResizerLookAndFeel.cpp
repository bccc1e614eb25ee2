/*
 * Paints a layout resizer bar as a plain fill, with a grip line laid over it during hover or drag.
 */
#include "look/ResizerLookAndFeel.h"

#include "look/BrightnessManager.h"

namespace kaloret
{

ResizerLookAndFeel::ResizerLookAndFeel() = default;

void ResizerLookAndFeel::drawStretchableLayoutResizerBar (juce::Graphics& g, int w, int h, bool,
                                                          bool isMouseOver, bool isMouseDragging)
{
    g.fillAll (BrightnessManager::adjust (juce::Colour (0xff232323)));

    if (isMouseOver || isMouseDragging)
    {
        // Integer halving plus 0.5 centres the line on a pixel row: h = 8 gives 4.5, h = 7 gives
        // 3.5.
        const auto middle = (float) (h / 2) + 0.5f;
        g.setColour (BrightnessManager::adjust (juce::Colour (0xff646464)));
        g.drawLine (0.0f, middle, (float) w, middle, 1.5f);
    }
}

} // namespace kaloret
