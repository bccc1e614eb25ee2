/*
 * Draws a temporary note, drags its body handle up, then undoes and redoes that drag, checking
 * that pitch, box and handles agree after both commands. Pitch and box are captured before and
 * after the drag, and the table of steps compares them in that order, because redo has something
 * to restore only once undo has run.
 */
#include "CanvasModelSupport.h"

#include "commands/MenuCommandConstants.h"
#include "model/ClipPlacement.h"
#include "model/EditModel.h"
#include "view/HandleDrag.h"

#include <gtest/gtest.h>

namespace kaloret
{
namespace
{

using namespace viewtest;
using mc = MenuCommandConstants;

TEST (TemporaryNoteHistory, UndoAndRedoKeepTheTemporaryNoteOnTheCurve)
{
    EditingDocument doc;
    auto& panel = doc.panel;
    panel.setEditMode (3, false);
    panel.snapToSemitones = true;
    const auto& placement = *doc.model.placements.at (3);
    const auto xOf = [&] (int frame) { return placement.frameToTime (frame) * panel.pixelsPerSecond; };

    // A span far from the notes becomes the temporary note; its body is dragged up 2 semitones.
    doc.pointer.move ({ xOf (1000), 300.0f }, 0);
    doc.pointer.press ({ xOf (1000), 300.0f }, 0);
    doc.pointer.drag ({ xOf (1100), 300.0f }, 40);
    doc.pointer.release ({ xOf (1100), 300.0f }, 60);
    ASSERT_TRUE (panel.temporaryNoteActive);
    const float pitchBefore = doc.clip().tempNote.pitch;
    const auto boxBefore = panel.temporaryNoteBox;

    // The rectangle of handle h sits at index h + 1, hence the offset.
    const auto handle = panel.handleRects[(size_t) HandleDrag::body + 1].getCentre();
    doc.pointer.move (handle, 200);
    ASSERT_EQ (panel.hoveredHandle, HandleDrag::body);
    doc.pointer.press (handle, 300);
    doc.pointer.drag (handle.translated (0.0f, -70.0f), 350);
    doc.pointer.release (handle.translated (0.0f, -70.0f), 370);
    // Drawing the span records nothing, so the body drag is step 0 and a single undo leads back to
    // the drawn note.
    ASSERT_EQ (doc.model.currentStep, 0);
    ASSERT_NEAR (doc.clip().tempNote.pitch, pitchBefore + 2.0f, 1.0e-3f);
    const auto boxAfter = panel.temporaryNoteBox;
    // Without a visible move the box comparisons below could not tell undo from redo.
    ASSERT_NE (boxAfter.getY(), boxBefore.getY());

    struct Step
    {
        int command;
        float pitch;
        juce::Rectangle<int> box;
    };

    // Both steps run on one document, so the redo starts from the state the undo left.
    for (const auto& step : { Step { mc::undoCommand, pitchBefore, boxBefore }, Step { mc::redoCommand, pitchBefore + 2.0f, boxAfter } })
    {
        SCOPED_TRACE (step.command == mc::undoCommand ? "undo" : "redo");
        ASSERT_TRUE (doc.document->invokeDirectly (step.command, false));
        ASSERT_TRUE (panel.temporaryNoteActive);
        EXPECT_NEAR (doc.clip().tempNote.pitch, step.pitch, 1.0e-3f);
        EXPECT_EQ (panel.temporaryNoteBox, step.box);
        EXPECT_NEAR (panel.handleRects[(size_t) HandleDrag::body + 1].getCentreY(), (float) step.box.getCentreY(), 1.0f)
            << "the handles sit on the note";
    }
}

} // namespace
} // namespace kaloret
