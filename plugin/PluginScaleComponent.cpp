/*
 * Shows one document over the whole area of a plug-in editor, or a centred message when there is
 * none. setDocument() and removeDocument() are the two ways the shown document changes, and both
 * refresh the switcher button and repaint. The document is held by plain pointer and never deleted
 * here, so it has to be taken out before it is destroyed.
 */
#include "plugin/PluginScaleComponent.h"

#include "engine/document/TrackChooserRegistry.h"
#include "plugin/PluginEditor.h"
#include "view/MainComponent.h"
#include "view/ViewConstants.h"

namespace kaloret
{

namespace
{
constexpr juce::uint32 backgroundColour = 0xff2e2e2e, messageColour = 0xffc8c8c8;
constexpr float messageFontHeight = 27.5f;
constexpr int messageMaximumLines = 5;
constexpr int switcherButtonInset = 6, switcherButtonSize = 22;
} // namespace

PluginScaleComponent::PluginScaleComponent (PluginEditor& owner)
    : editor (owner)
{
    // An opaque component must cover its whole area, which the fill at the start of paint() does.
    setOpaque (true);
    switcherButton.setTooltip (viewconstants::trackChooserTooltip);
    switcherButton.onClick = [this] { editor.showTrackSwitcher (true); };
    addChildComponent (switcherButton);
}

void PluginScaleComponent::updateSwitcherButton()
{
    // Visibility is worked out only when this runs, so it must be called again after the project's
    // chooser rows change.
    switcherButton.setVisible (document == nullptr && hasTrackChooserRows (editor.getProjectIdentifier()));
}

void PluginScaleComponent::setDocument (MainComponent* newDocument)
{
    if (newDocument == document)
        return;

    // Another component may already have adopted the document as its child; it is then left there
    // and only the pointer changes.
    if (document != nullptr && document->getParentComponent() == this)
        removeChildComponent (document);

    document = newDocument;
    if (document != nullptr)
    {
        addAndMakeVisible (document);
        document->setBounds (getLocalBounds());
    }
    updateSwitcherButton();
    repaint();
}

void PluginScaleComponent::removeDocument (MainComponent* leaving)
{
    if (leaving == nullptr || leaving != document)
        return;

    if (document->getParentComponent() == this)
        removeChildComponent (document);
    document = nullptr;
    updateSwitcherButton();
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
    // Placed even while hidden, so the button is in position as soon as it is made visible.
    switcherButton.setBounds (switcherButtonInset, switcherButtonInset, switcherButtonSize, switcherButtonSize);
    if (document != nullptr)
        document->setBounds (getLocalBounds());
}

} // namespace kaloret
