#pragma once

#include "look/buttons/DefaultEditButton.h"

namespace kaloret
{

//==============================================================================
/** The pitch drawing bar's button that discards a drawing: a cross on the edit background. */
class EditClearButton : public DefaultEditButton
{
public:
    /** A discard button that never takes the keyboard focus. */
    EditClearButton();

protected:
    void paintButton (juce::Graphics& g, bool highlighted, bool pressed) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EditClearButton)
};

} // namespace kaloret
