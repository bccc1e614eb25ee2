#pragma once

#include "look/buttons/EditClearButton.h"
#include "look/buttons/EditOkButton.h"
#include "look/buttons/FreeDrawModePenButton.h"
#include "look/buttons/FreeDrawModeSineButton.h"
#include "look/buttons/TimeStretchModeButtonLeft.h"
#include "look/buttons/TimeStretchModeButtonRight.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace kaloret
{

class TrackPanel;

//==============================================================================
/** The canvas's small floating bar of the Pitch Drawing and Timing modes. In Pitch Drawing
    it offers the sine and pen tools and keeps or discards the strokes drawn but not yet
    committed; in Timing it chooses the variant of timing drags. The canvas owns it, places
    it at the top centre of its visible area and hides it in the other modes.

    What it asks of the canvas's drawing goes through the hooks, which the canvas sets; an
    empty hook does nothing (and without hasPendingStrokes nothing is pending).
*/
class EditControlBar : public juce::Component
{
public:
    /** What the bar's buttons ask of the canvas's pending strokes. */
    struct Hooks
    {
        /** Strokes have been drawn and are not committed yet. */
        std::function<bool()> hasPendingStrokes;
        /** Commits the pending strokes as one undo step. */
        std::function<void()> commitPendingDrawing;
        /** Drops the pending strokes and restores every clip's working pitch. */
        std::function<void()> refreshEditState;
    };

    /** The bar of a canvas, hidden; the sine tool and the first timing variant are on. */
    explicit EditControlBar (TrackPanel& trackPanel);
    ~EditControlBar() override;

    /** Shows the controls of the canvas's edit mode; confirm and discard are enabled exactly
        while strokes are pending. */
    void updateButtons();

    /** A tool toggle's click: switching to the pen drops pending sine strokes; the tool is
        stored as "FreeDrawEditMode" (1 sine, 2 pen) even when it did not change. */
    void storeDrawingTool();

    /** The stored tool: 2 turns the pen on, any other value the sine tool, with notification. */
    void applyStoredDrawingTool (int tool);

    /** True while the pen, rather than the sine tool, draws. */
    bool isPenToolOn() const   { return penTool.getToggleState(); }

    /** True when timing drags take their second variant. */
    bool isSecondTimingVariantOn() const   { return timingRight.getToggleState(); }

    void paint (juce::Graphics&) override;
    void resized() override;

    TrackPanel& trackPanel;
    Hooks hooks;

    EditOkButton confirm;
    EditClearButton discard;
    TimeStretchModeButtonLeft timingLeft;
    TimeStretchModeButtonRight timingRight;
    FreeDrawModeSineButton sineTool;
    FreeDrawModePenButton penTool;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EditControlBar)
};

} // namespace kaloret
