/*
 * Lays out the title strip over the tab panel and turns clicks and drags on it into window
 * actions. The menu bar, buttons and panel are children that take their own mouse events, so
 * mouseDown, mouseDrag and mouseUp serve the free part of the strip. mouseDown stores the two
 * positions mouseDrag works from.
 */
#include "standalone/WindowsStandaloneScaleComponent.h"

namespace kaloret
{

WindowsStandaloneScaleComponent::WindowsStandaloneScaleComponent (juce::MenuBarComponent& menuBarToUse,
                                                                  juce::Component& tabPanelToUse,
                                                                  juce::DocumentWindow* windowToMove)
    : menuBar (menuBarToUse), tabPanel (tabPanelToUse), window (windowToMove)
{
    maximizeButton.setWindow (window);
    addAndMakeVisible (menuBar);
    addAndMakeVisible (tabPanel);
    addAndMakeVisible (closeButton);
    addAndMakeVisible (maximizeButton);
    addAndMakeVisible (minimizeButton);

    // The window may be null, in which case the buttons are shown but do nothing.
    closeButton.onClick = [this] { if (window != nullptr) window->closeButtonPressed(); };
    maximizeButton.onClick = [this] { if (window != nullptr) window->maximiseButtonPressed(); };
    minimizeButton.onClick = [this] { if (window != nullptr) window->minimiseButtonPressed(); };
}

void WindowsStandaloneScaleComponent::resized()
{
    const int w = getWidth(), h = getHeight();
    const int top = window != nullptr && window->isFullScreen() ? fullScreenTop : 0;

    menuBar.setBounds (0, top, menuBarWidth, titleHeight);
    // Buttons are placed from the right edge: at a width of 1000 they start at 968, 936 and 904.
    closeButton.setBounds (w - buttonWidth, top, buttonWidth, titleHeight);
    maximizeButton.setBounds (w - 2 * buttonWidth, top, buttonWidth, titleHeight);
    minimizeButton.setBounds (w - 3 * buttonWidth, top, buttonWidth, titleHeight);
    tabPanel.setBounds (0, top + titleHeight, w, h - titleHeight);
}

void WindowsStandaloneScaleComponent::mouseDown (const juce::MouseEvent& e)
{
    if (window == nullptr)
        return;

    // Drags are measured from these fixed starting points, not from the last event: a window at
    // 100, 50 with the pointer moved by 30, 15 goes to 130, 65.
    windowPositionAtDown = window->getPosition();
    pointerAtDown = e.getScreenPosition();
}

void WindowsStandaloneScaleComponent::mouseDrag (const juce::MouseEvent& e)
{
    if (window == nullptr)
        return;

    // The pointer's distance on the screen: the strip's own units are scaled by the user's
    // interface scale, and the window must stay under the pointer.
    window->setTopLeftPosition (windowPositionAtDown + (e.getScreenPosition() - pointerAtDown));
    window->repaint();
}

void WindowsStandaloneScaleComponent::mouseUp (const juce::MouseEvent& e)
{
    if (window != nullptr && e.getNumberOfClicks() >= 2)
    {
        window->maximiseButtonPressed();
        window->repaint();
    }
}

} // namespace kaloret
