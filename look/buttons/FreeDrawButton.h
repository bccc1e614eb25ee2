#pragma once

#include "look/buttons/ButtonGlyphs.h"
#include "look/buttons/DefaultToggleButton.h"

namespace kaloret
{

//==============================================================================
/** The control bar's pitch-drawing tool toggle: a rising curve between two small circles,
    over the toggle plate. The curve is rebuilt for every size in resized.
*/
class FreeDrawButton : public DefaultToggleButton
{
public:
    /** A drawing-tool toggle that never takes the keyboard focus. */
    FreeDrawButton();

    /** The curve of the glyph for the current size. */
    const juce::Path& getCurve() const noexcept   { return curve; }

    /** Rebuilds the curve for the new size. */
    void resized() override;

protected:
    void paintButton (juce::Graphics& g, bool highlighted, bool pressed) override;

private:
    const GlyphCurveTable table;
    juce::Path curve;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FreeDrawButton)
};

} // namespace kaloret
