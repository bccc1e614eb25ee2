/*
 * Draws a bubble as one path, body and arrow together, filled first and stroked second so that the
 * outline stays visible on top.
 */
#include "look/BubbleMessageLookAndFeel.h"

#include "look/BrightnessManager.h"

namespace kaloret
{

BubbleMessageLookAndFeel::BubbleMessageLookAndFeel() = default;

void BubbleMessageLookAndFeel::drawBubble (juce::Graphics& g, juce::BubbleComponent& bubble,
                                           const juce::Point<float>& tip, const juce::Rectangle<float>& body)
{
    juce::Path outline;
    // The half-pixel inset centres the one-pixel stroke inside the body's edge. The union with the
    // tip's pixel lets the arrow leave the body. Its base shrinks with small bubbles: a 100 by 40
    // body gives min (15, 20, 8) = 8.
    outline.addBubble (body.reduced (0.5f), body.getUnion (juce::Rectangle<float> (tip.x, tip.y, 1.0f, 1.0f)),
                       tip, 5.0f, juce::jmin (15.0f, body.getWidth() * 0.2f, body.getHeight() * 0.2f));

    g.setColour (BrightnessManager::adjust (bubble.findColour (juce::BubbleComponent::backgroundColourId)));
    g.fillPath (outline);

    g.setColour (bubble.findColour (juce::BubbleComponent::outlineColourId));
    g.strokePath (outline, juce::PathStrokeType (1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

} // namespace kaloret
