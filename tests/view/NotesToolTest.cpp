/*
 * Drives the Notes +/- mode with synthetic mouse events and checks both what a release does to the
 * clip and what the layer paints beforehand. A move sets the hover state, which holds the merge
 * candidate or the pointer's place in a note; the press and release then act on it, and painting
 * previews it. The layer is painted into a recording context, so the tests pick its shapes out by
 * colour instead of comparing pixels.
 */
#include "CanvasModelSupport.h"
#include "SyntheticMouse.h"

#include "gui/RecordingGraphicsContext.h"
#include "model/ClipPlacement.h"
#include "model/EditModel.h"
#include "model/UndoActionType.h"
#include "view/HandleDrag.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kaloret
{
namespace
{

using namespace viewtest;
using Operation = gui::RecordingGraphicsContext::Operation;

/** The EditingDocument in the Notes +/- mode. */
struct NotesDocument : EditingDocument
{
    // The base is complete by now, so the mode is switched on a document that already has its clip
    // and notes.
    NotesDocument() { panel.setEditMode (4, false); }

    juce::Rectangle<int> box (int i) const   { return panel.noteBoxes[(size_t) i]; }

    /** x of a frame of clip 1 in placement 3. */
    float frameX (int frame) const   { return model.placements.at (3)->frameToTime (frame) * panel.pixelsPerSecond; }

    /** What the Notes +/- layer draws. */
    std::vector<Operation> paintLayer()
    {
        // The context records drawing operations in place of pixels. Lines and outlines turn up
        // among its fills too, so one list is enough for all the checks.
        gui::RecordingGraphicsContext context (panel.getLocalBounds());
        juce::Graphics g (context);
        panel.paintNotesModeLayer (g);
        return context.getFills();
    }

    // Keeps the fills whose colour matches exactly, alpha included, in the order they were drawn.
    // The tests rely on that order when they take index 0 as the leftmost shape.
    static std::vector<Operation> ofColour (const std::vector<Operation>& fills, juce::uint32 argb)
    {
        std::vector<Operation> found;
        for (const auto& op : fills)
            if (op.getColour() == juce::Colour (argb))
                found.push_back (op);
        return found;
    }

    SyntheticMouse mouse { panel };
};

constexpr juce::uint32 lineColour = 0xffa0a0a0, previewFill = 0x33c8c8c8, previewOutline = 0xe6fafafa,
                       splitLine = 0xffdcdcdc;

//==============================================================================
TEST (NotesTool, AMergeIsOfferedOnlyNearTheRightEdgeOfANoteThatIsNotItsClipsLast)
{
    struct Case
    {
        const char* what;
        int box;
        float dx, dy;
        // Index of the left note of the pair that would be merged, or -1 for none.
        int candidate;
        const char* tooltip;
    };

    // A merge needs a right neighbour and a pointer close to the shared edge: 5 px inside and 8 px
    // past it count, 15 px inside does not and falls back to a split. The last note has no
    // neighbour, so even 5 px from its edge a split is offered. Far above the notes there is
    // neither.
    for (const auto& c : { Case { "5 px inside the edge", 0, -5.0f, 0.0f, 0, "Merge Notes" },
                           Case { "8 px past the edge", 0, 8.0f, 0.0f, 0, "Merge Notes" },
                           Case { "15 px inside the edge", 0, -15.0f, 0.0f, -1, "Split Note" },
                           Case { "far above the notes", 0, -5.0f, -200.0f, -1, "" },
                           Case { "the clip's last note", 2, -5.0f, 0.0f, -1, "Split Note" } })
    {
        SCOPED_TRACE (c.what);
        // A new document for each case keeps one case's hover state from reaching the next.
        NotesDocument doc;
        const auto b = doc.box (c.box);
        doc.mouse.move ((float) b.getRight() + c.dx, (float) b.getCentreY() + c.dy, 0);

        EXPECT_EQ (doc.panel.mergeCandidate, c.candidate);
        EXPECT_EQ (doc.panel.getTooltip(), c.tooltip);
    }
}

TEST (NotesTool, AReleaseMergesOrSplitsAsOneStepAndEmptiesTheSelection)
{
    struct Case
    {
        const char* what;
        bool right;
        // Notes in the clip after the release; it starts with three, so 3 means unchanged.
        int noteCount;
        std::uint32_t step; // 0: nothing recorded
    };

    for (const auto& c : { Case { "merge", false, 2, noteMerge }, Case { "split", false, 4, noteSplit },
                           Case { "empty space", false, 3, 0 }, Case { "split point, right button", true, 3, 0 },
                           Case { "merge point, right button", true, 3, 0 } })
    {
        SCOPED_TRACE (c.what);
        NotesDocument doc;
        const juce::String what (c.what);
        juce::Point<float> at;
        // The case's name picks the position by its prefix, so renaming a case can move its click.
        // The right-button cases share the points of the left-button ones, which shows that the
        // button alone makes the difference.
        if (what.startsWith ("merge"))
            at = { (float) doc.box (0).getRight() - 5.0f, (float) doc.box (0).getCentreY() };
        else if (what.startsWith ("split"))
            at = doc.centreOf (1);
        else
            at = { doc.centreOf (1).x, 100.0f };

        // Something has to be selected beforehand, or the check for an empty selection would prove
        // nothing.
        doc.panel.selectedNotes.addToSelection (2);
        doc.mouse.move (at.x, at.y, 0);
        doc.mouse.press (at.x, at.y, 100, c.right);
        doc.mouse.release (at.x, at.y, 150);

        EXPECT_EQ (doc.clip().getNoteCount(), c.noteCount);
        if (c.step == 0)
        {
            // A click that does nothing must not leave an empty undo step behind.
            EXPECT_TRUE (doc.model.undoSteps.empty());
            continue;
        }
        ASSERT_EQ (doc.model.undoSteps.size(), 1u);
        EXPECT_EQ (doc.model.undoSteps.back().records.front().type, c.step);
        EXPECT_EQ (doc.model.undoSteps.back().placementId, 3);
        EXPECT_EQ (doc.panel.selectedNotes.getNumSelected(), 0);
        // The boxes have to be rebuilt along with the notes, as both are addressed by the same
        // index.
        EXPECT_EQ ((int) doc.panel.noteBoxes.size(), c.noteCount);
        // The hover was run again on the new notes: the merged note has no edge here, while
        // the pointer now sits on the edge the split made.
        EXPECT_EQ (doc.panel.mergeCandidate, c.step == noteSplit ? 1 : -1);
    }
}

TEST (NotesTool, ASplitLiesWhereTheButtonWentDown)
{
    NotesDocument doc;
    const float y = doc.centreOf (1).y;
    // Both frames lie in the second note, which runs from 300 to 600. A split placed by the
    // release would give 520 and fail the checks below.
    const float pressX = doc.frameX (450), releaseX = doc.frameX (520);

    doc.mouse.move (pressX, y, 0);
    doc.mouse.press (pressX, y, 100);
    doc.mouse.drag (releaseX, y, 140);
    doc.mouse.release (releaseX, y, 180);

    ASSERT_EQ (doc.clip().getNoteCount(), 4);
    // The halves share frame 450 as end and start, so no frame is lost or doubled between them.
    EXPECT_EQ (doc.clip().notes[1].end, 450);
    EXPECT_EQ (doc.clip().notes[2].start, 450);
    EXPECT_EQ (doc.clip().notes[2].end, 600);
}

//==============================================================================
TEST (NotesLayer, LinesMarkWhereNotesMeetAndTheMergePreviewTakesTheCandidatesPlace)
{
    NotesDocument doc;
    // A spot off the notes, so that no preview mixes with the plain lines.
    doc.mouse.move (50.0f, 50.0f, 0);
    const auto plain = doc.paintLayer();
    const auto lines = NotesDocument::ofColour (plain, lineColour);
    ASSERT_EQ (lines.size(), 2u);
    // Three notes meet at two places, frames 300 and 600. Each line is centred half a pixel left
    // of the whole pixel at or below the frame's x; for an x of 700.4 that would be 699.5.
    EXPECT_NEAR (lines[0].bounds.getCentreX(), std::floor (doc.frameX (300)) - 0.5f, 0.01f);
    EXPECT_NEAR (lines[1].bounds.getCentreX(), std::floor (doc.frameX (600)) - 0.5f, 0.01f);
    // Half a semitone above and below the two boxes.
    EXPECT_NEAR (lines[0].bounds.getY(), (float) doc.box (0).getY() - 17.5f, 0.01f);
    EXPECT_TRUE (NotesDocument::ofColour (plain, previewFill).empty());

    const auto b = doc.box (0);
    doc.mouse.move ((float) b.getRight() - 5.0f, (float) b.getCentreY(), 10);
    ASSERT_EQ (doc.panel.mergeCandidate, 0);
    const auto merging = doc.paintLayer();
    const auto mergeLines = NotesDocument::ofColour (merging, lineColour);
    // The line at frame 300 goes, since the merge would remove that boundary; the one at 600
    // stays.
    ASSERT_EQ (mergeLines.size(), 1u);
    EXPECT_NEAR (mergeLines[0].bounds.getCentreX(), std::floor (doc.frameX (600)) - 0.5f, 0.01f);

    // The merged note reaches from the first note's start to the second one's end.
    const auto fills = NotesDocument::ofColour (merging, previewFill);
    ASSERT_EQ (fills.size(), 1u);
    EXPECT_NEAR (fills[0].bounds.getX(), doc.frameX (100), 1.0f);
    // The end frame 600 is exclusive, so the preview's right side lies at the last frame, 599.
    EXPECT_NEAR (fills[0].bounds.getRight(), doc.frameX (599), 1.0f);
    EXPECT_EQ (NotesDocument::ofColour (merging, previewOutline).size(), 1u);
}

TEST (NotesLayer, ASplitPreviewShowsBothHalvesAndALineHalfAPixelLeftOfThePointer)
{
    NotesDocument doc;
    const auto centre = doc.centreOf (1);
    // A whole pixel, so that the half-pixel offset expected below is not blurred by a fraction in
    // the pointer's position.
    const float x = std::round (doc.frameX (480));
    doc.mouse.move (x, centre.y, 0);
    ASSERT_TRUE (doc.panel.pointerInNoteBox);

    const auto fills = doc.paintLayer();

    const auto halves = NotesDocument::ofColour (fills, previewFill);
    ASSERT_EQ (halves.size(), 2u);
    EXPECT_NEAR (halves[0].bounds.getX(), (float) doc.box (1).getX(), 1.0f);
    // The first half ends and the second begins at the same x, so the two fills neither overlap
    // nor leave a gap.
    EXPECT_NEAR (halves[0].bounds.getRight(), x - 0.5f, 0.01f);
    EXPECT_NEAR (halves[1].bounds.getX(), x - 0.5f, 0.01f);
    EXPECT_NEAR (halves[1].bounds.getRight(), doc.frameX (599), 1.0f);

    const auto line = NotesDocument::ofColour (fills, splitLine);
    ASSERT_EQ (line.size(), 1u);
    EXPECT_NEAR (line[0].bounds.getCentreX(), x - 0.5f, 0.01f);
    const auto b = doc.box (1);
    // The line reaches 17.5 px beyond the box at both ends, half of the 35 px that a semitone
    // takes here.
    EXPECT_NEAR (line[0].bounds.getY(), (float) b.getY() - 17.5f, 2.0f);
    EXPECT_NEAR (line[0].bounds.getBottom(), (float) b.getBottom() + 17.5f, 2.0f);
}

TEST (NotesLayer, NoPreviewWhileAPreviewButtonIsHovered)
{
    for (const int handle : { HandleDrag::previewButton, HandleDrag::cycleButton })
    {
        SCOPED_TRACE (handle);
        NotesDocument doc;
        const auto b = doc.box (0);
        doc.mouse.move ((float) b.getRight() - 5.0f, (float) b.getCentreY(), 0);
        ASSERT_EQ (doc.panel.mergeCandidate, 0);
        // Set by hand after the move, so that the merge candidate found by the hover is still in
        // place when the layer is painted.
        doc.panel.hoveredHandle = handle;

        const auto fills = doc.paintLayer();

        EXPECT_TRUE (NotesDocument::ofColour (fills, previewFill).empty());
        EXPECT_TRUE (NotesDocument::ofColour (fills, splitLine).empty());
        // Only the preview is held back. The candidate still stands, so the line between the first
        // two notes stays left out and just the other one is drawn.
        EXPECT_EQ (NotesDocument::ofColour (fills, lineColour).size(), 1u);
    }
}

TEST (NotesLayer, AClipWithASingleNoteHasNoLines)
{
    // Built from the plain document because the clip must hold one note: with no neighbour there
    // is no boundary to mark. The pointer never moves, so no split preview appears either and the
    // layer must be wholly empty.
    NoteDocument doc;
    doc.addClip (1, 3, 1.0, 1000, { { 100, 600, 57.0f } });
    doc.panel.pixelsPerSecond = 300.0f;
    doc.panel.setSize (6000, 2100);
    doc.panel.rebuildNoteBoxes();
    doc.panel.setEditMode (4, false);

    gui::RecordingGraphicsContext context (doc.panel.getLocalBounds());
    juce::Graphics g (context);
    doc.panel.paintNotesModeLayer (g);

    EXPECT_TRUE (context.getFills().empty());
}

} // namespace
} // namespace kaloret
