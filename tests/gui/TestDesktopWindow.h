#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace kaloret::gui
{

//==============================================================================
/** A top-level window whose peer lives only in the process: components inside it show on
    the desktop, and the test drives the framework's mouse sources through it, so that code
    asking which source holds a button over which component sees the test's presses.

    Presses come from a pen whose positions come from the events themselves rather than
    from the machine's pointer; each event carries the time the test gives it.
*/
class TestDesktopWindow : public juce::Component
{
public:
    /** A window of that size at the top-left of the screen, on the desktop and visible,
        holding the content at its full size (not owned). */
    TestDesktopWindow (juce::Component& content, juce::Rectangle<int> area);
    ~TestDesktopWindow() override;

    /** Moves the pen without a button to a point of the content. */
    void moveTo (juce::Point<float> position, juce::int64 timeMs);

    /** Presses the left button at a point of the content (moving there first). */
    void press (juce::Point<float> position, juce::int64 timeMs);

    /** Releases the button at a point of the content. */
    void release (juce::Point<float> position, juce::int64 timeMs);

    /** The centre of a component inside the content, in the content's coordinates. */
    juce::Point<float> centreOf (juce::Component& target) const;

    void resized() override;
    juce::ComponentPeer* createNewPeer (int styleFlags, void* nativeWindow) override;

private:
    class Peer;
    void send (juce::Point<float> position, juce::ModifierKeys buttons, juce::int64 timeMs);

    juce::Component& content;
};

} // namespace kaloret::gui
