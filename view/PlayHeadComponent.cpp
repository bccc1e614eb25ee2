/*
 * Draws its line centred on x = 0.5, so the one-pixel width covers exactly the first pixel column.
 */
#include "view/PlayHeadComponent.h"

namespace kaloret
{

PlayHeadComponent::PlayHeadComponent()
{
    setInterceptsMouseClicks (false, false);
}

void PlayHeadComponent::paint (juce::Graphics& g)
{
    g.setColour (colour);
    g.drawLine (0.5f, 0.0f, 0.5f, (float) getHeight(), 1.0f);
}

} // namespace kaloret
