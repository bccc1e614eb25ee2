/*
 * Drives the canvas by arrow keys and by view dragging, then compares its position before and
 * after. The arrow key test derives the expected distance from the scroll bar's own step size. The
 * drag test replaces the document's key and modifier queries with lambdas, so that its set of held
 * keys stands in for the real keyboard. Both tests build a new document per case, so no scroll
 * position or held key carries over.
 */
#include "CanvasModelSupport.h"

#include "commands/ShortcutKey.h"
#include "commands/ShortcutsPanel.h"
#include "platform/KeyCodes.h"

#include <gtest/gtest.h>

#include <set>

namespace kaloret
{
namespace
{

using namespace viewtest;

TEST (ScrollKeys, TheArrowKeysScrollTheCanvasOneStepSidewaysAndThreeStepsUpOrDown)
{
    struct Case
    {
        const char* what;
        // The sign of steps gives the direction: negative is left or up, positive is right or
        // down.
        int key, steps;
        bool horizontal;
    };

    for (const auto& c : { Case { "Scroll Left", KeyCodes::leftKey, -1, true }, Case { "Scroll Right", KeyCodes::rightKey, 1, true },
                           Case { "Scroll Up", KeyCodes::upKey, -3, false }, Case { "Scroll Down", KeyCodes::downKey, 3, false } })
    {
        SCOPED_TRACE (c.what);
        EditingDocument doc;
        doc.document->setSize (900, 600);
        auto& viewport = doc.document->trackViewport;
        viewport.setViewPosition (1500, 600);
        const auto before = viewport.getViewPosition();
        auto& bar = c.horizontal ? viewport.getHorizontalScrollBar() : viewport.getVerticalScrollBar();
        const double step = bar.getSingleStepSize();
        // With a step of 0 the distance checks below would pass without any scrolling.
        ASSERT_GT (step, 0.0);

        ASSERT_TRUE (doc.document->keyPressed (ShortcutKey (c.key).toKeyPress()));
        // The vertical scroll bar tells the viewport asynchronously.
        runMessageLoop (20);
        const auto moved = viewport.getViewPosition() - before;
        // With a step of 10, for example, Scroll Up has to move y by -30 and leave x where it was.
        EXPECT_EQ (c.horizontal ? moved.x : moved.y, (int) (c.steps * step));
        EXPECT_EQ (c.horizontal ? moved.y : moved.x, 0);
    }
}

} // namespace
} // namespace kaloret

namespace kaloret
{
namespace
{

TEST (ViewDrag, TheMiddleButtonOrTheHeldScrollKeyDragsTheCanvas)
{
    for (const bool byKey : { false, true })
    {
        SCOPED_TRACE (byKey ? "Scroll by Dragging held" : "middle button");
        EditingDocument doc;
        doc.document->setSize (900, 600);
        auto& panel = doc.panel;
        doc.document->trackViewport.setViewPosition (1500, 600);
        std::set<int> held;
        // The lambda refers to the set itself, so later changes to held show at once. The set is
        // declared after the document but outlives the calls made here.
        doc.document->isKeyHeld = [&held] (int code) { return held.count (code) > 0; };
        doc.document->heldModifiers = [] { return 0; };
        auto* row = doc.document->shortcutsPanel->commandTable.findRow (1132);
        ASSERT_NE (row, nullptr);
        row->currentKey = ShortcutKey ('k');

        const int button = byKey ? Pointer::left : juce::ModifierKeys::middleButtonModifier;
        if (byKey)
        {
            // The key is marked as held before its press arrives, so that the press and the held
            // state agree when the document asks.
            held = { 'k' };
            ASSERT_TRUE (doc.document->keyPressed (ShortcutKey ('k', 0, 'k').toKeyPress()));
            EXPECT_TRUE (panel.viewDragKeyHeld);
        }

        const auto before = panel.getPosition();
        const auto at = doc.centreOf (1);
        doc.pointer.press (at, 0, button);
        doc.pointer.drag (at.translated (-50.0f, -30.0f), 40, button);
        // The panel moves with the pointer, 50 px left and 30 px up, which scrolls the view right
        // and down.
        EXPECT_EQ (panel.getPosition() - before, juce::Point<int> (-50, -30));
        EXPECT_EQ (doc.model.currentStep, -1) << "nothing is edited";
        doc.pointer.release (at.translated (-50.0f, -30.0f), 60, button);
        // In the key pass the key is still down after the button is released, so its flag may stay
        // set. The drag itself must have ended in both passes.
        EXPECT_FALSE (panel.viewDragActive || (! byKey && panel.viewDragKeyHeld));

        if (byKey)
        {
            // The set is emptied first because keyStateChanged carries no key code; the document
            // has to query the held state to notice the release.
            held.clear();
            doc.document->keyStateChanged (false);
            EXPECT_FALSE (panel.viewDragKeyHeld);
        }
    }
}

} // namespace
} // namespace kaloret
