/*
 * Drives the track panel with a simulated pointer and checks what it takes to be under that
 * pointer: a note, one of its handles, a note boundary or a merge candidate. A test builds an
 * EditingDocument, changes the model or the mode, rebuilds the note boxes when notes or coverage
 * changed, moves the pointer and then reads the panel's hover fields and tooltip. Hover state
 * carries over from one move to the next, so a handle is approached only once its note is hovered.
 * An index of -1 stands for nothing hovered.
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

TEST (Hover, ANarrowNoteGetsAWideAreaAndItsButtonsKeepItHovered)
{
    EditingDocument doc;
    // Five frames: about 9 px wide.
    NoteDocument::setNotes (*doc.model.noteModels.at (1), { { 100, 105, 57.0f } });
    // The boxes are derived from the notes and stay stale until they are rebuilt; box 0 then
    // belongs to the narrow note.
    doc.panel.rebuildNoteBoxes();
    auto& panel = doc.panel;
    const auto box = panel.noteBoxes[0];
    ASSERT_LT (box.getWidth(), 62);

    // The hover area is wider than the box and shares its centre, which makes room for the handles
    // of a note too narrow to hold them.
    doc.pointer.move (doc.centreOf (0));
    ASSERT_EQ (panel.hoveredNote, 0);
    EXPECT_EQ (panel.hoverArea.getWidth(), 84);
    EXPECT_EQ (panel.hoverArea.getCentreX(), (box.getX() + box.getRight()) / 2);
    EXPECT_FLOAT_EQ (panel.handleRects[1].getWidth(), 28.0f);
    EXPECT_FLOAT_EQ (panel.handleRects[2].getWidth(), 18.0f);
    EXPECT_FLOAT_EQ (panel.handleRects[3].getWidth(), 18.0f);

    // Down onto the Preview Sound button, 8 .. 28 px below the area.
    doc.pointer.move (doc.handleCentre (HandleDrag::previewButton));
    EXPECT_EQ (panel.hoveredNote, 0);
    EXPECT_EQ (panel.hoveredHandle, HandleDrag::previewButton);
    EXPECT_EQ (panel.getTooltip(), "Preview Sound");
    doc.pointer.move (doc.handleCentre (HandleDrag::cycleButton));
    EXPECT_EQ (panel.hoveredHandle, HandleDrag::cycleButton);
    EXPECT_EQ (panel.getTooltip(), "Auto Cycle");
}

TEST (Hover, ZonesReachAboveAndBelowAndTheFirstBoxWins)
{
    EditingDocument doc;
    auto& panel = doc.panel;
    const auto box = panel.noteBoxes[1];
    const int x = box.getCentreX();

    struct Case
    {
        int y;
        int hit;
    };

    // getBottom is the first row below the box, so the zone takes 34 rows above the box and rows 0
    // to 67, that is 68 rows, below it.
    for (const auto& c : { Case { box.getY() - 34, 1 }, Case { box.getY() - 35, -1 }, Case { box.getBottom() + 67, 1 },
                           Case { box.getBottom() + 68, -1 } })
        EXPECT_EQ (panel.findNoteBoxInZone ({ x, c.y }), c.hit) << c.y - box.getY();

    // A second clip's note a semitone up at the same time: the zones overlap, the table's
    // first row wins.
    doc.addClip (2, 4, 1.0, 2000, { { 400, 600, 58.0f } });
    panel.rebuildNoteBoxes();
    // The first clip's three boxes keep indices 0 to 2, so the new note has to be box 3 for the
    // checks below to mean anything.
    ASSERT_EQ (panel.boxPlacementIds[3], 4);
    EXPECT_EQ (panel.findNoteBoxInZone ({ x, panel.noteBoxes[3].getCentreY() }), 1);

    // Covered boxes are never hit.
    doc.model.placements.at (3)->coveredFrames = { { 400, 600 } };
    // With box 1 covered over its whole length, the lookups by zone and by x pass it over and
    // reach box 3, although box 1 comes first in the table.
    panel.rebuildNoteBoxes();
    EXPECT_EQ (panel.findNoteBoxInZone ({ x, box.getCentreY() }), 3);
    EXPECT_EQ (panel.findNoteBoxAtX (x), 3);
    doc.pointer.move (doc.centreOf (1));
    EXPECT_EQ (panel.hoveredNote, 3);
}

TEST (Hover, FinePitchShowsTheCentsOfTheNote)
{
    struct Case
    {
        float pitch;
        const char* label;
    };

    // Cents are counted from the nearest semitone: 59.6 is 40 below 60, not 60 above 59, and
    // 59.996 is 0.4 below and rounds to a plain 0 without a sign.
    for (const auto& c : { Case { 60.23f, "+23 cent" }, Case { 59.996f, "0 cent" }, Case { 59.6f, "-40 cent" } })
    {
        EditingDocument doc;
        auto& clip = *doc.model.noteModels.at (1);
        clip.notes[1].pitch = c.pitch;
        doc.panel.rebuildNoteBoxes();
        doc.hoverHandle (1, HandleDrag::finePitch);
        EXPECT_EQ (doc.panel.hoveredHandle, HandleDrag::finePitch);
        EXPECT_EQ (doc.panel.valueLabel, c.label) << c.pitch;
        EXPECT_EQ (doc.panel.getTooltip(), "Fine Pitch");
    }
}

TEST (Hover, TheLevelHandleSaysWhichItEdits)
{
    EditingDocument doc;
    doc.hoverHandle (1, HandleDrag::level);
    EXPECT_TRUE (doc.panel.getTooltip().startsWith ("Amplitude \n"));

    // Leaving the handle before the switch makes the next move a fresh entry, so the tooltip is
    // formed under the new flag.
    doc.pointer.move (doc.centreOf (1));
    doc.panel.sibilantsEditing = true;
    doc.pointer.move (doc.handleCentre (HandleDrag::level));
    EXPECT_TRUE (doc.panel.getTooltip().startsWith ("Sibilants \n"));
}

TEST (Hover, NothingChangesWhileTheInputIsLocked)
{
    struct Case
    {
        const char* what;
        std::function<void (EditingDocument&)> lock;
    };

    for (const auto& c : { Case { "correction panel", [] (EditingDocument& d) { d.panel.correctionPanelVisible = true; } },
                           Case { "bypassed", [] (EditingDocument& d) { d.document->bypassed = true; } },
                           Case { "recording", [] (EditingDocument& d) { d.panel.isRecordingTransfer = [] { return true; }; } } })
    {
        SCOPED_TRACE (c.what);
        EditingDocument doc;
        // A note is hovered before the lock because a hover of -1 could not tell a frozen state
        // from an empty one.
        doc.pointer.move (doc.centreOf (0));
        ASSERT_EQ (doc.panel.hoveredNote, 0);
        c.lock (doc);

        doc.pointer.move (doc.centreOf (2));
        EXPECT_EQ (doc.panel.hoveredNote, 0);
        // An empty corner clears the hover of an unlocked panel, so keeping 0 shows that leaving
        // is blocked as well as entering.
        doc.pointer.move ({ 1.0f, 1.0f });
        EXPECT_EQ (doc.panel.hoveredNote, 0);
    }
}

TEST (Hover, TheShiftKeyReachesTheCanvas)
{
    EditingDocument doc;
    // The keys go in through the document and not the panel, so the check covers the forwarding in
    // between.
    doc.document->modifierKeysChanged (juce::ModifierKeys (juce::ModifierKeys::shiftModifier));
    EXPECT_TRUE (doc.panel.shiftHeld);
    doc.document->modifierKeysChanged (juce::ModifierKeys());
    EXPECT_FALSE (doc.panel.shiftHeld);
}

TEST (Hover, TheButtonsHighlightTheirRangesAfterTheyRest)
{
    EditingDocument doc;
    auto& panel = doc.panel;
    doc.document->previewRangeSettings.previewMode = 0;
    doc.document->previewRangeSettings.autoCycleMode = 0;
    const auto* placement = doc.model.placements.at (3).get();
    const float start = placement->frameToTime (400), end = placement->frameToTime (600);

    // Entering the button only starts its timer. The range is set by the callback, which is called
    // directly so that the test need not wait.
    doc.hoverHandle (1, HandleDrag::cycleButton);
    EXPECT_TRUE (panel.isTimerRunning (viewconstants::autoCycleHoverTimerId));
    panel.timerCallback (viewconstants::autoCycleHoverTimerId);
    EXPECT_FLOAT_EQ (panel.hoverRange.first, start);
    EXPECT_FLOAT_EQ (panel.hoverRange.second, end);

    // Moving onto another handle drops the highlight.
    doc.pointer.move (doc.handleCentre (HandleDrag::finePitch));
    // A start of -1 marks an empty range.
    EXPECT_FLOAT_EQ (panel.hoverRange.first, -1.0f);

    doc.pointer.move (doc.handleCentre (HandleDrag::previewButton));
    EXPECT_TRUE (panel.isTimerRunning (viewconstants::previewHoverTimerId));
    panel.timerCallback (viewconstants::previewHoverTimerId);
    EXPECT_FLOAT_EQ (panel.hoverRange.first, start);
    EXPECT_FLOAT_EQ (panel.hoverRange.second, end);

    // A timer that fires after the pointer left its button changes nothing.
    doc.pointer.move (doc.handleCentre (HandleDrag::vibrato));
    panel.timerCallback (viewconstants::autoCycleHoverTimerId);
    EXPECT_FLOAT_EQ (panel.hoverRange.first, -1.0f);
}

TEST (Hover, TimingModeFindsBoundariesWithinSevenPixels)
{
    EditingDocument doc;
    auto& panel = doc.panel;
    panel.editMode = 1;
    // The end boundary of the first note.
    const float x = panel.boundaryTimes[1] * panel.pixelsPerSecond;
    const float y = doc.centreOf (0).y;

    struct Case
    {
        float dx;
        int boundary;
    };

    // An offset of 6.5 px hits on either side and 7.5 px misses. A hit also takes the hover away
    // from the note, although the pointer is at the note's height.
    for (const auto& c : { Case { 0.0f, 1 }, Case { 6.5f, 1 }, Case { -6.5f, 1 }, Case { 7.5f, -1 } })
    {
        // A handle left over from the previous case could claim the pointer before the boundary
        // does, so it is cleared.
        panel.hoveredHandle = -1;
        doc.pointer.move ({ x + c.dx, y });
        EXPECT_EQ (panel.hoveredBoundary, c.boundary) << c.dx;
        if (c.boundary >= 0)
            EXPECT_EQ (panel.hoveredNote, -1);
    }

    // A covered boundary is never hovered.
    doc.model.placements.at (3)->coveredFrames = { { 150, 160 } };
    panel.rebuildNoteBoxes();
    panel.hoveredHandle = -1;
    doc.pointer.move ({ x, y });
    EXPECT_EQ (panel.hoveredBoundary, -1);
}

TEST (Hover, NotesModeOffersSplitAndMerge)
{
    EditingDocument doc;
    auto& panel = doc.panel;
    panel.editMode = 4;

    doc.pointer.move (doc.centreOf (1));
    EXPECT_EQ (panel.getTooltip(), "Split Note");

    // At the right edge of the first note, level with both notes.
    const auto box = panel.noteBoxes[0];
    // Two pixels inside the right edge is near enough to offer the merge, which is named by the
    // index of the left one of the two notes.
    doc.pointer.move ({ (float) box.getRight() - 2.0f, (float) box.getCentreY() });
    EXPECT_EQ (panel.mergeCandidate, 0);
    EXPECT_EQ (panel.getTooltip(), "Merge Notes");

    // The last note of its clip merges with nothing.
    const auto last = panel.noteBoxes[2];
    doc.pointer.move ({ (float) last.getRight() - 2.0f, (float) last.getCentreY() });
    EXPECT_EQ (panel.mergeCandidate, -1);
}

TEST (ClipOrder, BringingAClipToFrontDropsNewlyCoveredNotesFromTheSelection)
{
    EditingDocument doc;
    auto& panel = doc.panel;
    for (const int box : { 0, 1, 2 })
        panel.selectedNotes.addToSelection (box);
    // Another placement of the clip over the middle note's time.
    doc.addPlacement (1, 6, 1.0 + 400 * secondsPerFrame, 400 * secondsPerFrame, 200 * secondsPerFrame);
    // Placement 6 starts 400 frames into the clip and lasts 200, so bringing it to the front can
    // cover only the middle note, box 1.
    doc.model.rebuildClipOverlaps();

    panel.bringClipToFront (6, false);

    // Losing the selection is right only for a covered box, so the cover itself is asserted first.
    ASSERT_TRUE (panel.boxHiddenBits[1]);
    EXPECT_FALSE (panel.selectedNotes.isSelected (1));
    EXPECT_TRUE (panel.selectedNotes.isSelected (0));
    EXPECT_TRUE (panel.selectedNotes.isSelected (2));
}

} // namespace
} // namespace kaloret
