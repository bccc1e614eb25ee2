/*
 * Stretches a borrowed component over a headless window and turns each press into a move followed
 * by the button.
 */
#include "gui/TestDesktopWindow.h"

namespace kaloret::gui
{

TestDesktopWindow::TestDesktopWindow (juce::Component& contentToShow, juce::Rectangle<int> area)
    : HeadlessWindow (area), content (contentToShow)
{
    addAndMakeVisible (content);
    content.setBounds (getLocalBounds());
}

TestDesktopWindow::~TestDesktopWindow()
{
    // The content is not owned and may outlive the window, so it is detached first.
    removeChildComponent (&content);
}

void TestDesktopWindow::press (juce::Point<float> position, juce::int64 timeMs)
{
    moveTo (position, timeMs);
    HeadlessWindow::press (position, timeMs + 1);
}

void TestDesktopWindow::resized()
{
    content.setBounds (getLocalBounds());
}

} // namespace kaloret::gui
