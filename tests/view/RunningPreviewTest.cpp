#include "CanvasModelSupport.h"

#include "engine/document/MainComponentManager.h"
#include "engine/resynthesis/RenderTrackSlot.h"
#include "gui/RepaintCounter.h"
#include "model/ClipPlacement.h"
#include "model/EditModel.h"
#include "support/MemoryAudioReader.h"
#include "view/HandleDrag.h"
#include "view/ViewConstants.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

// A preview that plays while the user edits: its range follows the edit, a bypass switch
// and a new cycle reach it, and its markers go when it ends.

namespace kaloret
{
namespace
{

using namespace viewtest;

/** The EditingDocument at 40 px per semitone whose placement 3 has a render slot over a
    tone; its previews render only when the test asks for a hop. Needs a manager for the
    engines. */
struct PreviewingDocument : TonePreviewDocument
{
    PreviewingDocument() : TonePreviewDocument (40.0f)
    {
        auto& ranges = document->previewRangeSettings;
        ranges.previewMode = ranges.editingPreviewMode = 0;
    }

    /** Holds the press on the Preview Sound button of a note until the preview plays. */
    bool pressPreviewButton (int box)
    {
        hoverHandle (box, HandleDrag::previewButton);
        pointer.press (lastPosition(), 0);
        return playing();
    }

    /** Runs the message loop until the preview plays, at most a few seconds. */
    bool playing()   { return runUntil ([this] { return document->isPreviewPlaying(); }); }

