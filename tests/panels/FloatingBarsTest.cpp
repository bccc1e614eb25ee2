/*
 * Tests the two bars that float over the track canvas, one for pitch drawing and timing, the other
 * for harmony editing. Each test builds a shown document, picks an edit mode on its control bar,
 * and then checks which bar appears, where it sits and what its buttons do. The bars are children
 * of the scrolled canvas, so their bounds must change with the view position for them to stay in
 * place on screen. The drawing tests put counters behind the bar's hooks; the harmony tests look
 * at the edit model and its undo steps.
 */
#include "ControlBarTestSupport.h"

#include "gui/PixelProbe.h"
#include "look/BrightnessManager.h"
#include "model/EditModel.h"
#include "panels/ControlBarConstants.h"

#include <gtest/gtest.h>

#include <vector>

namespace kaloret
{
namespace
{

using namespace controlbartest;
namespace cb = controlbarconstants;

/** Where a floating bar belongs: its offset from the visible area's top centre. */
juce::Rectangle<int> expectedPlace (TrackPanel& canvas, int halfWidthOffset, int top, int width, int height)
{
    // Scrolling moves the canvas to a negative position in its parent, so the negated position is
    // the visible corner in canvas coordinates. Scrolled to (300, 200), a top of 10 becomes y 210.
    // The horizontal centre comes from the parent's width, because the canvas itself may be much
    // wider than what is seen.
    const auto* parent = canvas.getParentComponent();
    const int left = -canvas.getX(), visibleTop = -canvas.getY();
    return { parent->getWidth() / 2 - halfWidthOffset + left, visibleTop + top, width, height };
}

//==============================================================================
// The pitch drawing bar.

TEST (PitchDrawingBar, ShowsAtTheTopCentreOfTheVisibleAreaAlsoWhenScrolled)
{
    struct Case
    {
        int mode;
        bool visible;
        int offset, width, height;
    };

    // The offset is half the bar's width, 55 of 110 and 28 of 56, which centres the bar. The zeros
    // in the hidden modes are never compared.
    const Case cases[] = {
        { cb::pitchDrawingMode, true, 55, 110, 30 },
        { cb::timingMode, true, 28, 56, 28 },
        { cb::pitchAmplitudeMode, false, 0, 0, 0 },
        { cb::temporaryNoteMode, false, 0, 0, 0 },
        { cb::notesPlusMinusMode, false, 0, 0, 0 },
        { cb::harmonyMode, false, 0, 0, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.mode);
        // A new document for each case, so no mode is entered from the one before.
        ShownDocument shown;
        auto& canvas = shown.document->trackPanel;
        auto& bar = canvas.editControlBar;
        shown.document->controlBar.setEditMode (c.mode);

        ASSERT_EQ (bar.isVisible(), c.visible);
        if (! c.visible)
            continue;

        EXPECT_EQ (bar.getBounds(), expectedPlace (canvas, c.offset, 10, c.width, c.height));

        shown.document->trackViewport.setViewPosition (300, 200);
        // Confirms that the view really scrolled by the full amount; a shortened scroll would make
        // the checks below mean less than they seem to.
        ASSERT_EQ (canvas.getPosition(), juce::Point<int> (-300, -200));
        EXPECT_EQ (bar.getBounds(), expectedPlace (canvas, c.offset, 10, c.width, c.height));
        EXPECT_EQ (bar.getY(), 210);
    }
}

TEST (PitchDrawingBar, TimingShowsOnlyTheTimingTogglesOfWhichExactlyOneIsOn)
{
    ShownDocument shown;
    auto& bar = shown.document->trackPanel.editControlBar;
    shown.document->controlBar.setEditMode (cb::timingMode);

    EXPECT_TRUE (bar.timingLeft.isVisible());
    EXPECT_TRUE (bar.timingRight.isVisible());
    for (juce::Component* drawing : std::initializer_list<juce::Component*> { &bar.confirm, &bar.discard, &bar.sineTool, &bar.penTool })
        EXPECT_FALSE (drawing->isVisible());
    EXPECT_TRUE (bar.timingLeft.getToggleState());
    EXPECT_FALSE (bar.isSecondTimingVariantOn());

    shown.click (bar.timingRight);
    EXPECT_TRUE (bar.isSecondTimingVariantOn());
    EXPECT_FALSE (bar.timingLeft.getToggleState());
    // A second click on the toggle that is already on must leave it on, or neither of the two
    // would be.
    shown.click (bar.timingRight);
    EXPECT_TRUE (bar.isSecondTimingVariantOn());

    shown.document->controlBar.setEditMode (cb::pitchDrawingMode);
    EXPECT_FALSE (bar.timingLeft.isVisible());
    EXPECT_TRUE (bar.sineTool.isVisible());
    EXPECT_TRUE (bar.confirm.isVisible());
}

TEST (PitchDrawingBar, ConfirmAndDiscardAreEnabledExactlyWhileStrokesArePending)
{
    ShownDocument shown;
    auto& bar = shown.document->trackPanel.editControlBar;
    bool pending = false;
    int commits = 0, discards = 0;
    // The hooks stand in for the canvas's drawing state. Confirm ends in commitPendingDrawing and
    // Discard in refreshEditState; both fakes clear the flag and then refresh the buttons, which
    // is what disables them again after the click.
    bar.hooks.hasPendingStrokes = [&] { return pending; };
    bar.hooks.commitPendingDrawing = [&] { ++commits; pending = false; bar.updateButtons(); };
    bar.hooks.refreshEditState = [&] { ++discards; pending = false; bar.updateButtons(); };
    shown.document->controlBar.setEditMode (cb::pitchDrawingMode);

    EXPECT_TRUE (bar.confirm.isVisible());
    EXPECT_FALSE (bar.confirm.isEnabled());
    EXPECT_FALSE (bar.discard.isEnabled());
    shown.click (bar.confirm);
    // The click landed on a disabled button, so the hook was not called.
    EXPECT_EQ (commits, 0);

    pending = true;
    // The flag is a plain local variable, so the bar does not notice the change until it is told
    // to ask its hook again.
    bar.updateButtons();
    EXPECT_TRUE (bar.confirm.isEnabled());
    EXPECT_TRUE (bar.discard.isEnabled());
    shown.click (bar.confirm);
    EXPECT_EQ (commits, 1);
    EXPECT_FALSE (bar.confirm.isEnabled());

    pending = true;
    bar.updateButtons();
    shown.click (bar.discard);
    EXPECT_EQ (discards, 1);
    // Still the one commit from before: discarding must not commit the strokes on its way.
    EXPECT_EQ (commits, 1);
    EXPECT_FALSE (bar.discard.isEnabled());
}

TEST (PitchDrawingBar, ThePenDiscardsPendingSineStrokesAndEveryToolClickStoresTheTool)
{
    ShownDocument shown;
    auto& bar = shown.document->trackPanel.editControlBar;
    auto& settings = *shown.settings.properties;
    int discards = 0;
    bar.hooks.refreshEditState = [&] { ++discards; };
    shown.document->controlBar.setEditMode (cb::pitchDrawingMode);

    struct Step
    {
        const char* name;
        bool pen;
        int discards;
        int stored;
    };

    // The discard counts are running totals. A click on the pen adds one even when the pen is
    // already on, while a click on the sine tool adds none, so the total stays at 2 in the last
    // step. The stored value is 1 for sine and 2 for the pen.
    const Step steps[] = {
        { "sine while sine is on", false, 0, 1 },
        { "pen", true, 1, 2 },
        { "pen while pen is on", true, 2, 2 },
        { "back to sine", false, 2, 1 },
    };

    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.name);
        // With the entry removed, finding it again proves that this very click stored it, also in
        // the steps where the tool does not change.
        settings.removeValue ("FreeDrawEditMode");
        // The casts give both branches of the conditional one common type.
        shown.click (step.pen ? static_cast<juce::Button&> (bar.penTool) : static_cast<juce::Button&> (bar.sineTool));
        EXPECT_EQ (bar.isPenToolOn(), step.pen);
        EXPECT_NE (bar.sineTool.getToggleState(), step.pen);
        EXPECT_EQ (discards, step.discards);
        ASSERT_TRUE (settings.containsKey ("FreeDrawEditMode"));
        EXPECT_EQ (settings.getIntValue ("FreeDrawEditMode"), step.stored);
    }
}

