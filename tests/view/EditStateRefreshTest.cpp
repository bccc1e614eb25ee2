#include "CanvasModelSupport.h"

#include "SyntheticMouse.h"
#include "commands/ShortcutsPanel.h"
#include "model/ClipPlacement.h"
#include "model/EditModel.h"
#include "view/HandleDrag.h"
#include "view/ViewConstants.h"

#include <gtest/gtest.h>

// What the canvas drops when the view scrolls, the clips change or a message box opens.

namespace kaloret
{
namespace
{

using namespace viewtest;

/** The EditingDocument with the sine tool of the Pitch Drawing mode, at 40 px per semitone. */
struct SineDocument : EditingDocument
{
    SineDocument() : EditingDocument (40.0f)
    {
        panel.editControlBar.penTool.setToggleState (false, juce::dontSendNotification);
        panel.editControlBar.sineTool.setToggleState (true, juce::dontSendNotification);
        panel.setEditMode (2, false);
    }

    /** Where a sine point of frame f of placement 3 and row value v is placed from. */
    juce::Point<float> sinePosition (int frame, float row) const
    {
        return { model.placements.at (3)->frameToTime (frame) * panel.pixelsPerSecond + 4.0f,
                 row * panel.pixelsPerSemitone + 4.0f };
    }

    /** Two sine points over the first note of placement 3: a pending drawing. */
    void drawTwoPoints()
    {
        pointer.press (sinePosition (150, 30.5f), 0);
        pointer.release (sinePosition (150, 30.5f), 20);
        pointer.move ({ 10.0f, 10.0f }, 30);
        pointer.press (sinePosition (250, 28.5f), 40);
        pointer.release (sinePosition (250, 28.5f), 60);
    }
};

//==============================================================================
TEST (ScrollingTheCanvas, DropsTheShadedRangeUnlessThePointerRestsOnItsButton)
{
    EditingDocument doc;
    auto& panel = doc.panel;
    doc.document->previewRangeSettings.previewMode = 0;
    doc.document->previewRangeSettings.autoCycleMode = 0;
    viewtest::SyntheticMouse wheel (panel);

    // Resting on the Preview Sound button: its range stays through a scroll.
    doc.hoverHandle (1, HandleDrag::previewButton);
    panel.timerCallback (viewconstants::previewHoverTimerId);
    ASSERT_GE (panel.hoverRange.first, 0.0f);
    const int y = panel.getY();
    const auto onButton = doc.lastPosition();
    wheel.wheel (onButton.x, onButton.y, 0.0f, -0.5f, 100);
    ASSERT_NE (panel.getY(), y) << "the wheel scrolled the canvas";
    EXPECT_GE (panel.hoverRange.first, 0.0f);

    // The auto-cycle key shades the hovered note's range with the pointer on its pitch band.
    doc.hoverHandle (1, HandleDrag::finePitch);
    ASSERT_EQ (panel.hoveredHandle, HandleDrag::finePitch);
    const auto* row = doc.document->shortcutsPanel->commandTable.findRow (1030);
    ASSERT_NE (row, nullptr);
    ASSERT_TRUE (doc.document->keyPressed (row->currentKey.toKeyPress()));
    ASSERT_GE (panel.hoverRange.first, 0.0f);

    const auto onBand = doc.lastPosition();
    wheel.wheel (onBand.x, onBand.y, 0.0f, 0.5f, 200);
    EXPECT_FLOAT_EQ (panel.hoverRange.first, -1.0f) << "any other scroll clears it";
}

//==============================================================================
TEST (ModelChangeRefresh, ARemovedClipTakesThePendingDrawingWithIt)
{
    SineDocument doc;
    doc.addClip (2, 5, 20.0, 2000, { { 100, 300, 57.0f } });
    doc.panel.rebuildNoteBoxes();
    doc.drawTwoPoints();
    ASSERT_EQ (doc.panel.drawingPoints.size(), 2u);
    ASSERT_EQ (doc.panel.currentPlacement, 3);

    doc.document->removeClip (3);
    EXPECT_EQ (doc.panel.currentPlacement, 5);
    EXPECT_TRUE (doc.panel.drawingPoints.empty()) << "the points belonged to the removed clip";
    EXPECT_TRUE (doc.panel.drawingFrameRanges.empty());

    // The confirm button draws nothing into the clip that is current now.
    const auto other = doc.model.noteModels.at (2)->pitch;
    doc.panel.editControlBar.confirm.triggerClick();
    runMessageLoop (30);
    EXPECT_EQ (doc.model.noteModels.at (2)->pitch, other);
    EXPECT_TRUE (doc.model.undoSteps.empty());
}

TEST (ModelChangeRefresh, AFinishedAnalysisEndsTheTemporaryNote)
{
    EditingDocument doc;
    doc.panel.setEditMode (3, false);
    const auto x = [&doc] (int frame) { return doc.model.placements.at (3)->frameToTime (frame) * doc.panel.pixelsPerSecond; };
    doc.pointer.move ({ x (1000), 300.0f }, 0);
    doc.pointer.press ({ x (1000), 300.0f }, 0);
    doc.pointer.drag ({ x (1050), 300.0f }, 20);
    doc.pointer.release ({ x (1100), 300.0f }, 40);
    ASSERT_TRUE (doc.panel.temporaryNoteActive);
    ASSERT_GT (doc.clip().tempNote.end, doc.clip().tempNote.start);

    doc.document->refreshAfterAnalysis();
    EXPECT_FALSE (doc.panel.temporaryNoteActive);
    EXPECT_TRUE (doc.panel.temporaryNoteBox.isEmpty());
    EXPECT_EQ (doc.clip().tempNote.end, doc.clip().tempNote.start) << "the note model's segment goes too";
}

//==============================================================================
TEST (MessageBox, OpeningDropsEveryHoveredBoundaryAndPoint)
{
    // Timing mode: the end boundary of the first note.
    {
        EditingDocument doc;
        doc.panel.setEditMode (1, false);
        doc.pointer.move ({ doc.panel.boundaryTimes[1] * doc.panel.pixelsPerSecond, doc.centreOf (0).y });
        ASSERT_EQ (doc.panel.hoveredBoundary, 1);

        doc.document->showInfoWindow (0, "Error", "A message.", false);
        EXPECT_EQ (doc.panel.hoveredBoundary, -1);
    }

    // Pitch Drawing: a pending sine point under the pointer.
    {
        SineDocument doc;
        doc.pointer.press (doc.sinePosition (300, 30.5f), 0);
        doc.pointer.release (doc.sinePosition (300, 30.5f), 20);
        ASSERT_EQ (doc.panel.drawingPoints.size(), 1u);
        doc.pointer.move (doc.panel.drawingPoints[0].square.getCentre().toFloat(), 30);
        ASSERT_EQ (doc.panel.hoveredDrawingPoint, 0);

        doc.document->showInfoWindow (0, "Error", "A message.", false);
        EXPECT_EQ (doc.panel.hoveredDrawingPoint, -1);
    }
}

} // namespace
} // namespace kaloret
