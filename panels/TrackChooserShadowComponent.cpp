/*
 * Renders the blurred rectangle once per size, so that repaints only copy a picture; an empty size
 * drops it.
 */
#include "panels/TrackChooserShadowComponent.h"

#include "panels/TrackChooserConstants.h"

namespace kaloret
{

namespace
{
    constexpr juce::uint32 shadowColour = 0xd90a0a0a;
    constexpr int shadowRadius = 30;
}

TrackChooserShadowComponent::TrackChooserShadowComponent()
{
    // Clicks on the margin pass through to whatever lies beneath.
    setInterceptsMouseClicks (false, false);
}

void TrackChooserShadowComponent::paint (juce::Graphics& g)
{
    if (image.isValid())
        g.drawImageAt (image, 0, 0);
}

void TrackChooserShadowComponent::resized()
{
    if (getWidth() <= 0 || getHeight() <= 0)
    {
        image = {};
        return;
    }

    juce::Image picture (juce::Image::ARGB, getWidth(), getHeight(), true);
    {
        juce::Graphics g (picture);
        const juce::DropShadow shadow (juce::Colour (shadowColour), shadowRadius, {});
        // The inset leaves the blur its margin: a component 456 pixels wide shadows a rectangle of
        // 400.
        shadow.drawForRectangle (g, getLocalBounds().reduced (trackchooserconstants::shadowReach));
    }
    image = picture;
}

} // namespace kaloret
