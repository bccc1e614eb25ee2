/*
 * Keeps its colours as plain numbers and adjusts their brightness afresh on each paint, where a
 * gradient fill is laid down first and the outline drawn over it.
 */
#include "look/buttons/RaisedBackground.h"

#include "look/BrightnessManager.h"

namespace kaloret
{

RaisedBackground::RaisedBackground (juce::uint32 offTopColour, juce::uint32 offBottomColour,
                                    juce::uint32 onTopColour, juce::uint32 onBottomColour,
                                    float fillCornerSize, juce::uint32 outlineColour, float outlineCornerSize) noexcept
    : offTop (offTopColour), offBottom (offBottomColour), onTop (onTopColour), onBottom (onBottomColour),
      fillCorner (fillCornerSize), outline (outlineColour), outlineCorner (outlineCornerSize)
{
}

RaisedBackground RaisedBackground::withSlantedOffGradient() const noexcept
{
    // Changes a copy, so the background it is called on stays as it was.
    auto variant = *this;
    variant.offGradientSlanted = true;
    return variant;
}

void RaisedBackground::paint (juce::Graphics& g, float w, float h, bool onOrPressed) const
{
    const auto adjusted = [] (juce::uint32 colour) { return BrightnessManager::adjust (juce::Colour (colour)); };

    // Past the end of the short slanted span the end colour holds.
    if (onOrPressed)
        g.setGradientFill ({ adjusted (onTop), 0.0f, 0.0f, adjusted (onBottom), 4.0f, 20.0f, false });
    else if (offGradientSlanted)
        g.setGradientFill ({ adjusted (offTop), 0.0f, 0.0f, adjusted (offBottom), 4.0f, 20.0f, false });
    else
        g.setGradientFill ({ adjusted (offTop), 0.0f, 0.0f, adjusted (offBottom), 0.0f, h, false });

    // Uses the gradient set above as the current fill, so the outline colour must not be set
    // before this.
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, fillCorner);
    g.setColour (adjusted (outline));
    // The 1.6 px line is centred on the edge, which leaves 0.8 px of it inside the button.
    g.drawRoundedRectangle (0.0f, 0.0f, w, h, outlineCorner, 1.6f);
}

} // namespace kaloret
