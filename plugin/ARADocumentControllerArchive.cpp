/*
 * Saves and restores the plug-in's state through one ARAArchivePayload, which carries clips,
 * analyses, track states and the kept states of removed tracks. Storing gathers these from the
 * tracks, the shared registry, PitchTrackTask and MainComponentManager, then writes them in one
 * go. Restoring reads the whole payload before touching anything, then hands each piece to its
 * owner, or parks it under a track's order index when that track does not exist yet. Analysis
 * results go in before pending sources are started, so that a restored source is not analysed
 * again needlessly.
 */
#include "plugin/ARADocumentController.h"

#include "engine/analysis/PitchTrackTask.h"
#include "engine/document/MainComponentManager.h"
#include "engine/document/TrackChooserRegistry.h"
#include "engine/document/TrackDataRegistry.h"
#include "files/TrackNotesStream.h"
#include "platform/ara/HostArchiveReader.h"
#include "platform/ara/HostArchiveWriter.h"
#include "plugin/ARAArchivePayload.h"
#include "plugin/ARAInputStream.h"
#include "plugin/ARAOutputStream.h"
#include "plugin/ARATrack.h"

namespace kaloret
{

//==============================================================================
bool ARADocumentController::doStoreObjectsToArchive (ara::HostArchiveWriter& writer, const ara::StoreObjectsFilter& filter)
{
    writer.notifyDocumentArchivingProgress (0.0f);

    // Everything is collected here first and written at the end; a failed part clears the written
    // flag but does not stop the rest from being saved.
    ARAArchivePayload payload;
    bool written = true;
    auto* registry = getSharedTrackDataRegistry();

    for (auto* modification : filter.getAudioModificationsToStore())
    {
        const juce::String id (modification->getPersistentId());
        bool known = false, lastWrote = false;

        for (auto& [sequence, track] : tracks)
        {
            // Several tracks may know the same modification, and each adds an entry of its own,
            // told apart by order index.
            if (! track->knowsModification (modification))
                continue;

            known = true;
            juce::MemoryOutputStream block;
            lastWrote = track->writeModificationClip (modification, block);
            if (lastWrote)
                payload.clips.push_back ({ id, track->getOrderIndex(), block.getMemoryBlock() });
        }

        // A modification whose track is gone (kept for the host's undo) or that waits for a
        // copied clip still has notes to keep.
        if ((! known || ! lastWrote) && registry != nullptr)
            for (const auto* entry : registry->keptEntriesFor (modification))
            {
                // A kept entry goes in under its generation, in the field where a live track's
                // clip has its order index.
                juce::MemoryOutputStream block;
                if (writeTrackNotesToStream (*entry->snapshot, block))
                    payload.clips.push_back ({ id, entry->generation, block.getMemoryBlock() });
                else
                    written = false;
            }
    }

    if (auto* task = PitchTrackTask::getInstance())
        for (auto* source : filter.getAudioSourcesToStore())
        {
            const juce::String key (source->getPersistentId());
            // Sources without a result are left out of the archive.
            if (task->containsKey (key))
                payload.analyses.push_back ({ key, task->getResult (key) });
        }

    if (filter.shouldStoreDocumentData())
        for (auto& [sequence, track] : tracks)
        {
            juce::MemoryOutputStream block;
            // writeState stands on the left of the && so that it runs even after an earlier
            // failure.
            written = track->document.writeState (block) && written;
            // The chooser settings follow the document state in the same block, so whoever reads
            // the block has to take them in that order.
            writeTrackChooserSettings (this, track->document, block);
            payload.tracks.push_back ({ track->getOrderIndex(), block.getMemoryBlock() });
        }

    // The kept states are stored whatever the filter says about document data, though restoring
    // uses them only when the filter asks for such data.
    if (auto* manager = MainComponentManager::getInstance())
        payload.keptStates = manager->removedTrackStates;

    ARAOutputStream target (writer);
    // As above, the write comes first in the expression, so a partly failed payload still reaches
    // the host while the method returns false.
    written = payload.write (target) && written;
    target.flush();

    writer.notifyDocumentArchivingProgress (1.0f);
    return written;
}

//==============================================================================
bool ARADocumentController::doRestoreObjectsFromArchive (ara::HostArchiveReader& reader, const ara::RestoreObjectsFilter& filter)
{
    // An empty archive counts as success and leaves the present state alone.
    if (reader.getArchiveSize() == 0)
        return true;

    reader.notifyDocumentUnarchivingProgress (0.0f);

    ARAArchivePayload payload;
    {
        ARAInputStream source (reader);
        const auto result = payload.read (source);

        if (result != ARAArchivePayload::ReadResult::restored)
        {
            // The message shows when the track's editor is next on screen.
            const bool damaged = result == ARAArchivePayload::ReadResult::damaged;
            for (auto& [sequence, track] : tracks)
                (damaged ? track->document.pendingDamagedMessage : track->document.pendingNewerVersionMessage) = true;

            reader.notifyDocumentUnarchivingProgress (1.0f);
            // Only damage is reported to the host as a failure; for the other unread result the
            // call succeeds, with nothing restored and the message pending.
            return ! damaged;
        }
    }

    auto* registry = getSharedTrackDataRegistry();
    if (registry != nullptr)
        registry->archiveVersion = payload.version;

    for (auto& entry : payload.clips)
    {
        // The filter maps the archived id to a modification of the present document; without a
        // match the clip is skipped.
        auto* modification = filter.getAudioModificationToRestoreStateWithId (entry.persistentId.toStdString());
        if (modification == nullptr)
            continue;

        ARATrack* owner = nullptr;
        // Both tests must pass: the order index has to match and the track has to accept the clip.
        // The first such track gets it.
        for (auto& [sequence, track] : tracks)
            if (track->getOrderIndex() == entry.orderIndex && track->takesArchivedClip (*modification))
            {
                owner = track.get();
                break;
            }

        if (owner != nullptr)
        {
            // The stream reads the block in place without copying it, so entry.block must stay
            // untouched until the clip is restored.
            juce::MemoryInputStream block (entry.block, false);
            owner->restoreModificationClip (modification, block, payload.version);
        }
        else if (registry != nullptr)
        {
            // Parked for the track of that index, replacing what an earlier restore parked.
            auto& archived = registry->archived;
            // Parked entries are keyed by modification and order index together. Restoring index 2
            // twice for one modification leaves one entry, while its entry for index 3 stays.
            archived.erase (std::remove_if (archived.begin(), archived.end(), [&] (const TrackDataRegistry::ArchivedEntry& e)
                                            { return e.modification == modification && e.orderIndex == entry.orderIndex; }),
                            archived.end());
            // The block is moved out, which is possible because nothing reads this entry's block
            // afterwards.
            archived.push_back ({ modification, entry.orderIndex, std::move (entry.block) });
        }
    }

    if (auto* task = PitchTrackTask::getInstance())
        for (auto& entry : payload.analyses)
        {
            auto* source = filter.getAudioSourceToRestoreStateWithId (entry.persistentId.toStdString());
            if (source == nullptr)
                continue;

            // The result is stored under the key of the source that takes it.
            auto& analysis = entry.analysis;
            analysis.clipKey = juce::String (source->getPersistentId());

            if (analysis.needsAdditionalAnalysis())
            {
                // An older archive's result serves until its additional analysis fills in
                // what it lacks; a complete result held already stays.
                task->addAdditionalKey (analysis.clipKey);
                if (! task->isStoredResultComplete (analysis.clipKey))
                    task->storeRestoredResult (analysis);
            }
            else
            {
                // A complete result makes a run for this key needless, so that run is cancelled
                // before the result is stored.
                task->cancelKeyAnalysis (analysis.clipKey, this);
                task->storeRestoredResult (analysis);
            }
        }

    auto* manager = MainComponentManager::getInstance();
    if (filter.shouldRestoreDocumentData() && manager != nullptr)
    {
        for (auto& entry : payload.tracks)
        {
            // The state waits under its index; the track of that index, when it exists,
            // takes it at once, otherwise the track the host adds later does.
            manager->pendingTrackStates[entry.orderIndex] = std::move (entry.block);

            for (auto& [sequence, track] : tracks)
                if (track->getOrderIndex() == entry.orderIndex)
                {
                    // At most one track takes the state, and it is fetched by index from the map
                    // filled just above, so the assignment has to come first.
                    manager->restoreStoredState (entry.orderIndex, track->document);
                    break;
                }
        }

        // States merge by index: if the archive holds index 4 and the manager holds 2 and 4, then
        // 4 is replaced and 2 stays.
        for (auto& [orderIndex, state] : payload.keptStates)
            manager->removedTrackStates[orderIndex] = std::move (state);
    }

    reader.notifyDocumentUnarchivingProgress (1.0f);
    // This has to follow the storing of results: queueClipAnalysis drops a source whose result is
    // complete and asks for an additional analysis where it is not.
    startPendingSourceAnalysis();

    if (! isAaxHost())
        for (auto& [sequence, track] : tracks)
        {
            track->registerNewModifications();
            track->syncRegionsFromHost();
        }

    return true;
}

} // namespace kaloret
