#include "engine/analysis/PitchTrackState.h"

#include "engine/dsp/Windows.h"

#include <algorithm>

namespace kaloret
{

PitchTrackState::RefinementBuffers::RefinementBuffers (int F)
    : forwardTransform (F, true), inverseTransform (F, true),
      window ((size_t) F), magnitude ((size_t) F), phase ((size_t) F)
{
    fillHannWindow (F, window.data());

    // Refinement writes only the bands it transforms into this input and clears them after.
    std::fill (inverseTransform.getInputBuffer(), inverseTransform.getInputBuffer() + 2 * (size_t) inverseTransform.size, 0.0f);
    increments.reserve ((size_t) F * 3);
}

PitchTrackState::PitchTrackState (int F, int G, int lagsMax)
    : frameSize (F), hopSize (G), maxLag (lagsMax), refinement (F)
{
}

PitchTrackState::~PitchTrackState() = default;

} // namespace kaloret
