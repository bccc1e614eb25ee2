#include "look/LassoLookAndFeel.h"

namespace kaloret
{

LassoLookAndFeel::LassoLookAndFeel() = default;

void LassoLookAndFeel::drawLasso (juce::Graphics& g, juce::Component& lasso)
{
    // The lasso's colour ids, which the framework's lasso template keeps to itself.
    constexpr int lassoFillColourId = 0x1000440, lassoOutlineColourId = 0x1000441;
    const auto area = lasso.getLocalBounds().toFloat();

    g.setColour (lasso.findColour (lassoFillColourId));
    g.fillRoundedRectangle (area, 4.0f);
    g.setColour (lasso.findColour (lassoOutlineColourId));
    g.drawRoundedRectangle (area, 4.0f, 1.5f);
}

} // namespace kaloret
