#pragma once

#include "platform/ara/ContentRecords.h"

#include <optional>
#include <vector>

namespace kaloret::ara
{

class PlaybackRegion;
class RegionSequence;

/** What the host shows as selected: playback regions, region sequences and a time range. */
struct ViewSelection
{
    std::vector<PlaybackRegion*> playbackRegions;
    std::vector<RegionSequence*> regionSequences;
    std::optional<ARAContentTimeRange> timeRange;
};

} // namespace kaloret::ara
