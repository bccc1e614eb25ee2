#pragma once

#include "look/buttons/HarmonizerClearButton.h"
#include "look/buttons/HarmonizerExpandButton.h"
#include "look/buttons/HarmonizerMinusButton.h"
#include "look/buttons/HarmonizerPlusButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace kaloret
{

class TrackPanel;

//==============================================================================
/** The canvas's small floating bar of the Harmony mode: whether a drag adds time ranges to
    the current harmony row or cuts them out, and two one-click edits of that row, clear and
    expand over the whole arrangement. Each edit is one undo step. The canvas owns it and
    shows it only in the Harmony mode.
*/
class HarmonizerControlBar : public juce::Component
{
public:
    /** The bar of a canvas, with add on. */
    explicit HarmonizerControlBar (TrackPanel& trackPanel);
    ~HarmonizerControlBar() override;

    /** True while a drag adds to the row; false while it subtracts. */
    bool isAddOn() const   { return add.getToggleState(); }

    /** Empties the current row (one undo step, even for an empty row); nothing without a
        current row. */
    void clearCurrentRow();

    /** Makes the current row the single range from 0 to the end of the last clip (one undo
        step); nothing without a current row. */
    void expandCurrentRow();

    void paint (juce::Graphics&) override;
    void resized() override;

    TrackPanel& trackPanel;

    HarmonizerMinusButton subtract;
    HarmonizerPlusButton add;
    HarmonizerClearButton clear;
    HarmonizerExpandButton expand;

private:
    void refreshCanvas();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HarmonizerControlBar)
};

} // namespace kaloret
