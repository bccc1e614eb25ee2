#pragma once

#include "gui/HeadlessWindow.h"

namespace kaloret::gui
{

//==============================================================================
/** A headless window holding one component at its full size, for tests that drive a whole
    editor: positions are the content's, and a press moves the pen there first.
*/
class TestDesktopWindow : public HeadlessWindow
{
public:
    /** A window of that size at the top-left of the screen, on the desktop and visible,
        holding the content at its full size (not owned). */
    TestDesktopWindow (juce::Component& content, juce::Rectangle<int> area);
    ~TestDesktopWindow() override;

    /** Moves the pen to a point of the content and presses the left button there 1 ms later. */
    void press (juce::Point<float> position, juce::int64 timeMs);

    void resized() override;

private:
    juce::Component& content;
};

} // namespace kaloret::gui
