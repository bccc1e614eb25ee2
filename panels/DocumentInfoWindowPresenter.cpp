/*
 * Passes a message on to the document's message box, at once when called on the message thread and
 * otherwise through a posted call.
 */
#include "panels/DocumentInfoWindowPresenter.h"

#include "view/MainComponent.h"

namespace kaloret
{

DocumentInfoWindowPresenter::DocumentInfoWindowPresenter (MainComponent& doc)
    : document (doc)
{
}

void DocumentInfoWindowPresenter::showInfoWindow (const juce::String& title, const juce::String& message, int buttonLayout)
{
    if (juce::MessageManager::getInstance()->isThisTheMessageThread())
    {
        document.showInfoWindow (buttonLayout, title, message, false);
        return;
    }

    // Copies of the texts and a safe pointer go along, since the caller's strings and the document
    // may be gone when this runs.
    juce::MessageManager::callAsync ([target = document.getSafePointer(), title, message, buttonLayout]
    {
        if (auto* open = target.getComponent())
            open->showInfoWindow (buttonLayout, title, message, false);
    });
}

} // namespace kaloret
