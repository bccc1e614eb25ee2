#pragma once

#include "look/buttons/LabelButton.h"

namespace kaloret
{

//==============================================================================
/** The track chooser's menu button of reference and transfer actions: its text on a
    rounded gradient, with a triangle that says a menu opens.
*/
class TrackChooserRefMenuButton : public LabelButton
{
public:
    /** A menu button that never takes the keyboard focus. */
    TrackChooserRefMenuButton();

protected:
    void paintButton (juce::Graphics& g, bool highlighted, bool pressed) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TrackChooserRefMenuButton)
};

} // namespace kaloret
