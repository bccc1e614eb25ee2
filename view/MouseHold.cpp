/*
 * Detects a running press over a component from the desktop's mouse sources; the component is
 * compared separately because isParentOf covers just its descendants.
 */
#include "view/MouseHold.h"

namespace kaloret
{

bool isMouseButtonHeldOver (const juce::Component& component)
{
    for (const auto& source : juce::Desktop::getInstance().getMouseSources())
        if (source.isDragging())
            if (auto* under = source.getComponentUnderMouse())
                if (under == &component || component.isParentOf (under))
                    return true;

    return false;
}

} // namespace kaloret
