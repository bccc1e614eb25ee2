#include "plugin/PluginScaleComponent.h"

#include "view/MainComponent.h"

namespace kaloret
{

namespace
{
constexpr juce::uint32 backgroundColour = 0xff2e2e2e, messageColour = 0xffc8c8c8;
constexpr float messageFontHeight = 27.5f;
constexpr int messageMaximumLines = 5;
} // namespace

PluginScaleComponent::PluginScaleComponent (PluginEditor& owner)
    : editor (owner)
{
    setOpaque (true);
}

void PluginScaleComponent::setDocument (MainComponent* newDocument)
{
    if (newDocument == document)
        return;

    if (document != nullptr && document->getParentComponent() == this)
        removeChildComponent (document);

    document = newDocument;
    if (document != nullptr)
    {
        addAndMakeVisible (document);
        document->setBounds (getLocalBounds());
    }
    repaint();
}

void PluginScaleComponent::removeDocument (MainComponent* leaving)
{
    if (leaving == nullptr || leaving != document)
        return;

    if (document->getParentComponent() == this)
        removeChildComponent (document);
    document = nullptr;
    repaint();
}

void PluginScaleComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (backgroundColour));

    if (document == nullptr)
    {
        g.setColour (juce::Colour (messageColour));
        g.setFont (juce::Font ("Arial", messageFontHeight, juce::Font::plain));
        g.drawFittedText (movedMessage, getLocalBounds(), juce::Justification::centred, messageMaximumLines);
    }
}

void PluginScaleComponent::resized()
{
    if (document != nullptr)
        document->setBounds (getLocalBounds());
}

} // namespace kaloret
