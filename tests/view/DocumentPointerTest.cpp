/*
 * Checks that a document takes the keyboard focus from another top-level window when the pointer
 * enters one of its panels. The test gives the focus to a HostWindow, then sends a mouse event
 * through the document's own window peer, so the event takes the route of real input. Where the
 * display grants no focus, the test is skipped.
 */
#include "ViewTestSupport.h"

#include <gtest/gtest.h>

namespace kaloret
{
namespace
{

using namespace viewtest;

/** Another program's window holding the focus. */
struct HostWindow : juce::Component
{
    HostWindow()
    {
        setWantsKeyboardFocus (true);
        setBounds (1200, 0, 100, 100);
        addToDesktop (0);
        setVisible (true);
    }
    ~HostWindow() override   { removeFromDesktop(); }
};

TEST (DocumentPointer, ThePointerEnteringAPanelTakesTheHostsFocus)
{
    HostWindow host;
    auto document = makeDocument (false, nullptr);
    document->setTopLeftPosition (0, 0);
    document->addToDesktop (0);
    document->setVisible (true);
    document->sideBarHooks.keyboardFocusOnMouseEnter = [] { return true; };

    host.grabKeyboardFocus();
    if (! host.hasKeyboardFocus (false))
        GTEST_SKIP() << "the display gives no keyboard focus";

    // The pointer comes through the window onto the canvas, never over the document's own pixels.
    const auto canvas = document->getLocalArea (&document->trackPanel, document->trackPanel.getLocalBounds())
                            .getIntersection (document->getLocalBounds());
    ASSERT_FALSE (canvas.isEmpty());
    const auto at = canvas.getCentre().toFloat();
    ASSERT_NE (document->getComponentAt (at.toInt()), document.get());

    auto* peer = document->getPeer();
    ASSERT_NE (peer, nullptr);
    peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at, {}, 0.0f, 0.0f,
                            juce::Time::currentTimeMillis());

    // The true lets a focused child count as well, since the focus may land on a panel inside the
    // document.
    EXPECT_TRUE (document->hasKeyboardFocus (true));
    EXPECT_EQ (document->focusBoxAlpha, 1.0f);
    document->removeFromDesktop();
}

} // namespace
} // namespace kaloret
