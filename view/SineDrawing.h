#pragma once

#include "view/DrawingPoint.h"

#include <utility>
#include <vector>

namespace kaloret
{

//==============================================================================
/** The arithmetic of the sine tool's drawing: which frame a point may take, and the pitch
    curve through the points. */
struct SineDrawing
{
    /** The frame a point whose own frame is ownFrame (-1 for a new point) takes at the frame
        nearest its time: that frame when it is free or its own, else the nearest free one,
        probing below first, then above, within 0 .. lastFrame - 2 (the range the drawing may
        hold); the nearest frame itself when none is free. */
    static int findFreeFrame (int nearest, int ownFrame, const std::vector<DrawingPoint>& points, int lastFrame);

    /** One pitch per frame from the first point's frame to the last one's: each point's
        pitch at its frame, joined by half-cosine ramps. points are (frame, pitch) pairs,
        ascending by frame; empty without points. */
    static std::vector<float> buildCurve (const std::vector<std::pair<int, float>>& points);

    /** The pitch of a row value (y / pixels per semitone from the top) on a canvas whose top
        row is maxPitch. */
    static float rowValueToPitch (float rowValue, int maxPitch)   { return (float) maxPitch - rowValue - 0.5f; }
};

} // namespace kaloret
