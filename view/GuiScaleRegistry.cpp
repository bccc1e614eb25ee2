/*
 * Keeps one interface scale for the process and pushes changes to the registered containers. The
 * free functions look up the instance and do nothing when there is none, so their callers need no
 * check. A new percent goes through scaleFromPercent() to applyScale(), which updates the
 * containers, and is then written to the settings. Closing the pop-ups is a separate path that
 * posts messages.
 */
#include "view/GuiScaleRegistry.h"

#include "view/BaseScaleComponent.h"
#include "view/GuiScaleConstants.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace kaloret
{

namespace
{
std::unique_ptr<GuiScaleRegistry> instance;
}

void GuiScaleRegistry::createInstance (juce::PropertiesFile* settings)
{
    // A second call keeps the existing registry and ignores its settings argument.
    if (instance == nullptr)
        instance.reset (new GuiScaleRegistry (settings));
}

GuiScaleRegistry* GuiScaleRegistry::getInstance() noexcept
{
    return instance.get();
}

void GuiScaleRegistry::deleteInstance()
{
    instance.reset();
}

float GuiScaleRegistry::scaleFromPercent (double percent) noexcept
{
    // For example, 150 gives 1.5, while 250 is limited to 200 and gives 2.0.
    return (float) (std::clamp (percent, 75.0, 200.0) / 100.0);
}

GuiScaleRegistry::GuiScaleRegistry (juce::PropertiesFile* settingsToUse)
    : settings (settingsToUse)
{
    if (settings != nullptr)
    {
        // Held over both the test and the read, so the value can't change between them.
        const juce::ScopedLock locked (settings->getLock());
        if (settings->containsKey ("UIScale"))
            scale = scaleFromPercent (settings->getDoubleValue ("UIScale"));
    }
}

void GuiScaleRegistry::applyScale (float s)
{
    // Set first, so a container that asks getScale() while it lays itself out gets the new value.
    scale = s;

    // A container may leave the set while it lays itself out.
    const std::vector<BaseScaleComponent*> containers (scaleComponents.begin(), scaleComponents.end());
    for (auto* container : containers)
        if (scaleComponents.count (container) > 0)
            container->applyUserScale (s);
}

void GuiScaleRegistry::setUIScale (double percent)
{
    applyScale (scaleFromPercent (percent));

    // The value asked for, before the limit: the slider and the keys read it back.
    if (settings != nullptr)
        settings->setValue ("UIScale", percent);
}

void setUIScale (double percent)
{
    if (auto* registry = GuiScaleRegistry::getInstance())
        registry->setUIScale (percent);
}

void GuiScaleRegistry::refreshAllScaleComponents()
{
    // Posting runs no close handler here, so the set doesn't change under this loop.
    for (auto* popup : refreshComponents)
        postGuiScaleClose (*popup);
}

void postGuiScaleClose (juce::Component& popup)
{
    // The framework posts through a weak reference: a pop-up gone meanwhile gets nothing.
    popup.postCommandMessage (guiscaleconstants::closeCommandId);
}

void closeAllGuiScalePopups()
{
    if (auto* registry = GuiScaleRegistry::getInstance())
        registry->refreshAllScaleComponents();
}

void registerComponentInScaleRegistry (BaseScaleComponent* component)
{
    if (auto* registry = GuiScaleRegistry::getInstance())
        registry->addScaleComponent (component);
}

void removeComponentFromScaleRegistry (BaseScaleComponent* component)
{
    if (auto* registry = GuiScaleRegistry::getInstance())
        registry->removeScaleComponent (component);
}

} // namespace kaloret
