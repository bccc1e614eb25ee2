/*
 * Checks where the canvas scrolls when undo or redo touches an edit that can't be seen. Each test
 * mutes a note through its level handle to get one history step, moves the view by hand, then
 * invokes the command and compares the panel position. The panel sits at negative coordinates
 * inside its viewport, so adding its position to that of a note box gives the place on screen.
 */
#include "CanvasModelSupport.h"

#include "commands/MenuCommandConstants.h"
#include "model/EditModel.h"
#include "view/HandleDrag.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kaloret
{
namespace
{

using namespace viewtest;
using mc = MenuCommandConstants;

TEST (HistoryScroll, UndoAndRedoBringAnEditOutOfViewBackToTheMiddle)
{
    EditingDocument doc;
    doc.document->setSize (900, 600);
    auto& panel = doc.panel;
    // The third note, at about 5 s, muted by a right-click on its level handle.
    doc.hoverHandle (2, HandleDrag::level);
    ASSERT_EQ (panel.hoveredHandle, HandleDrag::level);
    doc.pointer.press (doc.lastPosition(), 0, Pointer::right);
    doc.pointer.release (doc.lastPosition(), 40, Pointer::right);
    ASSERT_EQ (doc.model.currentStep, 0);

    // The order matters: undo takes back the single step, which gives redo something to apply.
    for (const int command : { mc::undoCommand, mc::redoCommand })
    {
        SCOPED_TRACE (command == mc::undoCommand ? "undo" : "redo");
        // Back to the start of the time line with the vertical position kept, so only the time is
        // out of view.
        doc.document->trackViewport.setViewPosition (0, -panel.getY());
        runMessageLoop (20);
        const auto box = panel.noteBoxes[2];
        ASSERT_GT (box.getX() + panel.getX(), panel.getVisibleWidth()) << "out of view";

        ASSERT_TRUE (doc.document->invokeDirectly (command, false));
        // The box is read again after the command, since the earlier copy may no longer match the
        // canvas.
        const int centre = panel.noteBoxes[2].getCentreX() + panel.getX();
        EXPECT_NEAR (centre, panel.getVisibleWidth() / 2, panel.noteBoxes[2].getWidth() / 2);
    }
}

TEST (HistoryScroll, UndoBringsTheEditsPitchIntoViewOnlyWhenNoneOfItIsVisible)
{
    struct Case
    {
        const char* what;
        bool pitchInView;
    };

    for (const auto& c : { Case { "pitch out of view", false }, Case { "pitch in view", true } })
    {
        SCOPED_TRACE (c.what);
        EditingDocument doc;
        doc.document->setSize (900, 600);
        auto& panel = doc.panel;
        doc.hoverHandle (2, HandleDrag::level);
        ASSERT_EQ (panel.hoveredHandle, HandleDrag::level);
        doc.pointer.press (doc.lastPosition(), 0, Pointer::right);
        doc.pointer.release (doc.lastPosition(), 40, Pointer::right);
        ASSERT_EQ (doc.model.currentStep, 0);

        // The note's time stays in view; its row (pitch 57) is in the middle or far below.
        const auto box = panel.noteBoxes[2];
        // Starting 100 px left of the note keeps its time visible in both cases, so a horizontal
        // move would be an error.
        const int viewX = box.getX() - 100;
        const int viewY = c.pitchInView ? box.getCentreY() - panel.getVisibleHeight() / 2 : 0;
        doc.document->trackViewport.setViewPosition (viewX, viewY);
        runMessageLoop (20);
        ASSERT_EQ (-panel.getY(), viewY);
        // Confirms the set-up: the row counts as visible as soon as part of it overlaps the view.
        const bool rowVisible = box.getBottom() > viewY && box.getY() < viewY + panel.getVisibleHeight();
        ASSERT_EQ (rowVisible, c.pitchInView);

        ASSERT_TRUE (doc.document->invokeDirectly (mc::undoCommand, false));
        EXPECT_EQ (-panel.getX(), viewX) << "the time was in view";
        // The pitch's distance from the top of the canvas less half the visible height is the
        // scroll offset that centres it. It is cut to whole pixels before the sign is turned, as
        // the panel's y is the negative offset.
        const int centred = -(int) std::trunc ((panel.maxPitch - 57.0) * panel.pixelsPerSemitone - panel.getVisibleHeight() / 2.0);
        EXPECT_EQ (panel.getY(), c.pitchInView ? -viewY : centred);
    }
}

} // namespace
} // namespace kaloret
