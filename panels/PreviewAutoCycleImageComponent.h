#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace kaloret
{

//==============================================================================
/** The place of a column symbol of the preview and auto-cycle chooser: it paints nothing
    (the chooser draws the symbols) and only carries the column's tooltip, which shows even
    while tooltips are switched off.
*/
class PreviewAutoCycleImageComponent : public juce::Component,
                                       public juce::SettableTooltipClient
{
public:
    /** A transparent, focus-less carrier of a tooltip. */
    PreviewAutoCycleImageComponent();

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PreviewAutoCycleImageComponent)
};

} // namespace kaloret
