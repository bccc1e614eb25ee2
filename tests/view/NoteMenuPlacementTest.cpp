/*
 * Opens the note menu with a simulated right click and compares the popup's screen position with
 * that of the click. The popup is found among the desktop's windows, not the document's children,
 * so the document itself has to be told apart from it.
 */
#include "CanvasModelSupport.h"

#include <gtest/gtest.h>

namespace kaloret
{
namespace
{

using namespace viewtest;

/** The popup menu window on the desktop, if one is open. */
juce::Component* findMenuWindow (const juce::Component& besides)
{
    auto& desktop = juce::Desktop::getInstance();
    for (int i = desktop.getNumComponents(); --i >= 0;)
        if (auto* window = desktop.getComponent (i); window != &besides && window->isShowing())
            return window;
    return nullptr;
}

TEST (NoteMenuPlacement, TheMenuOpensAtTheRightClickInAWindowAwayFromTheScreensOrigin)
{
    EditingDocument doc;
    auto& document = *doc.document;
    // Away from the origin, a position left in document coordinates would miss by far more than
    // the 8 px allowed below.
    document.setBounds (300, 150, 1000, 700);
    document.addToDesktop (0);
    document.setVisible (true);
    runMessageLoop (20);

    const auto note = doc.centreOf (1);
    // Scroll so that the note sits in the window's middle.
    auto* viewport = doc.panel.findParentComponentOfClass<juce::Viewport>();
    ASSERT_NE (viewport, nullptr);
    viewport->setViewPosition ((int) note.x - viewport->getWidth() / 2, (int) note.y - viewport->getHeight() / 2);
    const auto onScreen = doc.panel.localPointToGlobal (note.toInt());
    ASSERT_TRUE (document.getScreenBounds().contains (onScreen));

    doc.pointer.move (note, 0);
    doc.pointer.press (note, 10, Pointer::right);
    doc.pointer.release (note, 40, Pointer::right);
    auto* menu = findMenuWindow (document);
    ASSERT_NE (menu, nullptr);
    // The position is read before the dismissal, as the window need not outlive the menu.
    const auto at = menu->getScreenPosition();
    juce::PopupMenu::dismissAllActiveMenus();
    runMessageLoop (20);
    document.removeFromDesktop();

    EXPECT_NEAR (at.x, onScreen.x, 8);
    EXPECT_NEAR (at.y, onScreen.y, 8);
}

} // namespace
} // namespace kaloret
