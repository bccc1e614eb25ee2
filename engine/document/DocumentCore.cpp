#include "engine/document/DocumentCore.h"

#include "engine/analysis/PitchTrackTask.h"
#include "engine/threads/GlobalThreadPool.h"
#include "engine/threads/ProcessingScheduler.h"
#include "model/ProcessingRegions.h"
#include "model/TimeRanges.h"

#include <algorithm>
#include <utility>

namespace kaloret
{

DocumentCore::DocumentCore (bool joinAtOnce)
{
    monoMixBuffer.clear();
    highBandBuffer.clear();
    hopInput.clear();
    sourceBlock.clear();

    if (joinAtOnce)
        joinRegistrations();
}

DocumentCore::~DocumentCore()
{
    leaveRegistrations();
    destroyClipEngines();
}

void DocumentCore::joinRegistrations()
{
    if (registrations != Registrations::none)
        return;

    registrations = Registrations::joined;

    if (auto* task = PitchTrackTask::getInstance())
        task->registerDocument (*this, *progressDisplay);

    if (auto* manager = MainComponentManager::getInstance())
        manager->registerDocument (*this);

    if (auto* pool = GlobalThreadPool::getInstance())
        pool->getProcessingScheduler().addClient (*this);
}

void DocumentCore::leaveRegistrations()
{
    const bool joined = std::exchange (registrations, Registrations::left) == Registrations::joined;

    // Everything that works for the document stops, in this order: the preview thread (it
    // reads the note models, walks the registry, and its hop waits for its second channel),
    // the analysis hand-offs, the registry's walks and timer, the processing step (its hop
    // waits for its second channel and voices), then the voice jobs, which may still be
    // letting go of the document after that wait. Stopping again costs nothing.
    shutDownPreview();
    playing = 0;

    if (joined)
    {
        if (auto* task = PitchTrackTask::getInstance())
            task->unregisterDocument (*this);

        if (auto* manager = MainComponentManager::getInstance())
            manager->unregisterDocument (*this);

        if (auto* pool = GlobalThreadPool::getInstance())
            pool->getProcessingScheduler().removeClient (*this);
    }

    poolJobs.waitForAll();

    if (trackRegistry != nullptr)
        trackRegistry->removeDocument (this);
}

RenderTrackSlot* DocumentCore::getFirstClip() const
{
    const auto found = renderSlots.find (0);
    return found != renderSlots.end() ? found->second.get() : nullptr;
}

void DocumentCore::notifyHostOfChange (int clipId, bool refreshPanels, bool notifySource)
{
    changed = true;

    if (hostTrack != nullptr)
    {
        // A clip that stands for a host modification changes its content alone; anything
        // else changes every clip of the track, and -2 every modification the host holds.
        const auto modification = clipAraObjects.find (clipId);
        if (modification != clipAraObjects.end() && modification->second != nullptr)
        {
            hostTrack->queueModificationContentChanged (modification->second, HostTrackLink::signalAndNotesChanged, true);
            if (notifySource)
                hostTrack->queueSourceContentChanged (modification->second, HostTrackLink::everythingChanged);
        }
        else
        {
            hostTrack->notifyAllContentChanged (notifySource, clipId == -2);
        }

        if (refreshPanels)
            hostTrack->refreshAllTrackPanels();
        return;
    }

    // The host marks its project as needing a save only when it hears of the change.
    if (pluginBase != nullptr)
        pluginBase->notifyHostOfStateChange();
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
