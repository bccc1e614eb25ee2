/*
 * Scales the standalone window's content to fit. The title strip is laid out in unscaled units and
 * then enlarged or shrunk by a transform, using the user's scale unless the window is too small
 * for it.
 */
#include "standalone/BaseScaleStandaloneComponent.h"

#include "view/GuiScaleRegistry.h"

#include <algorithm>
#include <cmath>

namespace kaloret
{

BaseScaleStandaloneComponent::BaseScaleStandaloneComponent (StandaloneProcessor& processor,
                                                            juce::ApplicationCommandManager* commandManager,
                                                            juce::PropertiesFile* settings,
                                                            juce::DocumentWindow* window)
    : tabPanel (processor, commandManager, &menuBar, settings),
      titleStrip (menuBar, tabPanel, window)
{
    menuBar.setLookAndFeel (&lookAndFeel);
    addAndMakeVisible (titleStrip);
    // Setting the size triggers resized(), so it comes after the strip has been added.
    setSize (1000, 600);
}

BaseScaleStandaloneComponent::~BaseScaleStandaloneComponent()
{
    menuBar.setModel (nullptr);
    menuBar.setLookAndFeel (nullptr);
}

float BaseScaleStandaloneComponent::getMaximumFitScale() const
{
    return std::min ((float) getHeight() / (float) minimumHeight, (float) getWidth() / (float) minimumWidth);
}

void BaseScaleStandaloneComponent::resized()
{
    // The refresh runs before the scale is worked out, so a user scale changed by it already
    // counts below.
    if (! resizingFromRegistry)
        if (auto* registry = GuiScaleRegistry::getInstance())
            registry->refreshAllScaleComponents();

    effectiveScale = std::min (getMaximumFitScale(), userScale);
    // A width or height of zero gives a scale of zero, which must not reach the divisions.
    if (effectiveScale <= 0.0f)
        return;

    titleStrip.setTransform ({});
    // At scale 2 a width of 1000 is laid out as 500, and the transform brings it back to 1000.
    titleStrip.setBounds (0, 0, (int) std::lround (getWidth() / effectiveScale),
                          (int) std::lround (getHeight() / effectiveScale));
    titleStrip.setTransform (juce::AffineTransform::scale (effectiveScale));
}

} // namespace kaloret
