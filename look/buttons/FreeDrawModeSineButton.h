#pragma once

#include "look/buttons/ButtonGlyphs.h"
#include "look/buttons/DefaultToggleButton.h"

namespace kaloret
{

//==============================================================================
/** The pitch drawing bar's curve sub-mode toggle: the drawing tool's rising curve between two
    small circles, built at every paint, over the toggle plate.
*/
class FreeDrawModeSineButton : public DefaultToggleButton
{
public:
    /** A curve sub-mode toggle that never takes the keyboard focus. */
    FreeDrawModeSineButton();

protected:
    void paintButton (juce::Graphics& g, bool highlighted, bool pressed) override;

private:
    const GlyphCurveTable table;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FreeDrawModeSineButton)
};

} // namespace kaloret
