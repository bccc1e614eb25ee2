/*
 * Builds mouse events and calls a component's handlers directly, bypassing the desktop's event
 * queue. A press stores its button, position, time and click count, and the drags and release that
 * follow reuse them, so a gesture has to begin with a press. The double click and the drag along
 * points are composed from these simple steps. Times come from the caller and are never read from
 * a clock.
 */
#include "SyntheticMouse.h"

namespace kaloret::viewtest
{

// Adds the stored press state to the given position and time. The component is passed as both the
// event's component and its originator, so x and y are in its own coordinates.
juce::MouseEvent SyntheticMouse::make (float x, float y, juce::ModifierKeys mods, juce::int64 timeMs) const
{
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), { x, y }, mods,
                             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                             juce::MouseInputSource::defaultTiltY, &component, &component, juce::Time (timeMs),
                             downPosition, juce::Time (downTime), clickCount, dragged);
}

// A move also resets the press state, so an event after it doesn't report the distance or drag of
// an earlier gesture.
void SyntheticMouse::move (float x, float y, juce::int64 timeMs)
{
    downPosition = { x, y };
    downTime = timeMs;
    clickCount = 1;
    dragged = false;
    component.mouseMove (make (x, y, {}, timeMs));
}

void SyntheticMouse::press (float x, float y, juce::int64 timeMs, bool right, bool shift, int clicks)
{
    // Remembered because drag and release don't take a button and have to report the same one.
    rightButton = right;
    downPosition = { x, y };
    downTime = timeMs;
    clickCount = clicks;
    dragged = false;
    int mods = right ? juce::ModifierKeys::rightButtonModifier : juce::ModifierKeys::leftButtonModifier;
    if (shift)
        mods |= juce::ModifierKeys::shiftModifier;
    component.mouseDown (make (x, y, juce::ModifierKeys (mods), timeMs));
}

void SyntheticMouse::drag (float x, float y, juce::int64 timeMs, bool shift)
{
    // Stays set until the next move or press, so the release also reports that the mouse was
    // dragged.
    dragged = true;
    int mods = rightButton ? juce::ModifierKeys::rightButtonModifier : juce::ModifierKeys::leftButtonModifier;
    if (shift)
        mods |= juce::ModifierKeys::shiftModifier;
    component.mouseDrag (make (x, y, juce::ModifierKeys (mods), timeMs));
}

void SyntheticMouse::release (float x, float y, juce::int64 timeMs, bool shift)
{
    // As the framework does, a release carries the button that went up.
    int mods = rightButton ? juce::ModifierKeys::rightButtonModifier : juce::ModifierKeys::leftButtonModifier;
    if (shift)
        mods |= juce::ModifierKeys::shiftModifier;
    component.mouseUp (make (x, y, juce::ModifierKeys (mods), timeMs));
}

// From time 0 the presses come at 0 and 100 and the releases at 50 and 150. The second press sets
// the click count to 2, which the double-click call and the last release then carry too.
void SyntheticMouse::doubleClick (float x, float y, juce::int64 timeMs)
{
    press (x, y, timeMs);
    release (x, y, timeMs + 50);
    press (x, y, timeMs + 100, false, false, 2);
    component.mouseDoubleClick (make (x, y, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), timeMs + 100));
    release (x, y, timeMs + 150);
}

// Needs at least one point, as the first and last are read without a check. Two points from time 0
// give a move at 0, a press at 20, a drag at 40 and a release at 60; a single point gives no drag.
void SyntheticMouse::dragAlong (std::initializer_list<juce::Point<float>> points, juce::int64 timeMs, bool right,
                                bool shift)
{
    auto t = timeMs;
    const auto* first = points.begin();
    move (first->x, first->y, t);
    press (first->x, first->y, t += 20, right, shift);
    for (const auto* p = first + 1; p != points.end(); ++p)
        drag (p->x, p->y, t += 20, shift);
    const auto& last = *(points.end() - 1);
    release (last.x, last.y, t + 20, shift);
}

// Leaves the stored press state as it is, so a wheel turn can fall in the middle of a gesture.
// Details other than the two deltas are zero.
void SyntheticMouse::wheel (float x, float y, float deltaX, float deltaY, juce::int64 timeMs)
{
    juce::MouseWheelDetails details {};
    details.deltaX = deltaX;
    details.deltaY = deltaY;
    component.mouseWheelMove (make (x, y, {}, timeMs), details);
}

} // namespace kaloret::viewtest
