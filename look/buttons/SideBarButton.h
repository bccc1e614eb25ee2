#pragma once

#include "look/buttons/DefaultToggleButton.h"

namespace kaloret
{

//==============================================================================
/** The control bar's side-bar switch: a panel with a side column on a raised background, which
    covers the toggle plate; on, it shows the pressed gradient and a dimmer glyph.
*/
class SideBarButton : public DefaultToggleButton
{
public:
    /** A side-bar switch that never takes the keyboard focus. */
    SideBarButton();

protected:
    void paintButton (juce::Graphics& g, bool highlighted, bool pressed) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SideBarButton)
};

} // namespace kaloret
