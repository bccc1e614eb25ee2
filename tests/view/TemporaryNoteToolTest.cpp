/*
 * Drives the canvas with a synthetic pointer to check how a temporary note is made, limited,
 * edited, previewed and removed. A drag away from the handles writes the note into the clip and
 * builds its box and handles on the panel; later gestures then grab those handles, or clear the
 * note with a click elsewhere. The note itself lives in the clip as frames, while the pointer
 * works in pixels, so positions pass through the placement's time mapping and are compared with a
 * tolerance of one frame.
 */
#include "CanvasModelSupport.h"

#include "model/ClipPlacement.h"
#include "model/EditModel.h"
#include "view/HandleDrag.h"

#include <gtest/gtest.h>

namespace kaloret
{
namespace
{

using namespace viewtest;

/** The EditingDocument (placement 3 of clip 1 from 1 s, 2000 frames) in the Temporary Note
    mode. */
struct TemporaryNoteDocument : EditingDocument
{
    TemporaryNoteDocument()   { panel.setEditMode (3, false); }

    const ClipPlacement& placement (int id = 3) const   { return *model.placements.at (id); }

    // Goes from frame to seconds on the time line and then to pixels, so the result already
    // includes the start of the placement.
    float xOf (int frame, int placementId = 3) const
    {
        return placement (placementId).frameToTime (frame) * panel.pixelsPerSecond;
    }

