#include "CanvasModelSupport.h"

#include "commands/ShortcutKey.h"
#include "platform/KeyCodes.h"

#include <gtest/gtest.h>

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
        ASSERT_GT (step, 0.0);

        ASSERT_TRUE (doc.document->keyPressed (ShortcutKey (c.key).toKeyPress()));
        // The scroll bar tells the viewport asynchronously.
        runMessageLoop (20);
        const auto moved = viewport.getViewPosition() - before;
        EXPECT_EQ (c.horizontal ? moved.x : moved.y, (int) (c.steps * step));
        EXPECT_EQ (c.horizontal ? moved.y : moved.x, 0);
    }
}

} // namespace
} // namespace kaloret
