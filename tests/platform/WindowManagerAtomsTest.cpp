#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

// The test main has made the window-manager atoms known, so a real window opens on the
// test display although no window manager runs there.
TEST (WindowManagerAtoms, AWindowOpensOnADisplayWithoutAWindowManager)
{
    juce::DocumentWindow window ("Kaloret", juce::Colours::black, juce::DocumentWindow::allButtons);
    window.setSize (300, 200);
    window.addToDesktop();
    window.setVisible (true);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);

    EXPECT_TRUE (window.isOnDesktop());
    EXPECT_NE (window.getPeer(), nullptr);
}
