/*
 * Selects a note by a click, hands the zoom choice straight to the menu's result handler, and
 * checks the resulting scale and scroll position on both axes. The expected values are worked out
 * from the note's frame range and from the lowest and highest pitch of its curve.
 */
#include "CanvasModelSupport.h"

#include "model/ClipPlacement.h"
#include "view/ViewConstants.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kaloret
{
namespace
{

using namespace viewtest;
namespace vc = viewconstants;

TEST (NoteZoom, TheMenusZoomToNotesFitsTheirTimeWithAMarginAndTheirPitchesWithASemitoneEachSide)
{
    EditingDocument doc;
    auto& panel = doc.panel;
    doc.document->setSize (900, 600);
    panel.updateTimelineLength();
    // The second note's curve climbs from 53 to 59 semitones.
    auto& clip = *doc.model.noteModels.at (1);
    // Frame 400 gets 53 and frame 599 gets 53 + 6 * 199 / 199 = 59, so the curve reaches both
    // limits exactly.
    for (int f = 400; f < 600; ++f)
        clip.pitch[(size_t) f] = 53.0f + 6.0f * (float) (f - 400) / 199.0f;
    panel.rebuildNoteBoxes();

    doc.pointer.move (doc.centreOf (1), 0);
    doc.pointer.press (doc.centreOf (1), 10);
    doc.pointer.release (doc.centreOf (1), 50);
    ASSERT_TRUE (panel.selectedNotes.isSelected (1));
    panel.handleNoteContextMenuResult (301, panel.getNoteAddress (1), { panel.getNoteAddress (1) });

    const auto& placement = *doc.model.placements.at (3);
    const double start = placement.frameToTime (panel.boxFrameRanges[1].first);
    const double end = placement.frameToTime (panel.boxFrameRanges[1].second);
    // With 7 % on each side, the view holds 1.14 times the note's length.
    const double margin = (end - start) * 0.07, from = start - margin, to = end + margin;
    const int width = panel.getVisibleWidth(), height = panel.getVisibleHeight();
    // The view spans the range within the zoom slider's steps (no margin would be 14 % off).
    EXPECT_NEAR (width / panel.pixelsPerSecond, to - from, 0.03 * (to - from));
    EXPECT_EQ (panel.getX(), width / 2 - (int) std::trunc ((from + to) / 2.0 * panel.pixelsPerSecond));

    // The limits become 60 and 52, which leaves 8 semitones to fill the visible height.
    const double high = 59.0 + 1.0, low = 53.0 - 1.0;
    EXPECT_NEAR (panel.pixelsPerSemitone, height / (high - low), 0.02 * panel.pixelsPerSemitone);
    EXPECT_EQ (panel.getY(), -(int) std::trunc ((vc::maxPitch - (high + low) / 2.0 - 0.5) * panel.pixelsPerSemitone - height / 2.0));
}

} // namespace
} // namespace kaloret
