#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace kaloret::viewtest
{

//==============================================================================
/** Mouse events made by hand and sent straight to a component's handlers, each at the time
    the test gives it (milliseconds), so gestures run the same on every machine.
*/
class SyntheticMouse
{
public:
    /** Events for a component, with the left button unless right is set. */
    explicit SyntheticMouse (juce::Component& target) : component (target) {}

    /** A move without a button. */
    void move (float x, float y, juce::int64 timeMs);

    /** A press, which starts a gesture; clicks counts a double click as 2. */
    void press (float x, float y, juce::int64 timeMs, bool right = false, bool shift = false, int clicks = 1);

    /** A drag of the pressed button to a point. */
    void drag (float x, float y, juce::int64 timeMs, bool shift = false);

    /** The release of the pressed button at a point. */
    void release (float x, float y, juce::int64 timeMs, bool shift = false);

    /** A double click: press, release, press, double-click call and release, 100 ms apart. */
    void doubleClick (float x, float y, juce::int64 timeMs);

    /** A press, a drag through the points given and a release at the last, 20 ms apart. */
    void dragAlong (std::initializer_list<juce::Point<float>> points, juce::int64 timeMs, bool right = false,
                    bool shift = false);

    /** A wheel turn over a point. */
    void wheel (float x, float y, float deltaX, float deltaY, juce::int64 timeMs);

private:
    juce::MouseEvent make (float x, float y, juce::ModifierKeys mods, juce::int64 timeMs) const;

    juce::Component& component;
    juce::Point<float> downPosition;
    juce::int64 downTime = 0;
    bool rightButton = false, dragged = false;
    int clickCount = 1;
};

} // namespace kaloret::viewtest
