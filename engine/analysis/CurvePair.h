#pragma once

#include <vector>

namespace kaloret
{

/** The finished pitch track of a clip: the smoothed fundamental of every frame in bins of
    the analysis frame's transform (never below 1) and the frame's final voicing. */
struct CurvePair
{
    std::vector<float> fundamentalBins;
    std::vector<bool> voicedFlags;
};

} // namespace kaloret
