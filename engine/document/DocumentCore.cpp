#include "engine/document/DocumentCore.h"

#include "model/ProcessingRegions.h"
#include "model/TimeRanges.h"

#include <algorithm>

namespace kaloret
{

DocumentCore::DocumentCore()
{
    monoMixBuffer.clear();
    highBandBuffer.clear();
    hopInput.clear();
    sourceBlock.clear();
    joinEngine();
}

DocumentCore::~DocumentCore()
{
    // Everything that works for the document stops before any of its members goes, in this
    // order: the preview thread (its hop waits for its second channel), the analysis
    // hand-offs and the processing step (its hop waits for its second channel and voices),
    // then the voice jobs, which may still be letting go of the document after that wait.
    shutDownPreview();
    leaveEngine();
    poolJobs.waitForAll();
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
    processingRegions = TimeRanges::fromFlat (flatRegions);
    processingRegionsWorking = processingRegions;
}

void DocumentCore::addProcessingRegion (float start, float end)
{
    kaloret::addProcessingRegion (*this, start, end);
}

void DocumentCore::subtractProcessingRange (float start, float end, bool commit)
{
    kaloret::subtractProcessingRange (*this, editModel, start, end, commit);
}

//==============================================================================
void DocumentCore::removeClip (int placementId)
{
    // A preview may be reading the slot that goes here.
    resetPreviewState (true, true);

    const juce::ScopedLock rendering (renderLock);
    const juce::ScopedLock clips (clipLock);
    const juce::ScopedLock slots (slotLock);

    editModel.removeClip (placementId);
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
    // The preview reads the note model without the document's locks.
    resetPreviewState (false, true);

    // The processing step renders from the note model under slotLock; swapping under the
    // slots' own locks only would let it read a deleted model.
    const juce::ScopedLock clips (clipLock);
    const juce::ScopedLock slots (slotLock);

    auto& entry = editModel.noteModels[clipId];
    auto previous = std::move (entry);
    entry = std::move (model);
    return previous;
}

} // namespace kaloret
