/*
 * Drives the pen and the sine tool with synthetic pointer events and checks what reaches the clip.
 * Both tools first change the clip's live pitch; the pen's release or the confirm button then
 * turns the drawing into one undo step and brings committedPitch up to it. The tests therefore
 * compare pitch, committedPitch and undoSteps before and after that moment. Sine points also have
 * a history of their own, which undo and redo walk through while the drawing is pending.
 */
#include "CanvasModelSupport.h"

#include "model/ClipPlacement.h"
#include "model/EditModel.h"
#include "model/UndoActionType.h"
#include "view/CanvasCoordinates.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kaloret
{
namespace
{

using namespace viewtest;

/** The EditingDocument at 40 px per semitone, so that half rows lie on whole pixels, in
    the Pitch Drawing mode with the pen or the sine tool. */
struct DrawingDocument : EditingDocument
{
    // Exactly one of the two tools is on. The toggles are set silently and before the mode
    // changes, so that mode 2 is entered with the wanted tool already chosen.
    explicit DrawingDocument (bool pen) : EditingDocument (40.0f)
    {
        panel.editControlBar.penTool.setToggleState (pen, juce::dontSendNotification);
        panel.editControlBar.sineTool.setToggleState (! pen, juce::dontSendNotification);
        panel.setEditMode (2, false);
    }

    // The tests draw on placement 3, the id that the undo step must name too. at() throws if the
    // base document lacks it, instead of adding an empty entry.
    const ClipPlacement& placement() const   { return *model.placements.at (3); }

    /** Where the pen draws frame f: its tip lies 1 px right of the frame's time. */
    float penX (int frame) const   { return placement().frameToTime (frame) * panel.pixelsPerSecond + 1.0f; }

    /** The pitch the pen draws at y: that of the point 3 px above its tip. */
    float penPitch (float y) const
    {
        // With 40 px per semitone, moving the tip down by 10 px lowers the pitch by a quarter of a
        // semitone.
        return (float) CanvasCoordinates::yToPitch (y - 3.0, panel.pixelsPerSemitone, panel.getHeight());
    }

    /** Where a sine point of frame f and row value v is placed from. */
    juce::Point<float> sinePosition (int frame, float row) const
    {
        return { placement().frameToTime (frame) * panel.pixelsPerSecond + 4.0f, row * panel.pixelsPerSemitone + 4.0f };
    }
};

TEST (PenTool, TheReleaseCommitsOneStepOfTheStroke)
{
    // One height for the whole stroke gives each frame the same pitch. The press draws frame 300
    // and the twenty drags draw 301 to 320, which makes the 21 values expected in the record.
    DrawingDocument doc (true);
    const float y = 1000.0f;
    doc.pointer.press ({ doc.penX (300), y }, 0);
    for (int f = 301; f <= 320; ++f)
        doc.pointer.drag ({ doc.penX (f), y }, 10 * (f - 300));

    EXPECT_TRUE (doc.model.undoSteps.empty()) << "the stroke shows live until the release";
    // The live pitch must already hold the stroke while the committed pitch still differs. Without
    // the second check, a tool that committed on every drag could pass the pitch comparison.
    EXPECT_NEAR (doc.clip().pitch[310], doc.penPitch (y), 1.0e-4f);
    EXPECT_NE (doc.clip().committedPitch[310], doc.clip().pitch[310]);

    doc.pointer.release ({ doc.penX (320), y }, 300);

    ASSERT_EQ (doc.model.undoSteps.size(), 1u);
    const auto& step = doc.model.undoSteps.back();
    EXPECT_EQ (step.placementId, 3);
    ASSERT_EQ (step.records.size(), 1u);
    EXPECT_EQ ((int) step.records.front().type, (int) pitchDrawing);
    EXPECT_EQ (doc.model.getUndoActionName ((int) step.records.front().type, false), "Pitch Drawing");
    EXPECT_EQ (step.records.front().startFrame, 300);
    EXPECT_EQ (step.records.front().valuesAfter.size(), 21u);
    for (int f = 300; f <= 320; ++f)
        EXPECT_NEAR (doc.clip().committedPitch[(size_t) f], doc.penPitch (y), 1.0e-4f) << f;
    EXPECT_TRUE (doc.panel.penStroke.isEmpty());
}

TEST (PenTool, AStrokeFromRightToLeftFillsAtTheFront)
{
    DrawingDocument doc (true);
    doc.pointer.press ({ doc.penX (400), 1000.0f }, 0);
    doc.pointer.drag ({ doc.penX (399), 1010.0f }, 40);
    doc.pointer.drag ({ doc.penX (398), 1020.0f }, 50);

    // The stroke has to be read before the release, which empties it. Its values run from the
    // lowest frame up, so the last drag, at frame 398, comes first and the press at 400 comes
    // last.
    const auto& stroke = doc.panel.penStroke;
    EXPECT_EQ (stroke.firstFrame, 398);
    EXPECT_EQ (stroke.lastFrame, 400);
    ASSERT_EQ (stroke.values.size(), 3u);
    EXPECT_NEAR (stroke.values[0], doc.penPitch (1020.0f), 1.0e-4f);
    EXPECT_NEAR (stroke.values[1], doc.penPitch (1010.0f), 1.0e-4f);
    EXPECT_NEAR (stroke.values[2], doc.penPitch (1000.0f), 1.0e-4f);

    doc.pointer.release ({ doc.penX (398), 1020.0f }, 60);
    ASSERT_EQ (doc.model.undoSteps.size(), 1u);
    EXPECT_EQ (doc.model.undoSteps.back().records.front().startFrame, 398);
    EXPECT_NEAR (doc.clip().committedPitch[398], doc.penPitch (1020.0f), 1.0e-4f);
    EXPECT_NEAR (doc.clip().committedPitch[400], doc.penPitch (1000.0f), 1.0e-4f);
}

TEST (PenTool, AJumpOfTenFramesIsFilledByAStraightRamp)
{
    for (const int direction : { 1, -1 })
    {
        SCOPED_TRACE (direction);
        DrawingDocument doc (true);
        // The 350 px between the two heights are 8.75 semitones, so each of the ten frames moves
        // the pitch down by 0.875. Counting k from the press makes one formula serve both
        // directions: k = 3 is frame 503 or 497, three tenths of the way.
        const int from = 500, to = 500 + 10 * direction;
        doc.pointer.press ({ doc.penX (from), 900.0f }, 0);
        doc.pointer.drag ({ doc.penX (to), 1250.0f }, 40);
        doc.pointer.release ({ doc.penX (to), 1250.0f }, 50);

        const float a = doc.penPitch (900.0f), b = doc.penPitch (1250.0f);
        for (int k = 0; k <= 10; ++k)
            EXPECT_NEAR (doc.clip().committedPitch[(size_t) (from + k * direction)], a + (b - a) * (float) k / 10.0f, 1.0e-4f) << k;
    }
}

TEST (PenTool, StopsAtThePlacementsEndAndIgnoresTheRightButton)
{
    DrawingDocument doc (true);
    const int last = doc.placement().getEndFrame();
    doc.pointer.press ({ doc.penX (last - 3), 1000.0f }, 0);
    // The pointer runs 200 frames past the end, yet the stroke may not pass the placement's end
    // frame. The release out there still commits what was drawn.
    doc.pointer.drag ({ doc.penX (last + 200), 1000.0f }, 40);
    EXPECT_LE (doc.panel.penStroke.lastFrame, last);
    doc.pointer.release ({ doc.penX (last + 200), 1000.0f }, 50);
    EXPECT_EQ (doc.model.undoSteps.size(), 1u);

    // The same gesture with the right button leaves the count at the one step from before, so it
    // neither commits a stroke nor undoes the last one.
    doc.pointer.press ({ doc.penX (300), 1000.0f }, 100, Pointer::right);
    doc.pointer.drag ({ doc.penX (330), 1000.0f }, 140, Pointer::right);
    doc.pointer.release ({ doc.penX (330), 1000.0f }, 150, Pointer::right);
    EXPECT_EQ (doc.model.undoSteps.size(), 1u);
}

//==============================================================================
TEST (SineTool, PointsArePendingUntilConfirmedAsOneStep)
{
    DrawingDocument doc (false);
    doc.pointer.press (doc.sinePosition (300, 30.5f), 0);
    doc.pointer.release (doc.sinePosition (300, 30.5f), 20);
    // The pointer leaves the first point before the next press, as it would on the way between two
    // real clicks.
    doc.pointer.move ({ 10.0f, 10.0f }, 30);
    doc.pointer.press (doc.sinePosition (340, 28.5f), 40);
    doc.pointer.release (doc.sinePosition (340, 28.5f), 60);

    ASSERT_EQ (doc.panel.drawingPoints.size(), 2u);
    EXPECT_EQ (doc.panel.drawingPoints[0].frame, 300);
    EXPECT_EQ (doc.panel.drawingPoints[1].frame, 340);
    // The history index counts from 0, one entry for each placed point here, and is -1 when there
    // is no drawing.
    EXPECT_EQ (doc.panel.drawingHistoryIndex, 1);
    EXPECT_TRUE (doc.panel.editControlBar.confirm.isEnabled());
    EXPECT_TRUE (doc.model.undoSteps.empty());

    // Row 30.5 is pitch 59, row 28.5 pitch 61 (the top row is pitch 90).
    EXPECT_NEAR (doc.clip().pitch[300], 59.0f, 1.0e-3f);
    // Frame 320 lies halfway between the points, where a half-cosine ramp passes the mean of its
    // ends: (59 + 61) / 2 = 60.
    EXPECT_NEAR (doc.clip().pitch[320], 60.0f, 1.0e-3f);
    EXPECT_NEAR (doc.clip().pitch[340], 61.0f, 1.0e-3f);

    doc.panel.editControlBar.confirm.triggerClick();
    // triggerClick() only posts the click, so the message loop must run before the commit can be
    // seen.
    runMessageLoop (20);
    ASSERT_EQ (doc.model.undoSteps.size(), 1u);
    EXPECT_EQ ((int) doc.model.undoSteps.back().records.front().type, (int) pitchDrawing);
    EXPECT_NEAR (doc.clip().committedPitch[320], 60.0f, 1.0e-3f);
    EXPECT_TRUE (doc.panel.drawingPoints.empty());
    EXPECT_FALSE (doc.panel.editControlBar.confirm.isEnabled());
}

TEST (SineTool, APointDraggedIntoACoveredRangeJumpsToItsEdge)
{
    struct Case
    {
        const char* what;
        int startFrame, expectedFrame;
    };

    for (const auto& c : { Case { "from the left", 450, 499 }, Case { "from the right", 700, 601 } })
    {
        SCOPED_TRACE (c.what);
        DrawingDocument doc (false);
        // Both ends of the covered range are inclusive, so 499 and 601 are the nearest frames
        // outside it. The drag to 550, the exact middle, shows that the side the point came from
        // decides: starting at 450 it stops at 499, starting at 700 at 601.
        doc.model.placements.at (3)->coveredFrames = { { 500, 600 } };

        doc.pointer.press (doc.sinePosition (c.startFrame, 30.5f), 0);
        doc.pointer.drag (doc.sinePosition (550, 30.5f), 40);
        ASSERT_EQ (doc.panel.drawingPoints.size(), 1u);
        EXPECT_EQ (doc.panel.drawingPoints[0].frame, c.expectedFrame);
        // Moving on inside the range changes only the row. The frame stays at the edge while the
        // row value follows the pointer to 31.5.
        doc.pointer.drag (doc.sinePosition (560, 31.5f), 50);
        EXPECT_EQ (doc.panel.drawingPoints[0].frame, c.expectedFrame);
        EXPECT_FLOAT_EQ (doc.panel.drawingPoints[0].rowValue, 31.5f);
        doc.pointer.release (doc.sinePosition (560, 31.5f), 60);
    }
}

TEST (SineTool, DeletingTheLastPointDiscardsTheDrawing)
{
    DrawingDocument doc (false);
    doc.pointer.press (doc.sinePosition (300, 30.5f), 0);
    doc.pointer.release (doc.sinePosition (300, 30.5f), 20);
    ASSERT_EQ (doc.panel.drawingPoints.size(), 1u);
    // The drawing must have changed the live pitch first, or the later check that it equals the
    // committed pitch would prove nothing.
    ASSERT_NE (doc.clip().pitch, doc.clip().committedPitch);

    // The move makes the point the hovered one before the right click lands on it. The marker time
    // is noted just before that click, to show afterwards that it did not change.
    doc.pointer.move (doc.panel.drawingPoints[0].square.getCentre().toFloat(), 30);
    ASSERT_EQ (doc.panel.hoveredDrawingPoint, 0);
    const auto playMarker = doc.panel.markerRequestTime;
    doc.pointer.press (doc.panel.drawingPoints[0].square.getCentre().toFloat(), 40, Pointer::right);
    doc.pointer.release (doc.panel.drawingPoints[0].square.getCentre().toFloat(), 60, Pointer::right);

    EXPECT_TRUE (doc.panel.drawingPoints.empty());
    EXPECT_EQ (doc.panel.drawingHistoryIndex, -1);
    EXPECT_TRUE (doc.panel.drawingHistory.empty());
    EXPECT_EQ (doc.clip().pitch, doc.clip().committedPitch);
    // A draw start of -1 says that the clip has no drawn range left; restoring the pitch values
    // alone would not be enough.
    EXPECT_EQ (doc.clip().drawStart, -1);
    EXPECT_FALSE (doc.panel.editControlBar.confirm.isEnabled());
    EXPECT_FALSE (doc.panel.editControlBar.discard.isEnabled());
    EXPECT_EQ (doc.panel.markerRequestTime, playMarker) << "a right click on a point sets no play marker";
    EXPECT_TRUE (doc.model.undoSteps.empty());
}

TEST (SineTool, LeavingTheModeDropsAPendingDrawing)
{
    DrawingDocument doc (false);
    doc.pointer.press (doc.sinePosition (300, 30.5f), 0);
    doc.pointer.release (doc.sinePosition (300, 30.5f), 20);
    ASSERT_NE (doc.clip().pitch, doc.clip().committedPitch);

    // The point was never confirmed, so committedPitch still holds the curve from before the
    // drawing. Going to another mode must copy that back over the whole clip, not just drop the
    // points.
    doc.panel.setEditMode (0, false);
    EXPECT_TRUE (doc.panel.drawingPoints.empty());
    EXPECT_EQ (doc.clip().pitch, doc.clip().committedPitch);
}

TEST (DrawingPreview, ThePendingDrawingIsPreviewedBetweenTheNotesAtItsEnds)
{
    DrawingDocument doc (false);
    EXPECT_EQ (doc.panel.getPreviewRange (false).placementId, -1) << "nothing under a pointer that never came";

    doc.pointer.press (doc.sinePosition (150, 30.5f), 0);
    doc.pointer.release (doc.sinePosition (150, 30.5f), 20);
    doc.pointer.move ({ 10.0f, 10.0f }, 30);
    doc.pointer.press (doc.sinePosition (450, 30.5f), 40);
    doc.pointer.release (doc.sinePosition (450, 30.5f), 60);

    // The first and last points, at 150 and 450, lie in notes 0 and 1. The end frame is exclusive,
    // hence 451 for a last point at 450.
    const auto range = doc.panel.getPreviewRange (false);
    EXPECT_EQ (range.firstBox, 0);
    EXPECT_EQ (range.lastBox, 1);
    EXPECT_EQ (range.startFrame, 150);
    EXPECT_EQ (range.endFrame, 451);
    EXPECT_EQ (range.placementId, 3);

    // A drawing whose end lies between notes has nothing to preview.
    doc.pointer.move ({ 10.0f, 10.0f }, 70);
    // This third point joins the pending drawing and moves its end from 450 to 650, where no note
    // lies. The start is still in note 0, but one end without a note is enough to give -1.
    doc.pointer.press (doc.sinePosition (650, 30.5f), 80);
    doc.pointer.release (doc.sinePosition (650, 30.5f), 100);
    EXPECT_EQ (doc.panel.getPreviewRange (false).firstBox, -1);
}

TEST (SineTool, ThePointSquaresAreLargerInTheLineView)
{
    struct Case
    {
        bool lineView;
        juce::Rectangle<int> square;
    };

    // Both squares have the same centre, (600, 1220): 593 + 7 and 1213 + 7 in the line view, 594 +
    // 6 and 1214 + 6 otherwise. The height is 30.5 rows of 40 px.
    for (const auto& c : { Case { true, { 593, 1213, 14, 14 } }, Case { false, { 594, 1214, 12, 12 } } })
    {
        SCOPED_TRACE (c.lineView);
        DrawingDocument doc (false);
        // The point is put in with an empty square, so the size checked below can only come from
        // setDisplayOption(), which has to lay the squares out again.
        doc.panel.drawingPoints = { { 2.0f, 30.5f, {}, 172, false } };
        doc.panel.setDisplayOption (c.lineView, true);
        EXPECT_EQ (doc.panel.drawingPoints[0].square, c.square);
    }
}

TEST (DrawingPreview, TheAutoCycleTakesTheNotesAtTheDrawingsEndsElseItsOwnTimes)
{
    DrawingDocument doc (false);
    doc.document->previewRangeSettings.autoCycleMode = 0;
    doc.pointer.press (doc.sinePosition (150, 30.5f), 0);
    doc.pointer.release (doc.sinePosition (150, 30.5f), 20);
    doc.pointer.move ({ 10.0f, 10.0f }, 30);
    doc.pointer.press (doc.sinePosition (450, 30.5f), 40);
    doc.pointer.release (doc.sinePosition (450, 30.5f), 60);

    // The cycle widens from the points to whole notes: from 100, the start of the note around 150,
    // to 600, the end of the note around 450.
    auto range = doc.panel.computeAutoCycleRange();
    EXPECT_FLOAT_EQ (range.first, doc.placement().frameToTime (100));
    EXPECT_FLOAT_EQ (range.second, doc.placement().frameToTime (600));

    doc.pointer.move ({ 10.0f, 10.0f }, 70);
    doc.pointer.press (doc.sinePosition (650, 30.5f), 80);
    doc.pointer.release (doc.sinePosition (650, 30.5f), 100);
    // With the last point at 650, outside the notes, the cycle falls back to the drawing itself:
    // from its first frame, 150, to one past its last, 651.
    range = doc.panel.computeAutoCycleRange();
    EXPECT_FLOAT_EQ (range.first, doc.placement().frameToTime (150));
    EXPECT_FLOAT_EQ (range.second, doc.placement().frameToTime (651));
}

TEST (SineTool, UndoAndRedoStepThroughThePendingPoints)
{
    DrawingDocument doc (false);
    doc.pointer.press (doc.sinePosition (300, 30.5f), 0);
    doc.pointer.release (doc.sinePosition (300, 30.5f), 20);
    doc.pointer.move ({ 10.0f, 10.0f }, 30);
    doc.pointer.press (doc.sinePosition (340, 28.5f), 40);
    doc.pointer.release (doc.sinePosition (340, 28.5f), 60);
    ASSERT_NEAR (doc.clip().pitch[340], 61.0f, 1.0e-3f);

    // Undoing the second point shrinks the drawing to frame 300 alone. Frame 340 must then return
    // to its committed value, while 300 keeps the pitch of the point that is left.
    EXPECT_TRUE (doc.panel.undoStep (false));
    ASSERT_EQ (doc.panel.drawingPoints.size(), 1u);
    EXPECT_EQ (doc.clip().pitch[340], doc.clip().committedPitch[340]);
    EXPECT_NEAR (doc.clip().pitch[300], 59.0f, 1.0e-3f);

    EXPECT_TRUE (doc.panel.redoStep (false));
    ASSERT_EQ (doc.panel.drawingPoints.size(), 2u);
    EXPECT_NEAR (doc.clip().pitch[340], 61.0f, 1.0e-3f);
    // Both steps were taken within the pending drawing, so the model's own undo list is still
    // empty.
    EXPECT_TRUE (doc.model.undoSteps.empty());
}

} // namespace
} // namespace kaloret
