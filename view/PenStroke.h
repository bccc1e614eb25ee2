#pragma once

#include <vector>

namespace kaloret
{

//==============================================================================
/** The frames a pen drag has drawn so far: one pitch per frame from firstFrame to lastFrame.
    Frames the pointer jumped over are filled by a straight ramp between the values on
    either side, so that a fast pointer leaves no gaps. */
class PenStroke
{
public:
    /** True before the first value. */
    bool isEmpty() const noexcept   { return firstFrame < 0; }

    /** Forgets every value. */
    void clear();

    /** Sets frame's pitch, growing the stroke to hold it and ramping over the frames since
        the previous value. Negative frames are ignored. */
    void add (int frame, float value);

    /** The first and last frame drawn, -1 while empty. */
    int firstFrame = -1, lastFrame = -1;
    /** One pitch per frame from firstFrame to lastFrame, semitones. */
    std::vector<float> values;
    /** The frame and value of the previous add, -1 before the first. */
    int previousFrame = -1;
    float previousValue = 0.0f;
};

} // namespace kaloret
