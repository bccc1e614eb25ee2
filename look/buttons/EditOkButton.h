#pragma once

#include "look/buttons/DefaultEditButton.h"

namespace kaloret
{

//==============================================================================
/** The pitch drawing bar's button that keeps a drawing: a tick on the edit background. */
class EditOkButton : public DefaultEditButton
{
public:
    /** A keep button that never takes the keyboard focus. */
    EditOkButton();

protected:
    void paintButton (juce::Graphics& g, bool highlighted, bool pressed) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EditOkButton)
};

} // namespace kaloret
