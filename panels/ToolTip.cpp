/*
 * Decides whether a component's tip may show. The window asks getTipFor, which gives an empty
 * text, and so no tip, as soon as one condition fails. followEditorMouse controls the first of
 * these conditions through the disabled flag.
 */
#include "panels/ToolTip.h"

#include "engine/document/MainComponentManager.h"
#include "panels/PanelConstants.h"
#include "view/MainComponent.h"

namespace kaloret
{

ToolTip::ToolTip (juce::Component* parent, MainComponent* doc)
    : juce::TooltipWindow (parent, panelconstants::tooltipDelayMs),
      document (doc)
{
    setLookAndFeel (&look);
}

ToolTip::~ToolTip()
{
    // Detaches the look before it is destroyed as a member, since the base class outlives it.
    setLookAndFeel (nullptr);
}

void ToolTip::setDocument (MainComponent* doc)
{
    document = doc;
}

MainComponent* ToolTip::getDocument() const noexcept
{
    return document.getComponent();
}

void ToolTip::followEditorMouse (juce::Component& editor, WrapperKind wrapper, juce::Point<int> mouseOnScreen)
{
    if (wrapper != WrapperKind::aax || ! editor.isShowing())
        return;

    // For example, leaving the editor's bounds disables the window and hides its tip; coming back
    // only enables it again.
    const bool over = editor.getScreenBounds().contains (mouseOnScreen);
    setDisabled (! over);
    if (! over)
        hideTip();
}

juce::String ToolTip::getTipFor (juce::Component& component)
{
    if (disabled)
        return {};

    // A closed document has left the registry: its option no longer counts.
    auto* current = document.getComponent();
    const bool optionOn = current != nullptr && MainComponentManager::contains (*current) && current->tooltipsShown;

    if (! optionOn && ! component.getComponentID().contains (panelconstants::alwaysToolTipId))
        return {};

    if (! isProgramInFront (component) || juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown())
        return {};

    // A component behind another modal component gives no tip.
    if (auto* client = dynamic_cast<juce::TooltipClient*> (&component))
        if (! component.isCurrentlyBlockedByAnotherModalComponent())
            return client->getTooltip();

    return {};
}

bool ToolTip::isProgramInFront (juce::Component&) const
{
    return juce::Process::isForegroundProcess();
}

} // namespace kaloret