TEST (PitchDrawingBar, TheStoredToolIsReadWhenTheSettingsChange)
{
    struct Case
    {
        int stored;
        bool pen;
    };

    for (const auto& c : { Case { 2, true }, Case { 1, false }, Case { 7, false } })
    {
        SCOPED_TRACE (c.stored);
        ShownDocument shown;
        auto& bar = shown.document->trackPanel.editControlBar;
        // Where sine is expected the pen is switched on first, so the stored value has to change
        // something. A value that names no tool, such as 7, counts as sine.
        if (! c.pen)
            bar.penTool.setToggleState (true, juce::dontSendNotification);

        shown.settings.properties->setValue ("FreeDrawEditMode", c.stored);
        // The settings file announces its changes through the message queue, so the bar hears of
        // the new value only while the loop runs.
        runMessageLoop (30);
        EXPECT_EQ (bar.isPenToolOn(), c.pen);
    }
}

TEST (PitchDrawingBar, PaintsARoundedPlateWithItsOutline)
{
    ShownDocument shown;
    auto& bar = shown.document->trackPanel.editControlBar;
    shown.document->controlBar.setEditMode (cb::pitchDrawingMode);
    const auto probe = gui::PixelProbe::ofPainting (bar);

    // Colours are compared with a small tolerance, since blending and rounding may shift a channel
    // by a step.
    EXPECT_LE (gui::PixelProbe::difference (probe.at (58, 15), BrightnessManager::adjust (juce::Colour (cb::floatingBarColour))), 1);
    EXPECT_LE (gui::PixelProbe::difference (probe.at (58, 0), BrightnessManager::adjust (juce::Colour (cb::floatingBarOutlineColour))), 40);
    // The rounded corner leaves the very corner clear.
    EXPECT_LT (probe.at (0, 0).getAlpha(), 0x40);
}

