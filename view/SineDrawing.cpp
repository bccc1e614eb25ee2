/*
 * Gives a drawn point a frame that no other point holds and turns the points into one pitch per
 * frame; both functions work only on their arguments.
 */
#include "view/SineDrawing.h"

#include <algorithm>
#include <cmath>

namespace kaloret
{

namespace
{
    bool isHeld (const std::vector<DrawingPoint>& points, int frame)
    {
        return std::any_of (points.begin(), points.end(), [frame] (const DrawingPoint& p) { return p.frame == frame; });
    }
} // namespace

int SineDrawing::findFreeFrame (int nearest, int ownFrame, const std::vector<DrawingPoint>& points, int lastFrame)
{
    if (nearest == ownFrame || ! isHeld (points, nearest))
        return nearest;

    int below = nearest - 1, above = nearest + 1;
    while (below >= 0 || above < lastFrame - 1)
    {
        // Each pass tries both sides at one distance: with 5 and 4 held and 6 free, 6 is returned
        // before 3 is looked at.
        if (below >= 0)
        {
            if (below == ownFrame || ! isHeld (points, below))
                return below;
            --below;
        }
        if (above < lastFrame - 1)
        {
            if (above == ownFrame || ! isHeld (points, above))
                return above;
            ++above;
        }
    }
    return nearest;
}

std::vector<float> SineDrawing::buildCurve (const std::vector<std::pair<int, float>>& points)
{
    if (points.empty())
        return {};

    const int first = points.front().first;
    std::vector<float> curve ((size_t) (points.back().first - first + 1), points.front().second);
    for (size_t i = 0; i + 1 < points.size(); ++i)
    {
        const auto [from, a] = points[i];
        const auto [to, b] = points[i + 1];
        const int length = to - from;
        for (int f = from; f < to; ++f)
        {
            // From (10, 60) to (14, 64), frame 11 has phase 0.25 and pitch 60 + 4 * 0.146 = 60.59.
            // Two points on one frame skip this loop, so a length of 0 never divides.
            const double phase = (double) (f - from) / (double) length;
            curve[(size_t) (f - first)] = a + (b - a) * (float) (0.5 - 0.5 * std::cos (juce::MathConstants<double>::pi * phase));
        }
    }
    // The ramps stop one frame short of their end point, so the last pitch is set here.
    curve.back() = points.back().second;
    return curve;
}

} // namespace kaloret
