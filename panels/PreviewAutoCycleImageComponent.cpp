/*
 * Sets up the tooltip carrier at construction: a component ID for its tooltip, and no keyboard
 * focus, by request or by click.
 */
#include "panels/PreviewAutoCycleImageComponent.h"

#include "panels/FloatingPopupConstants.h"

namespace kaloret
{

PreviewAutoCycleImageComponent::PreviewAutoCycleImageComponent()
{
    setComponentID (floatingpopupconstants::alwaysToolTipId);
    setWantsKeyboardFocus (false);
    setMouseClickGrabsKeyboardFocus (false);
}

} // namespace kaloret