//==============================================================================
// The harmony timeline bar.

TEST (HarmonyBar, ShowsOnlyInHarmonyModeBelowTheVisibleTop)
{
    ShownDocument shown;
    auto& canvas = shown.document->trackPanel;
    auto& bar = canvas.harmonyControlBar;
    EXPECT_FALSE (bar.isVisible());

    shown.document->controlBar.setEditMode (cb::harmonyMode);
    ASSERT_TRUE (bar.isVisible());
    // The offset of 59 is more than half the width of 86, so the bar's middle lies 59 - 43 = 16 px
    // left of the visible centre.
    EXPECT_EQ (bar.getBounds(), expectedPlace (canvas, 59, 28, 86, 24));
    shown.document->trackViewport.setViewPosition (250, 120);
    EXPECT_EQ (bar.getBounds(), expectedPlace (canvas, 59, 28, 86, 24));
    // The scroll of 120 plus the distance of 28 from the visible top.
    EXPECT_EQ (bar.getY(), 148);

    EXPECT_TRUE (bar.isAddOn());
    EXPECT_FALSE (bar.subtract.getToggleState());

    shown.document->controlBar.setEditMode (cb::timingMode);
    EXPECT_FALSE (bar.isVisible());
}

TEST (HarmonyBar, WithoutACurrentRowClearAndExpandRecordNothing)
{
    ShownDocument shown;
    auto& canvas = shown.document->trackPanel;
    auto& model = shown.document->editModel;
    shown.document->controlBar.setEditMode (cb::harmonyMode);
    // A row of -1 means that none is current, so the two buttons have nothing to act on.
    canvas.harmonyRow = -1;
    const auto rowBefore = model.getHarmonyRow (0);

    shown.click (canvas.harmonyControlBar.clear);
    shown.click (canvas.harmonyControlBar.expand);
    EXPECT_TRUE (model.undoSteps.empty());
    EXPECT_EQ (model.getHarmonyRow (0), rowBefore);
}

