/*
 * Edits the processing regions and render slots of an open document. Both region edits build a
 * fresh list from the working regions and store it as the working and the committed copy alike.
 * Placement timing flows from the edit model through updateClipEngine and placeSlot into a slot.
 * removeClip and swapNoteModel take their locks themselves.
 */
#include "engine/DocumentCore.h"

#include <algorithm>

namespace kaloret
{

DocumentCore::DocumentCore()
{
    // A sized AudioBuffer starts with undefined samples, so each one is silenced before its first
    // use.
    monoMixBuffer.clear();
    highBandBuffer.clear();
    hopInput.clear();
    sourceBlock.clear();
}

DocumentCore::~DocumentCore()
{
    destroyClipEngines();
}

void DocumentCore::notifyHostOfChange (int, bool, bool)
{
    changed = true;
}

//==============================================================================
std::vector<std::pair<float, float>> DocumentCore::getProcessingRegions() const
{
    return processingRegions;
}

void DocumentCore::setProcessingRegions (const std::vector<float>& flatRegions)
{
    processingRegions.clear();

    // Testing i + 1 keeps an empty list from underflowing the unsigned size and drops an unpaired
    // last value: five values give two regions.
    for (size_t i = 0; i + 1 < flatRegions.size(); i += 2)
        processingRegions.emplace_back (flatRegions[i], flatRegions[i + 1]);

    processingRegionsWorking = processingRegions;
}

void DocumentCore::addProcessingRegion (float start, float end)
{
    const juce::ScopedLock locked (renderLock);

    processingRegionsWorking.emplace_back (start, end);
    std::sort (processingRegionsWorking.begin(), processingRegionsWorking.end());

    std::vector<std::pair<float, float>> merged;
    for (const auto& region : processingRegionsWorking)
    {
        // Sorting by start means only the last merged region can meet the next one. Touching
        // counts as overlap: (0, 2) and (2, 3) become (0, 3). The maximum keeps (0, 10) intact
        // when (2, 3) follows.
        if (! merged.empty() && region.first <= merged.back().second)
            merged.back().second = std::max (merged.back().second, region.second);
        else
            merged.push_back (region);
    }

    processingRegionsWorking = merged;
    processingRegions = merged;
}

void DocumentCore::subtractProcessingRange (float start, float end, bool)
{
    const juce::ScopedLock locked (renderLock);

    std::vector<std::pair<float, float>> kept;
    for (const auto& region : processingRegionsWorking)
    {
        if (region.second <= start || region.first >= end)
        {
            kept.push_back (region);
            continue;
        }

        // Both tests can hold for one region: taking 3 to 5 out of (0, 10) leaves (0, 3) and (5,
        // 10).
        if (region.first < start)
            kept.emplace_back (region.first, start);
        if (region.second > end)
            kept.emplace_back (end, region.second);
    }

    processingRegionsWorking = kept;
    processingRegions = kept;
}

//==============================================================================
void DocumentCore::removeClip (int placementId)
{
    const juce::ScopedLock rendering (renderLock);
    const juce::ScopedLock clips (clipLock);
    const juce::ScopedLock slots (slotLock);

    editModel.removeClip (placementId);
    // Erasing destroys the slot, so slotLock must keep the hop render out.
    renderSlots.erase (placementId);
}

void DocumentCore::placeSlot (RenderTrackSlot& slot, const ClipPlacement& placement) const
{
    slot.setPlaybackWindow (placement.start, hostTrackDocument ? placement.hostEnd : placement.end, placement.offset,
                            placement.sourceEnd, placement.getScaledOffset());
}

void DocumentCore::updateClipEngine (int placementId)
{
    const auto found = renderSlots.find (placementId);
    const auto* placement = editModel.findPlacement (placementId);

    if (found != renderSlots.end() && found->second != nullptr && placement != nullptr)
        placeSlot (*found->second, *placement);
}

std::unique_ptr<NoteModel> DocumentCore::swapNoteModel (int clipId, std::unique_ptr<NoteModel> model)
{
    // The processing step renders from the note model under slotLock; swapping under the
    // slots' own locks only would let it read a deleted model.
    const juce::ScopedLock clips (clipLock);
    const juce::ScopedLock slots (slotLock);

    auto& entry = editModel.noteModels[clipId];
    auto previous = std::move (entry);
    entry = std::move (model);
    // The old model leaves with the caller, so its destruction happens after the locks taken here
    // are released.
    return previous;
}

} // namespace kaloret
