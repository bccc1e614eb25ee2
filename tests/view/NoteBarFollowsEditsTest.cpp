/*
 * Watches the ruler with a repaint counter while one thing changes on the canvas or in the side
 * bar. Each counter is made just before the step in question, and the message loop runs after it
 * so that waiting updates arrive before the count is read.
 */
#include "CanvasModelSupport.h"

#include "gui/RepaintCounter.h"
#include "view/HandleDrag.h"

#include <gtest/gtest.h>

// The note ruler repaints when the canvas tells of a dragged semitone or a new scale.

namespace kaloret
{
namespace
{

using namespace viewtest;

int repaintsOf (const gui::RepaintCounter& counter)
{
    return counter.getWholeRepaints() + counter.getPartialRepaints();
}

TEST (NoteBarFollowsEdits, ADraggedNoteShowsItsRowAndTheReleaseClearsIt)
{
    EditingDocument doc;
    auto& noteBar = doc.document->noteBar;
    ASSERT_TRUE (noteBar.isVisible());
    doc.hoverHandle (1, HandleDrag::body);
    ASSERT_EQ (doc.panel.hoveredHandle, HandleDrag::body);
    runMessageLoop (20);

    const auto from = doc.lastPosition();
    doc.pointer.press (from, 0);
    {
        gui::RepaintCounter repaints (noteBar);
        // Negative y is up: the pointer moves by two rows of pixelsPerSemitone each.
        doc.pointer.drag (from.translated (0.0f, -2.0f * doc.panel.pixelsPerSemitone), 50);
        runMessageLoop (20);
        EXPECT_EQ (doc.panel.dragPitchRow, 59);
        EXPECT_GT (repaintsOf (repaints), 0) << "the ruler shows the dragged row";
    }

    gui::RepaintCounter repaints (noteBar);
    // The same position as the last drag, so the release adds no movement and the repaint comes
    // from the end of the drag.
    doc.pointer.release (from.translated (0.0f, -2.0f * doc.panel.pixelsPerSemitone), 70);
    runMessageLoop (20);
    EXPECT_EQ (doc.panel.dragPitchRow, -1);
    EXPECT_GT (repaintsOf (repaints), 0) << "the highlighted row goes with the release";
}

TEST (NoteBarFollowsEdits, ANewScaleOfTheSideBarRepaintsTheRuler)
{
    EditingDocument doc;
    auto& sideBar = doc.document->sideBar;
    auto& noteBar = doc.document->noteBar;
    runMessageLoop (20);
    // Both boxes change silently, so the toggle below is the one that tells of the new scale.
    sideBar.keyBox.setSelectedId (2, juce::dontSendNotification);
    sideBar.scaleBox.setSelectedId (2, juce::dontSendNotification);

    gui::RepaintCounter repaints (noteBar);
    sideBar.scaleToggle.setToggleState (true, juce::sendNotificationSync);
    runMessageLoop (20);
    ASSERT_TRUE (doc.panel.scaleHighlightOn);
    EXPECT_GT (repaintsOf (repaints), 0) << "the notes outside the scale turn grey at once";
}

} // namespace
} // namespace kaloret
