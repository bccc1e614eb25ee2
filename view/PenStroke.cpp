/*
 * Keeps the stroke as one contiguous run, so after each add the size of values is lastFrame -
 * firstFrame + 1. A frame outside the run first grows it with zeros at that end, then the value is
 * written and the ramp from the previous add overwrites those zeros, since previousFrame lies
 * inside the run.
 */
#include "view/PenStroke.h"

#include <algorithm>

namespace kaloret
{

void PenStroke::clear()
{
    firstFrame = lastFrame = previousFrame = -1;
    previousValue = 0.0f;
    values.clear();
}

void PenStroke::add (int frame, float value)
{
    if (frame < 0)
        return;

    if (isEmpty())
    {
        firstFrame = lastFrame = frame;
    }
    else if (frame < firstFrame)
    {
        // Growing to the left puts the new frames in front.
        values.insert (values.begin(), (size_t) (firstFrame - frame), 0.0f);
        firstFrame = frame;
    }
    else if (frame > lastFrame)
    {
        values.resize (values.size() + (size_t) (frame - lastFrame), 0.0f);
        lastFrame = frame;
    }

    if (values.empty())
    {
        values.push_back (value);
    }
    else
    {
        const auto at = [this] (int f) -> float& { return values[(size_t) (f - firstFrame)]; };
        at (frame) = value;

        // The frames between the previous value and this one follow a straight line.
        if (previousFrame >= 0 && previousFrame != frame)
        {
            const int from = std::min (previousFrame, frame), to = std::max (previousFrame, frame);
            const float a = previousFrame < frame ? previousValue : value;
            const float b = previousFrame < frame ? value : previousValue;
            const auto steps = (float) (to - from);
            // Stops before the later end, which already holds its value. After 60 at frame 10,
            // adding 64 at frame 14 writes 60, 61, 62, 63 to frames 10 to 13. Drawing back over
            // older frames replaces them.
            for (int f = from; f < to; ++f)
                at (f) = a + (b - a) * (float) (f - from) / steps;
        }
    }

    previousFrame = frame;
    previousValue = value;
}

} // namespace kaloret
