#include "engine/analysis/PitchTrackState.h"

#include "engine/dsp/Windows.h"

#include <algorithm>
#include <cmath>

namespace kaloret
{

PitchTrackState::RefinementBuffers::RefinementBuffers (int F)
    : forwardTransform (F), inverseTransform (F, true),
      window ((size_t) F), magnitude ((size_t) F), phase ((size_t) F),
      rootsReal ((size_t) F), rootsImag ((size_t) F),
      bandReal ((size_t) F), bandImag ((size_t) F),
      analyticReal ((size_t) F), analyticImag ((size_t) F)
{
    fillHannWindow (F, window.data());
    increments.reserve ((size_t) F * 3 + 8);

    // Refinement writes only the bands it transforms into this input and clears them after.
    std::fill (inverseTransform.getInputBuffer(), inverseTransform.getInputBuffer() + 2 * (size_t) inverseTransform.size, 0.0f);

    // In double precision, so that every root is the float nearest the true one.
    for (int m = 0; m < F; ++m)
    {
        const auto angle = 2.0 * 3.14159265358979323846 * (double) m / (double) F;
        rootsReal[(size_t) m] = (float) std::cos (angle);
        rootsImag[(size_t) m] = (float) std::sin (angle);
    }
}

PitchTrackState::PitchTrackState (int F, int G, int lagsMax)
    : frameSize (F), hopSize (G), maxLag (lagsMax), refinement (F)
{
}

PitchTrackState::~PitchTrackState() = default;

} // namespace kaloret