    std::pair<int, int> range() const   { return document->previewRendering.getRange(); }
    std::pair<int, int> framesOf (int box) const
    {
        return { panel.boxFrameRanges[(size_t) box].first, panel.boxFrameRanges[(size_t) box].second };
    }

};

TEST (RunningPreview, APenStrokeWithTheEditingSoundPlaysTheNotesItCrossed)
{
    MainComponentManager manager;
    PreviewingDocument doc;
    auto& panel = doc.panel;
    panel.previewEditingSound = true;
    panel.editControlBar.penTool.setToggleState (true, juce::dontSendNotification);
    panel.editControlBar.sineTool.setToggleState (false, juce::dontSendNotification);
    panel.setEditMode (2, false);
    const auto penX = [&doc] (int frame) { return doc.model.placements.at (3)->frameToTime (frame) * doc.panel.pixelsPerSecond + 1.0f; };
    const float y = 1000.0f;

    doc.pointer.move ({ penX (150), y }, 0);
    doc.pointer.press ({ penX (150), y }, 0);
    ASSERT_TRUE (doc.playing());
    EXPECT_EQ (doc.range(), doc.framesOf (0)) << "the note under the pen";

    for (int f = 160; f <= 500; f += 10)
        doc.pointer.drag ({ penX (f), y }, 400 + f);
    ASSERT_TRUE (doc.document->isPreviewPlaying());
    const std::pair<int, int> crossed { doc.framesOf (0).first, doc.framesOf (1).second };
    EXPECT_EQ (doc.range(), crossed) << "the range follows the stroke into the next note";

    // The hops rendered now run through the second note and loop back to the first.
    auto& preview = doc.document->previewRendering;
    int highest = -1;
    bool loopedBack = false;
    for (int hop = 0; hop < 700 && ! loopedBack; ++hop)
    {
        const int before = preview.getCurrentFrame();
        preview.renderNextHop();
        highest = std::max (highest, before);
        loopedBack = preview.getCurrentFrame() < before;
    }
    EXPECT_TRUE (loopedBack);
    EXPECT_EQ (highest, crossed.second);
    EXPECT_EQ (preview.getCurrentFrame(), crossed.first);
    doc.pointer.release ({ penX (500), y }, 1000);
}

TEST (RunningPreview, TheBypassButtonSwitchesTheRunningPreviewBothWays)
{
    MainComponentManager manager;
    PreviewingDocument doc;
    auto& document = *doc.document;
    auto& preview = document.previewRendering;
    ASSERT_TRUE (doc.pressPreviewButton (1));
    for (int hop = 0; hop < 8; ++hop)
        preview.renderNextHop();
    ASSERT_FALSE (preview.isUnprocessed());

    for (const bool bypassed : { true, false })
    {
        SCOPED_TRACE (bypassed);
        document.controlBar.bypassButton.setToggleState (bypassed, juce::sendNotificationSync);
        ASSERT_EQ (document.bypassed.load(), bypassed);
        ASSERT_TRUE (document.isPreviewPlaying());
        for (int hop = 0; hop < 2; ++hop)
            preview.renderNextHop();
        EXPECT_EQ (preview.isUnprocessed(), bypassed) << "the preview plays what the switch says";
    }
}

TEST (RunningPreview, ANewCycleOfTheTimeBarMovesTheRangeThatPlays)
{
    MainComponentManager manager;
    PreviewingDocument doc;
    auto& document = *doc.document;
    ASSERT_TRUE (doc.pressPreviewButton (1));
    ASSERT_EQ (doc.range(), doc.framesOf (1));

    const auto& placement = *doc.model.placements.at (3);
    document.timeBar.setCycle (placement.frameToTime (700), placement.frameToTime (900), true);
    runMessageLoop (30);
    ASSERT_TRUE (document.cycleEnabled);
    EXPECT_EQ (doc.range(), (std::pair<int, int> { 700, 900 }));
}

TEST (RunningPreview, AStoppedPreviewTakesItsMarkersAlong)
{
    MainComponentManager manager;
    PreviewingDocument doc;
    ASSERT_TRUE (doc.pressPreviewButton (1));
    ASSERT_EQ (doc.panel.previewFirstBox, 1);
    ASSERT_EQ (doc.panel.previewPlacementId, 3);

    // Space ends the preview while the button is still held.
    EXPECT_TRUE (doc.document->keyPressed (juce::KeyPress (juce::KeyPress::spaceKey, 0, ' ')));
    EXPECT_FALSE (doc.document->isPreviewPlaying());
    EXPECT_EQ (doc.panel.previewPlacementId, -1);
    EXPECT_EQ (doc.panel.previewFirstBox, -1);
    EXPECT_EQ (doc.panel.previewLastBox, -1);
}

//==============================================================================
TEST (PreviewCursor, WhileBypassedItRepaintsTheUneditedNotesItCrosses)
{
    EditingDocument doc;
    auto& panel = doc.panel;
    ManualClock clock;
    panel.clock = &clock;
    doc.document->previewRangeSettings.previewMode = 0;

    // The middle note was moved up three semitones; the bypassed canvas shows it where it was.
    auto& clip = *doc.model.noteModels.at (1);
    clip.notes[1].pitch = 60.0f;
    panel.rebuildNoteBoxes();
    doc.hoverHandle (1, HandleDrag::previewButton);
    doc.pointer.press (doc.lastPosition(), 0);
    ASSERT_EQ (panel.previewFirstBox, 1);
    doc.document->controlBar.bypassButton.setToggleState (true, juce::sendNotificationSync);
    ASSERT_TRUE (panel.bypassDisplay);

    const auto& placement = *doc.model.placements.at (3);
    panel.setPreviewCursor (placement.frameToTime (450));
    panel.lastMoveTimeMs = 0.0;
    clock.now = 1000;

    gui::RepaintCounter repaints (panel);
    panel.setPreviewCursor (placement.frameToTime (460));
    ASSERT_EQ (repaints.getWholeRepaints(), 0);
    ASSERT_EQ (repaints.getPartialRepaints(), 1);
    const auto unedited = panel.getNoteBox (3, clip.analysedNotes[1], nullptr, { -1, -1 }, true);
    ASSERT_NE (unedited.getY(), panel.noteBoxes[1].getY());
    EXPECT_TRUE (repaints.getPartialArea().contains (unedited)) << "the cursor runs over the unedited note";
    doc.pointer.release (doc.lastPosition(), 100);
    // The press scheduled a start on a real timer: let it run out, or its callback outlives the test.
    runMessageLoop (viewconstants::previewStartDelayMs + 100);
}

} // namespace
} // namespace kaloret
