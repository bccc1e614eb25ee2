/*
 * Scales the editor's content to its window: the content is laid out at the window's size divided
 * by the scale, then enlarged by a transform to fill it. The component stays in the scale registry
 * from construction to destruction.
 */
#include "plugin/BaseScalePluginComponent.h"

#include "view/GuiScaleRegistry.h"

#include <algorithm>
#include <cmath>

namespace kaloret
{

BaseScalePluginComponent::BaseScalePluginComponent (PluginEditor& owner)
    : content (owner)
{
    addAndMakeVisible (content);
    registerComponentInScaleRegistry (this);
}

BaseScalePluginComponent::~BaseScalePluginComponent()
{
    removeComponentFromScaleRegistry (this);
}

float BaseScalePluginComponent::getMaximumFitScale() const
{
    return std::max (1.0f, std::min ((float) getHeight() / (float) minimumHeight, (float) getWidth() / (float) minimumWidth));
}

void BaseScalePluginComponent::resized()
{
    // A host resize closes the scale pop-ups; the registry's own resize keeps them.
    if (! resizingFromRegistry)
        closeAllGuiScalePopups();

    // A 1720 by 720 window allows 2 at most, so a user scale of 3 becomes 2 and the content is
    // laid out at 860 by 360.
    effectiveScale = std::min (getMaximumFitScale(), userScale);
    if (effectiveScale <= 0.0f)
        return;

    content.setTransform ({});
    content.setBounds (0, 0, (int) std::lround (getWidth() / effectiveScale), (int) std::lround (getHeight() / effectiveScale));
    content.setTransform (juce::AffineTransform::scale (effectiveScale));
}

} // namespace kaloret
