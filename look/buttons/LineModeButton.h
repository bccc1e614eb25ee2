#pragma once

#include "look/buttons/ButtonGlyphs.h"
#include "look/buttons/DefaultToggleButton.h"
#include "look/buttons/LongPressButton.h"

namespace kaloret
{

//==============================================================================
/** The control bar's pitch-track view toggle: an S-shaped step over the toggle plate, with a
    chevron in its lower-right corner while the pointer is over it. A right click or a held
    press opens the line-mode menu (onOptionsRequested). The step is rebuilt for every size
    in resized and keeps 7-px margins.
*/
class LineModeButton : public LongPressButton<DefaultToggleButton>
{
public:
    /** A pitch-track view toggle that never takes the keyboard focus. */
    LineModeButton();

    /** The step of the glyph for the current size. */
    const juce::Path& getCurve() const noexcept   { return curve; }

    /** Rebuilds the step for the new size. */
    void resized() override;

protected:
    void paintButton (juce::Graphics& g, bool highlighted, bool pressed) override;

private:
    const GlyphCurveTable table;
    juce::Path curve;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LineModeButton)
};

} // namespace kaloret
