#pragma once

#include <juce_graphics/juce_graphics.h>

namespace kaloret
{

//==============================================================================
/** One point of a pending pitch drawing of the sine tool: where it sits, what it hits and
    which frame of the current placement's clip it holds. */
struct DrawingPoint
{
    /** Time-line time, seconds. */
    float time = 0.0f;
    /** Height in semitone rows from the canvas's top: y / pixels per semitone. */
    float rowValue = 0.0f;
    /** The square a pointer hits it in, canvas pixels. */
    juce::Rectangle<int> square;
    /** The clip frame it holds; no two points hold the same frame. */
    int frame = -1;
    /** The pointer rests on it, or drags it. */
    bool hovered = false;

    bool operator== (const DrawingPoint& other) const
    {
        return time == other.time && rowValue == other.rowValue && frame == other.frame;
    }

    bool operator!= (const DrawingPoint& other) const   { return ! operator== (other); }
};

} // namespace kaloret
