#include "model/ProcessingRegions.h"

#include "model/DocumentServices.h"
#include "model/EditModel.h"

#include <algorithm>

namespace kaloret
{

ProcessingRegions::ProcessingRegions (DocumentServices& owner)
    : document (owner)
{
}

std::vector<float> ProcessingRegions::getProcessingRegions() const
{
    return TimeRanges::flatten (committed);
}

void ProcessingRegions::mergeProcessingRegions()
{
    // The sort writes the list the audio thread reads as much as the merges do.
    const juce::ScopedLock renderLock (document.getRenderLock());
    TimeRanges::mergeNeighbours (working);
    TimeRanges::sortByStart (working);
}

void ProcessingRegions::addProcessingRegion (float start, float end)
{
    {
        const juce::ScopedLock renderLock (document.getRenderLock());
        working.emplace_back (start, end);
        TimeRanges::sortByStart (working);
        mergeProcessingRegions();
        commitWorkingRegions();
    }
    document.repaintRegionViews();
}

void ProcessingRegions::setProcessingRegions (const std::vector<float>& flatRegions)
{
    auto regions = TimeRanges::fromFlat (flatRegions);
    const juce::ScopedLock renderLock (document.getRenderLock());
    working = std::move (regions);
    commitWorkingRegions();
}

void ProcessingRegions::subtractProcessingRange (EditModel& model, float start, float end, bool commit)
{
    EditRecord change;
    {
        const juce::ScopedLock renderLock (document.getRenderLock());
        if (commit)
        {
            change.type = processingRegion;
            change.auxBefore = start;
            change.auxAfter = end;
            change.valuesBefore = getProcessingRegions();
        }

        TimeRanges::subtract (working, start, end);
        working.erase (std::remove_if (working.begin(), working.end(),
                                       [] (const TimeRange& range) { return range.second - range.first < minimumRegionLength; }),
                       working.end());
        TimeRanges::sortByStart (working);
        commitWorkingRegions();
    }

    if (commit)
    {
        change.valuesAfter = getProcessingRegions();
        model.addUndoStep ({ change }, -1);
    }
    document.repaintRegionViews();
}

void ProcessingRegions::commitWorkingRegions()
{
    committed = working;
}

} // namespace kaloret
