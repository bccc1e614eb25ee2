/*
 * Exercises how note boxes enter and leave the selection, and how undo is shared between a drawing
 * and the edit model. Clicks and lasso drags go through the simulated pointer with explicit times,
 * as the panel judges a press by its length and its movement, and the selection is read back as
 * sorted box indices. Covered boxes are made by changing a placement's covered frames and then
 * rebuilding the boxes. The undo test fills the drawing history by hand and follows its index
 * beside the model's current step.
 */
#include "CanvasModelSupport.h"

#include "model/EditModel.h"
#include "view/HandleDrag.h"
#include "view/ViewConstants.h"

#include <gtest/gtest.h>

namespace kaloret
{
namespace
{

using namespace viewtest;
namespace vc = viewconstants;

std::vector<int> selectionOf (const TrackPanel& panel)
{
    // The selection keeps the order in which boxes were added, so 0, 2 and then 1 would not equal
    // the expected 0, 1, 2 without the sort.
    std::vector<int> boxes (panel.selectedNotes.begin(), panel.selectedNotes.end());
    std::sort (boxes.begin(), boxes.end());
    return boxes;
}

/** A click inside a box: press at ms, release 40 ms later, with the modifiers. */
void click (EditingDocument& doc, int box, juce::int64 ms, int modifiers = 0)
{
    const auto at = doc.centreOf (box);
    // The move comes first so that the box is already hovered when the press arrives.
    doc.pointer.move (at, ms);
    doc.pointer.press (at, ms, Pointer::left | modifiers);
    doc.pointer.release (at, ms + 40, Pointer::left | modifiers);
}

TEST (ClickSelection, ModifiersDecideAndASelectedNoteWaits)
{
    EditingDocument doc;
    auto& panel = doc.panel;
    const int shift = juce::ModifierKeys::shiftModifier, command = juce::ModifierKeys::commandModifier;

    // The clicks start a second apart, so that no two of them pair up as a double-click.
    click (doc, 0, 0);
    EXPECT_EQ (selectionOf (panel), (std::vector<int> { 0 }));
    click (doc, 2, 1000, shift);
    EXPECT_EQ (selectionOf (panel), (std::vector<int> { 0, 2 }));
    click (doc, 1, 2000, command);
    EXPECT_EQ (selectionOf (panel), (std::vector<int> { 0, 1, 2 }));
    click (doc, 1, 3000, command);
    EXPECT_EQ (selectionOf (panel), (std::vector<int> { 0, 2 }));

    // A plain click on a note of the selection selects it alone once the delay has passed,
    // so that a double-click can act on the whole selection first.
    click (doc, 2, 4000);
    EXPECT_EQ (selectionOf (panel), (std::vector<int> { 0, 2 }));
    EXPECT_TRUE (panel.isTimerRunning (vc::delayedClickTimerId));
    panel.timerCallback (vc::delayedClickTimerId);
    EXPECT_EQ (selectionOf (panel), (std::vector<int> { 2 }));
    EXPECT_FALSE (panel.isTimerRunning (vc::delayedClickTimerId));
}

TEST (ClickSelection, LongOrMovingPressesDoNotSelect)
{
    EditingDocument doc;
    const auto at = doc.centreOf (0);
    doc.pointer.move (at);
    doc.pointer.press (at, 0);
    doc.pointer.release (at, 800);
    EXPECT_EQ (doc.panel.selectedNotes.getNumSelected(), 0);

    doc.pointer.press (at, 500);
    // Half a pixel of movement is enough to keep this short press from being a click.
    doc.pointer.release (at.translated (0.5f, 0.0f), 540);
    EXPECT_EQ (doc.panel.selectedNotes.getNumSelected(), 0);

    doc.pointer.press (at, 1000);
    // The time limit is exclusive: a press of 799 ms still selects, one of 800 ms does not.
    doc.pointer.release (at, 1799);
    EXPECT_EQ (doc.panel.selectedNotes.getNumSelected(), 1);
}

TEST (Lasso, TakesTheBoxesItMeetsButNeverCoveredOnes)
{
    EditingDocument doc;
    auto& panel = doc.panel;
    // Ten covered frames inside the middle note hide its whole box; the cover need not span the
    // note.
    doc.model.placements.at (3)->coveredFrames = { { 450, 460 } };
    panel.rebuildNoteBoxes();
    ASSERT_TRUE (panel.boxHiddenBits[1]);

    const auto everything = panel.noteBoxes[0].getUnion (panel.noteBoxes[2]).expanded (5);
    juce::Array<int> found;
    panel.findLassoItemsInArea (found, everything);
    EXPECT_EQ (std::vector<int> (found.begin(), found.end()), (std::vector<int> { 0, 2 }));

    // The same by a drag over empty space, from above the notes' zones.
    const juce::Point<float> from ((float) everything.getX(), (float) everything.getY() - 200.0f);
    doc.pointer.move (from);
    // A press over a hovered note would act on that note, so the lasso has to start where nothing
    // is hovered.
    ASSERT_EQ (panel.hoveredNote, -1);
    doc.pointer.press (from, 0);
    EXPECT_TRUE (panel.lassoActive);
    doc.pointer.drag (everything.getBottomRight().toFloat(), 100);
    doc.pointer.release (everything.getBottomRight().toFloat(), 200);
    EXPECT_EQ (selectionOf (panel), (std::vector<int> { 0, 2 }));
    EXPECT_FALSE (panel.lassoActive);
    // After the release the lasso component must be detached again, not merely hidden.
    EXPECT_EQ (panel.lasso.getParentComponent(), nullptr);
}

TEST (SelectAllNotes, OnlyInThePitchAndTimingModes)
{
    struct Case
    {
        int mode;
        size_t selected;
    };

    // The document has three notes and the middle one is covered, which leaves two to select.
    for (const auto& c : { Case { 0, 2 }, Case { 1, 2 }, Case { 2, 0 }, Case { 3, 0 }, Case { 4, 0 }, Case { 6, 0 } })
    {
        EditingDocument doc;
        doc.model.placements.at (3)->coveredFrames = { { 450, 460 } };
        doc.panel.rebuildNoteBoxes();
        doc.panel.editMode = c.mode;
        doc.panel.selectAllNotes();
        EXPECT_EQ ((size_t) doc.panel.selectedNotes.getNumSelected(), c.selected) << c.mode;
    }

    EditingDocument locked;
    locked.panel.correctionPanelVisible = true;
    // The mode keeps its start value, so it is the visible correction panel alone that holds the
    // selection empty.
    locked.panel.selectAllNotes();
    EXPECT_EQ (locked.panel.selectedNotes.getNumSelected(), 0);
}

TEST (PanelUndo, TheDrawingStepsBackFirstAndRedoPrefersTheModel)
{
    EditingDocument doc;
    auto& panel = doc.panel;
    // One recorded edit, then a drawing of two steps.
    doc.hoverHandle (1, HandleDrag::finePitch);
    doc.dragHandle (-35.0f);
    // The drag recorded one edit, which puts the model at step 0; -1 means that no step is left to
    // undo.
    ASSERT_EQ (doc.model.currentStep, 0);

    panel.editMode = 2;
    const std::vector<DrawingPoint> first { { 1.0f, 1.0f } }, second { { 1.0f, 1.0f }, { 2.0f, 2.0f } };
    panel.drawingHistory = { first, second };
    // The index names the drawing state on show: two undos take it from 1 to 0, the first state,
    // and then to -1, an empty drawing.
    panel.drawingHistoryIndex = 1;
    panel.drawingPoints = second;
    int applied = 0;
    panel.onDrawingHistoryChanged = [&] { ++applied; };

    // The result tells whether the drawing stepped: true if it did, false if the step went to the
    // model or nothing was left to do.
    EXPECT_TRUE (panel.undoStep (false));
    EXPECT_EQ (panel.drawingPoints, first);
    EXPECT_TRUE (panel.undoStep (false));
    EXPECT_TRUE (panel.drawingPoints.empty());
    EXPECT_EQ (panel.drawingHistoryIndex, -1);
    EXPECT_EQ (doc.model.currentStep, 0);
    EXPECT_EQ (applied, 2);

    EXPECT_FALSE (panel.undoStep (false));
    EXPECT_EQ (doc.model.currentStep, -1);

    // The model's step comes back before the drawing's.
    EXPECT_FALSE (panel.redoStep (false));
    EXPECT_EQ (doc.model.currentStep, 0);
    EXPECT_TRUE (panel.drawingPoints.empty());
    EXPECT_TRUE (panel.redoStep (false));
    EXPECT_EQ (panel.drawingPoints, first);
    EXPECT_TRUE (panel.redoStep (false));
    EXPECT_FALSE (panel.redoStep (false));
    EXPECT_EQ (panel.drawingPoints, second);
}

} // namespace
} // namespace kaloret
