/*
 * Decides from the stored version and three list sizes whether an analysis must run again.
 */
#include "model/ClipAnalysis.h"

namespace kaloret
{

bool isCompleteAnalysis (int32_t storedVersion, size_t numSibilantHarmonics,
                         size_t numFundamentalBins, size_t numBoundaryStrengthAlt) noexcept
{
    if (storedVersion < 1)
        return true;

    // The alternative strength is tested by itself, so a version 1 result with all lists empty
    // still counts as incomplete.
    return numSibilantHarmonics >= numFundamentalBins && numBoundaryStrengthAlt > 0;
}

bool ClipAnalysis::needsAdditionalAnalysis() const noexcept
{
    return ! isCompleteAnalysis (storedVersion, sibilantHarmonics.size(), fundamentalBins.size(), boundaryStrengthAlt.size());
}

} // namespace kaloret
