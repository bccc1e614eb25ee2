#include "engine/analysis/PitchNetworks.h"

#include "engine/analysis/PitchNetworkConstants.h"

namespace kaloret
{

float evaluateVoicingNetwork (const std::array<float, voicingNetworkInputs>& features) noexcept
{
    return evaluateNetwork (voicingNetworkTables, features.data());
}

float evaluateCandidateNetwork (const std::array<float, candidateNetworkInputs>& features) noexcept
{
    return evaluateNetwork (candidateNetworkTables, features.data());
}

float evaluateContinuityNetwork (const std::array<float, continuityNetworkInputs>& inputs) noexcept
{
    return evaluateNetwork (continuityNetworkTables, inputs.data());
}

float evaluateBoundaryNetwork (const std::array<float, boundaryNetworkInputs>& inputs) noexcept
{
    return evaluateNetwork (boundaryNetworkTables, inputs.data());
}

} // namespace kaloret
