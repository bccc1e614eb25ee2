#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace kaloret::gui
{

//==============================================================================
/** A top-level window without a native window: its peer lives only in the process, always
    has the keyboard focus, and takes mouse events from the test. Components placed in it
    show, take the keyboard focus and receive clicks as in a real window.

    Presses come from a pen, whose positions come from the events themselves rather than
    from the machine's pointer; each event carries the time the test gives it.
*/
class HeadlessWindow : public juce::Component
{
public:
    /** A window of that size, at the top-left of the screen, on the desktop and visible. */
    explicit HeadlessWindow (juce::Rectangle<int> area);
    ~HeadlessWindow() override;

    /** Moves the pen, without a button down, to a point of the window. */
    void moveTo (juce::Point<float> position, juce::int64 timeMs);

    /** Presses at a point of the window (left button unless right is set); the pen should be
        there already (moveTo), as a pointer is before it presses. */
    void press (juce::Point<float> position, juce::int64 timeMs, bool right = false);

    /** Moves a held press to a point of the window. */
    void drag (juce::Point<float> position, juce::int64 timeMs, bool right = false);

    /** Releases the press at a point of the window. */
    void release (juce::Point<float> position, juce::int64 timeMs);

    /** Moves to the centre of a component inside the window, presses there 10 ms later and
        releases 60 ms after that. */
    void click (juce::Component& target, juce::int64 timeMs, bool right = false);

    /** The centre of a component inside the window, in the window's coordinates. */
    juce::Point<float> centreOf (juce::Component& target) const;

    juce::ComponentPeer* createNewPeer (int styleFlags, void* nativeWindow) override;

private:
    class Peer;
    void send (juce::Point<float> position, juce::ModifierKeys buttons, juce::int64 timeMs);
};

//==============================================================================
/** A component that wants the keyboard focus, as the editor does. */
class FocusHolder : public juce::Component
{
public:
    FocusHolder();
};

} // namespace kaloret::gui
