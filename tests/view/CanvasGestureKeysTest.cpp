/*
 * Holds the key that switches to mode 4 for a while, lets it go in the middle of a mouse gesture,
 * and checks that the mode lasts until the button is released.
 */
#include "CanvasModelSupport.h"

#include "commands/ShortcutKey.h"

#include <gtest/gtest.h>

#include <set>

namespace kaloret
{
namespace
{

using namespace viewtest;

TEST (MomentaryNotesMode, EndsWithTheGestureWhenItsKeyWasLetGoDuringIt)
{
    for (const bool onNote : { false, true })
    {
        SCOPED_TRACE (onNote ? "a split on a note" : "a lasso on empty space");
        EditingDocument doc;
        auto& document = *doc.document;
        HeldKeys held (document);
        held.keys = { 'n' };
        ASSERT_TRUE (document.keyPressed (ShortcutKey ('n', 0, 'n').toKeyPress()));
        ASSERT_EQ (doc.panel.editMode, 4);

        // 300 px are more than eight semitones at 35 px each, which takes the press off the row of
        // notes.
        const auto at = onNote ? doc.centreOf (1) : doc.centreOf (1).translated (0.0f, 300.0f);
        doc.pointer.move (at, 0);
        doc.pointer.press (at, 10);
        doc.pointer.drag (at.translated (5.0f, 0.0f), 40);

        // The held keys are emptied first, so that the document finds the key up when
        // keyStateChanged runs.
        held.keys.clear();
        document.keyStateChanged (false);
        EXPECT_EQ (doc.panel.editMode, 4) << "the gesture keeps its mode";

        doc.pointer.release (at.translated (5.0f, 0.0f), 60);
        EXPECT_EQ (doc.panel.editMode, 0);
        EXPECT_FALSE (document.controlBar.temporaryNotesMode);
    }
}

} // namespace
} // namespace kaloret
