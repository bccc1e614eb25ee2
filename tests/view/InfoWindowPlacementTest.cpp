/*
 * Opens an information window over a document whose parent window hangs partly off the screen, and
 * checks where that parent ends up. It must be moved by just enough to lie within the display's
 * user area, and stay put if it already does. One document is shared by both cases, so each case
 * has to undo its set-up.
 */
#include "ViewTestSupport.h"

#include <gtest/gtest.h>

namespace kaloret
{
namespace
{

using namespace viewtest;

TEST (InfoWindowPlacement, AWindowHangingOffTheScreenIsMovedJustInsideItsUserArea)
{
    auto document = makeDocument (true, nullptr);
    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    ASSERT_NE (display, nullptr);
    const auto area = display->userArea;

    struct Case
    {
        const char* what;
        juce::Rectangle<int> window, fitted;
    };

    // Limited to the user area, so the window can always fit by moving and its size never has to
    // change.
    const int w = std::min (900, area.getWidth()), h = std::min (700, area.getHeight());
    // With a right edge of 1920 and a width of 900, the first window starts at 1620 and has to
    // move to 1020.
    for (const auto& c : { Case { "off the right and bottom", { area.getRight() - 300, area.getBottom() - 200, w, h },
                                  { area.getRight() - w, area.getBottom() - h, w, h } },
                           Case { "inside", { area.getX() + 10, area.getY() + 10, w - 20, h - 20 },
                                  { area.getX() + 10, area.getY() + 10, w - 20, h - 20 } } })
    {
        SCOPED_TRACE (c.what);
        juce::Component window;
        window.setBounds (c.window);
        window.addAndMakeVisible (*document);
        document->setBounds (window.getLocalBounds());
        window.addToDesktop (0);
        window.setVisible (true);

        document->showInfoWindow (0, "Error", "Could not read audio file...", false);
        EXPECT_EQ (window.getBounds(), c.fitted);

        // Ends the modal window just opened, so that it does not remain for the next case.
        for (auto* child : document->getChildren())
            if (child->isCurrentlyModal())
                child->exitModalState (0);
        // The document outlives this window, which is destroyed at the end of the pass, and is
        // added to a new one next time.
        window.removeChildComponent (document.get());
        window.removeFromDesktop();
    }
}

} // namespace
} // namespace kaloret
