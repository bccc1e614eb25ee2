/*
 * Simulates clicks that select note boxes 0 and 2, hovers one handle of a note, and compares the
 * number of notes still selected with what the case expects.
 */
#include "CanvasModelSupport.h"

#include "view/HandleDrag.h"

#include <gtest/gtest.h>

namespace kaloret
{
namespace
{

using namespace viewtest;

TEST (LevelHandleHover, OnANoteOutsideTheSelectionClearsItAndOnASelectedOneKeepsIt)
{
    struct Case
    {
        const char* what;
        int hoveredBox;
        int handle;
        int selectedAfter;
    };

    for (const auto& c : { Case { "level of an unselected note", 1, HandleDrag::level, 0 },
                           Case { "level of a selected note", 2, HandleDrag::level, 2 },
                           Case { "body of an unselected note", 1, HandleDrag::body, 2 } })
    {
        SCOPED_TRACE (c.what);
        EditingDocument doc;
        // The second click holds shift, so it adds box 2 to the selection instead of replacing box
        // 0. It starts at 1000 ms, well after the first click's release at 40 ms, so the two do
        // not pass for a double-click.
        const int shift = juce::ModifierKeys::shiftModifier;
        for (const auto& [box, ms, modifiers] : { std::tuple { 0, 0, 0 }, std::tuple { 2, 1000, shift } })
        {
            const auto at = doc.centreOf (box);
            doc.pointer.move (at, ms);
            doc.pointer.press (at, ms, Pointer::left | modifiers);
            doc.pointer.release (at, ms + 40, Pointer::left | modifiers);
        }
        ASSERT_EQ (doc.panel.selectedNotes.getNumSelected(), 2);

        doc.hoverHandle (c.hoveredBox, c.handle);
        ASSERT_EQ (doc.panel.hoveredHandle, c.handle);
        EXPECT_EQ (doc.panel.selectedNotes.getNumSelected(), c.selectedAfter);
    }
}

} // namespace
} // namespace kaloret
