#include "view/BaseScaleComponent.h"

#include "view/GuiScaleRegistry.h"

namespace kaloret
{

BaseScaleComponent::BaseScaleComponent()
{
    if (auto* registry = GuiScaleRegistry::getInstance())
        userScale = registry->getScale();
}

void BaseScaleComponent::applyUserScale (float s)
{
    userScale = s;
    // The setter restores the old flag on return, so the flag is set just while resized() runs.
    const juce::ScopedValueSetter<bool> fromRegistry (resizingFromRegistry, true);
    resized();
}

} // namespace kaloret
