/*
 * Paints the slider in three layers: the full-range line, the allowed part over it, and the thumb
 * on top. The second line ends at the marker, not at the current value.
 */
#include "view/GuiScaleSlider.h"

#include "look/BrightnessManager.h"
#include "view/GuiScaleConstants.h"

#include <algorithm>

namespace kaloret
{

namespace gs = guiscaleconstants;

void GuiScaleSlider::paint (juce::Graphics& g)
{
    const float height = (float) getHeight();
    // A quarter of the height up to a cap: 8 pixels of height give at most 2.
    const float thickness = std::min (height * 0.25f, gs::maximumLineThickness);
    const float y = height / 2.0f;
    const juce::PathStrokeType stroke (thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);

    const auto x = [this] (double value) { return (float) getPositionOfValue (value); };
    const float from = x (getMinimum());

    juce::Path whole;
    whole.startNewSubPath (from, y);
    whole.lineTo (x (getMaximum()), y);
    g.setColour (BrightnessManager::adjust (findColour (juce::Slider::backgroundColourId)));
    g.strokePath (whole, stroke);

    juce::Path allowed;
    allowed.startNewSubPath (from, y);
    // The marker is set independently of the range, so it is limited first: on a range ending at
    // 200, a marker of 250 draws to 200.
    allowed.lineTo (x (juce::jlimit (getMinimum(), getMaximum(), (double) maximumMarker)), y);
    g.setColour (findColour (juce::Slider::trackColourId));
    g.strokePath (allowed, stroke);

    const float diameter = std::min (height / 2.0f, gs::maximumThumbDiameter);
    g.setColour (findColour (juce::Slider::thumbColourId));
    g.fillEllipse (juce::Rectangle<float> (diameter, diameter).withCentre ({ x (getValue()), y }));
}

} // namespace kaloret