    /** A drag without a handle from one x to another, 20 ms apart, at the notes' height. */
    void drawSpan (float fromX, float toX, juce::int64 startMs = 0)
    {
        const float y = 300.0f;
        pointer.move ({ fromX, y }, startMs);
        pointer.press ({ fromX, y }, startMs);
        // The stop half-way gives the gesture a live move before its end point, as a real drag
        // has.
        pointer.drag ({ (fromX + toX) / 2.0f, y }, startMs + 20);
        pointer.drag ({ toX, y }, startMs + 40);
        pointer.release ({ toX, y }, startMs + 60);
    }
};

TEST (TemporaryNoteTool, ADragMakesTheSpanTheTemporaryNote)
{
    TemporaryNoteDocument doc;
    doc.drawSpan (doc.xOf (1000), doc.xOf (1100));

    ASSERT_TRUE (doc.panel.temporaryNoteActive);
    EXPECT_EQ (doc.panel.currentPlacement, 3);
    EXPECT_NEAR (doc.clip().tempNote.start, 1000, 1);
    EXPECT_NEAR (doc.clip().tempNote.end, 1100, 1);
    // The bounds reach 10 frames further left than the note itself.
    EXPECT_EQ (doc.clip().tempNoteBounds.boundsStart, doc.clip().tempNote.start - 10);
    EXPECT_EQ (doc.panel.temporaryNoteLeft, -1) << "the drawn span is gone once the note is made";
    EXPECT_FALSE (doc.panel.temporaryNoteBox.isEmpty());
    EXPECT_EQ (doc.panel.temporaryNoteBox.getX(), (int) std::lround (doc.xOf (doc.clip().tempNote.start)));
    EXPECT_EQ (doc.panel.handleRects.size(), 10u) << "the full handle set";
}

TEST (TemporaryNoteTool, NeverReachesPastItsPlacementOrIntoACoveredSpan)
{
    struct Case
    {
        // The from and to values are frames, except that a negative to counts pixels left of the
        // placement's start.
        const char* what;
        int from, to;
        std::pair<int, int> covered;
        int start, end; // -1: the placement's edge
    };

    // A covered span is inclusive at both ends and a note's end is exclusive. Covering 500 to 600
    // therefore stops a note from the left at end 500 and one from the right at start 601.
    // Dragging right across the whole span still gives 300 to 500: the note stays on the side
    // where the press was.
    for (const auto& c : { Case { "past the end", 1900, 2600, { -1, -1 }, 1900, -1 },
                           Case { "before the start", 100, -300, { -1, -1 }, 0, 100 },
                           Case { "right into a covered span", 300, 800, { 500, 600 }, 300, 500 },
                           Case { "left into a covered span", 900, 200, { 500, 600 }, 601, 900 },
                           Case { "right over a covered span", 300, 900, { 500, 600 }, 300, 500 } })
    {
        SCOPED_TRACE (c.what);
        TemporaryNoteDocument doc;
        if (c.covered.first >= 0)
            doc.model.placements.at (3)->coveredFrames = { c.covered };
        const auto& placement = doc.placement();

        // For the target -300 this gives a point 300 px left of the placement's start, which no
        // frame of the placement could name.
        const float toX = c.to >= 0 ? doc.xOf (c.to) : (float) (placement.start * doc.panel.pixelsPerSecond) + (float) c.to;
        // A target past frame 2000 is replaced by a point 700 px right of frame 1999, so the value
        // 2600 only marks the case as past the end.
        doc.drawSpan (doc.xOf (c.from), c.to <= 2000 ? toX : doc.xOf (1999) + 700.0f);

        ASSERT_TRUE (doc.panel.temporaryNoteActive);
        const auto& note = doc.clip().tempNote;
        EXPECT_NEAR (note.start, c.start, 1);
        EXPECT_NEAR (note.end, c.end >= 0 ? c.end : placement.getEndFrame(), 1);
        // The limits hold exactly; the tolerance of one frame above is for the rounding from
        // pixels alone.
        EXPECT_GE (note.start, placement.startFrame);
        EXPECT_LE (note.end, doc.clip().getFrameCount());
        if (c.covered.first >= 0)
            EXPECT_TRUE (note.end <= c.covered.first || note.start > c.covered.second) << note.start << " .. " << note.end;
    }
}

TEST (TemporaryNoteTool, AZeroWidthDragRemovesItAndReturnsToTheFirstPlacement)
{
    TemporaryNoteDocument doc;
    doc.addPlacement (1, 5, 20.0, 0.0, 5.0);
    // The panel has to rebuild its boxes before the pointer can work on the added placement.
    doc.panel.rebuildNoteBoxes();

    // At 300 pixels per second this spans 21 s to 22 s, inside the placement that starts at 20 s.
    doc.drawSpan (21.0f * 300.0f, 22.0f * 300.0f);
    ASSERT_TRUE (doc.panel.temporaryNoteActive);
    ASSERT_EQ (doc.panel.currentPlacement, 5);

    const juce::Point<float> away { 24.5f * 300.0f, 1800.0f };
    doc.pointer.move (away, 100);
    // A press on a handle would start an edit, so the point must be free of them.
    ASSERT_EQ (doc.panel.hoveredHandle, -1);
    // Press and release at one point make a span without width, which clears the note.
    doc.pointer.press (away, 110);
    doc.pointer.release (away, 130);

    EXPECT_FALSE (doc.panel.temporaryNoteActive);
    EXPECT_EQ (doc.panel.currentPlacement, 3);
    EXPECT_TRUE (doc.panel.handleRects.empty());
    // Neither making nor removing the note enters the undo history.
    EXPECT_TRUE (doc.model.undoSteps.empty());
}

TEST (TemporaryNoteTool, ItsHandlesEditItAsOneTemporaryStep)
{
    TemporaryNoteDocument doc;
    doc.panel.snapToSemitones = true;
    doc.drawSpan (doc.xOf (1000), doc.xOf (1100));
    ASSERT_TRUE (doc.panel.temporaryNoteActive);
    const float pitchBefore = doc.clip().tempNote.pitch;

    // Far from every real note, only the temporary note's handles answer.
    const auto handle = doc.panel.handleRects[(size_t) HandleDrag::body + 1].getCentre();
    doc.pointer.move (handle, 200);
    ASSERT_EQ (doc.panel.hoveredHandle, HandleDrag::body);
    doc.pointer.press (handle, 300);
    // 70 px up are 2 semitones here, 35 px each; snapping makes the change exactly 2.
    doc.pointer.drag (handle.translated (0.0f, -70.0f), 350);
    EXPECT_EQ (doc.panel.valueLabel, "+2 st");
    // While the drag runs the change is only live; the release records it.
    EXPECT_TRUE (doc.model.undoSteps.empty());
    doc.pointer.release (handle.translated (0.0f, -70.0f), 370);

    ASSERT_EQ (doc.model.undoSteps.size(), 1u);
    const auto& record = doc.model.undoSteps.back().records.front();
    EXPECT_TRUE (record.temporary);
    EXPECT_EQ (doc.model.undoSteps.back().placementId, 3);
    EXPECT_TRUE (doc.model.getUndoActionName ((int) record.type, true).startsWith ("Tmp "));
    EXPECT_NEAR (doc.clip().tempNote.pitch, pitchBefore + 2.0f, 1.0e-3f);
    EXPECT_TRUE (doc.panel.temporaryNoteActive);
    EXPECT_EQ (doc.panel.draggedHandle, -1);
}

TEST (TemporaryNoteTool, AReleaseThatRecordsNothingTakesTheLiveChangeBack)
{
    TemporaryNoteDocument doc;
    doc.drawSpan (doc.xOf (1000), doc.xOf (1100));
    // This has to be a copy, as the drag changes the clip's pitch in place.
    const auto before = doc.clip().pitch;

    const auto handle = doc.panel.handleRects[(size_t) HandleDrag::body + 1].getCentre();
    doc.pointer.move (handle, 200);
    doc.pointer.press (handle, 300);
    doc.pointer.drag (handle.translated (0.0f, -70.0f), 350);
    // Proves that the drag had a live effect; otherwise the last comparison would hold with
    // nothing taken back.
    ASSERT_NE (doc.clip().pitch, before);
    // The release is back at the press point, so the total change is zero and no step is recorded.
    doc.pointer.release (handle, 370);

    EXPECT_TRUE (doc.model.undoSteps.empty());
    EXPECT_EQ (doc.clip().pitch, before);
}

TEST (TemporaryNoteTool, APreviewPlaysTheTemporaryNote)
{
    TemporaryNoteDocument doc;
    doc.drawSpan (doc.xOf (150), doc.xOf (450));
    ASSERT_TRUE (doc.panel.temporaryNoteActive);

    // The boxes are those of the notes the span touches, but the frames stay those of the
    // temporary note.
    const auto range = doc.panel.getPreviewRange (false);
    EXPECT_EQ (range.firstBox, 0);
    EXPECT_EQ (range.lastBox, 1);
    EXPECT_NEAR (range.startFrame, 150, 1);
    EXPECT_NEAR (range.endFrame, 450, 1);
    EXPECT_EQ (range.placementId, 3);
}

TEST (TemporaryNoteTool, TheAutoCycleTakesTheNotesUnderTheTemporaryNote)
{
    TemporaryNoteDocument doc;
    doc.document->previewRangeSettings.autoCycleMode = 0;
    doc.drawSpan (doc.xOf (150), doc.xOf (450));
    ASSERT_TRUE (doc.panel.temporaryNoteActive);

    // Far from the note, the pointer no longer chooses.
    doc.pointer.move ({ doc.xOf (1500), 300.0f }, 100);
    const auto range = doc.panel.computeAutoCycleRange();
    // The range widens from the drawn 150 to 450 to the whole notes beneath, 100 to 600.
    EXPECT_FLOAT_EQ (range.first, doc.placement().frameToTime (100));
    EXPECT_FLOAT_EQ (range.second, doc.placement().frameToTime (600));
}

} // namespace
} // namespace kaloret