TEST (HarmonyBar, ClearingAnEmptyRowStillRecordsOneStep)
{
    ShownDocument shown;
    auto& canvas = shown.document->trackPanel;
    auto& model = shown.document->editModel;
    shown.document->controlBar.setEditMode (cb::harmonyMode);
    canvas.harmonyRow = 0;
    model.editHarmonyTimeline (0, 1.0f, 2.0f, true);
    // Counted after the range was added, so the checks below see only the steps that the clicks
    // record.
    const auto stepsBefore = model.undoSteps.size();

    shown.click (canvas.harmonyControlBar.clear);
    ASSERT_EQ (model.undoSteps.size(), stepsBefore + 1);
    EXPECT_TRUE (model.getHarmonyRow (0).empty());
    EXPECT_TRUE (model.harmonyRows[0].empty());

    shown.click (canvas.harmonyControlBar.clear);
    // The row was empty already and still gets a step of its own, with nothing before and nothing
    // after. The count is checked fatally because the next line reads the newest step.
    ASSERT_EQ (model.undoSteps.size(), stepsBefore + 2);
    const auto& record = model.undoSteps.back().records.front();
    EXPECT_EQ (record.type, 23);
    EXPECT_TRUE (record.valuesBefore.empty());
    EXPECT_TRUE (record.valuesAfter.empty());
}

TEST (HarmonyBar, ExpandWithoutClipsGivesZeroToZeroAndItsUndoRestoresTheRangesBefore)
{
    ShownDocument shown;
    auto& canvas = shown.document->trackPanel;
    auto& model = shown.document->editModel;
    shown.document->controlBar.setEditMode (cb::harmonyMode);
    canvas.harmonyRow = 0;
    model.editHarmonyTimeline (0, 1.0f, 2.0f, true);
    model.editHarmonyTimeline (0, 3.0f, 4.5f, true);
    // The row is kept in two forms, and undo must bring back both: a flat list of numbers, and the
    // working ranges with a start and an end each.
    const auto before = model.getHarmonyRow (0);
    const auto workingBefore = model.harmonyRows[0];
    ASSERT_EQ (workingBefore.size(), 3u);   // the new document's (0, 0) and the two ranges
    const auto stepsBefore = model.undoSteps.size();

    shown.click (canvas.harmonyControlBar.expand);
    EXPECT_EQ (model.undoSteps.size(), stepsBefore + 1);
    // Expanding replaces the ranges with a single one, whose end is 0 here because there are no
    // clips. The flat form holds its start and end as two numbers, the working form as one pair.
    EXPECT_EQ (model.getHarmonyRow (0), (std::vector<float> { 0.0f, 0.0f }));
    EXPECT_EQ (model.harmonyRows[0], (HarmonyRow { { 0.0f, 0.0f } }));

    // One undo is enough, since the whole expansion was recorded as one step.
    model.undo (true);
    EXPECT_EQ (model.getHarmonyRow (0), before);
    EXPECT_EQ (model.harmonyRows[0], workingBefore);
}

TEST (HarmonyBar, PaintsItsTranslucentPlate)
{
    ShownDocument shown;
    auto& bar = shown.document->trackPanel.harmonyControlBar;
    shown.document->controlBar.setEditMode (cb::harmonyMode);
    const auto probe = gui::PixelProbe::ofPainting (bar);

    // A point on the bare plate, so that no button's drawing mixes into the colour.
    const auto plate = probe.at (22, 12);
    EXPECT_LE (gui::PixelProbe::difference (plate, BrightnessManager::adjust (juce::Colour (cb::harmonyBarColour))), 2);
    // 0xe6 is 230 of 255, about 90 percent opaque, so the canvas shows through a little.
    EXPECT_EQ (plate.getAlpha(), 0xe6);
}

} // namespace
} // namespace kaloret
