#pragma once

#include "standalone/CloseButton.h"
#include "standalone/MaximizeButton.h"
#include "standalone/MinimizeButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace kaloret
{

//==============================================================================
/** The window's content in scaled units: the 20-pixel title strip with the menu bar at the
    left and the minimise, maximise and close buttons at the right, and the tab panel below.
    Dragging the strip moves the window; a double click toggles full screen.
*/
class WindowsStandaloneScaleComponent : public juce::Component
{
public:
    /** Makes the menu bar and the tab panel children; the buttons act on the window. */
    WindowsStandaloneScaleComponent (juce::MenuBarComponent& menuBar, juce::Component& tabPanel,
                                     juce::DocumentWindow* window);

    void resized() override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;

    CloseButton closeButton;
    MaximizeButton maximizeButton;
    MinimizeButton minimizeButton;

    static constexpr int titleHeight = 20;
    static constexpr int menuBarWidth = 230;
    static constexpr int buttonWidth = 32;
    /** How far the strip's children move down in full screen. */
    static constexpr int fullScreenTop = 3;

private:
    juce::MenuBarComponent& menuBar;
    juce::Component& tabPanel;
    juce::DocumentWindow* window = nullptr;
    juce::Point<int> windowPositionAtDown, pointerAtDown;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WindowsStandaloneScaleComponent)
};

} // namespace kaloret
