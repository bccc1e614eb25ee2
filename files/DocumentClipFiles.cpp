// The document's clips that come from files: audio files opened by the user, and notes
// stored in a host archive. They need the file readers, which sit above the document core.
#include "engine/document/DocumentCore.h"

#include "engine/analysis/PitchTrackTask.h"
#include "files/AudioFileFormats.h"
#include "files/StoredPath.h"
#include "files/TrackNotesStream.h"

#include <algorithm>

namespace kaloret
{

//==============================================================================
bool DocumentCore::openAudioFile (const juce::File& file, bool asTransferClip)
{
    if (formatManager.getNumKnownFormats() == 0)
        registerAudioFileFormats (formatManager);

    auto reader = kaloret::openAudioFile (formatManager, file);
    // A reader without a single sample has nothing to analyse or play.
    if (reader == nullptr || reader->lengthInSamples <= 0)
    {
        infoWindows->showInfoWindow ("Error", "Could not read audio file...", 0);
        return false;
    }

    ClipAnalysis request;
    request.reader = reader.get();
    request.ownsReader = false; // the document keeps the reader for the clip's slot
    request.clipKey = file.getFullPathName();
    request.document = this;
    request.isAddedFile = asTransferClip;
    if (asTransferClip)
        request.addedFilePath = request.clipKey;
    clipReaders.push_back (std::move (reader));

    pendingClips.push_back ({ nullptr, file.getFileName(), request.clipKey });

    if (auto* task = PitchTrackTask::getInstance())
    {
        task->requestAnalysis (request, false);
        task->startPendingJobs();
    }

    return true;
}

void DocumentCore::relinkClipFiles (std::vector<ClipFile>& files, const std::set<int>& skip)
{
    if (formatManager.getNumKnownFormats() == 0)
        registerAudioFileFormats (formatManager);

    for (auto entry = files.begin(); entry != files.end();)
    {
        const auto parked = parkedSlots.find (entry->placementId);
        if (skip.count (entry->placementId) != 0 || parked == parkedSlots.end() || parked->second == nullptr)
        {
            ++entry;
            continue;
        }

        // A file that no reader opens, or one without a sample, keeps its slot parked: a slot
        // without a reader plays nothing. A foreign stored path names no file here.
        std::unique_ptr<juce::AudioFormatReader> reader;
        if (entry->path.isNotEmpty() && ! isStoredPathMissing (entry->path))
            reader = kaloret::openAudioFile (formatManager, juce::File (entry->path));
        if (reader == nullptr || reader->lengthInSamples <= 0)
        {
            ++entry;
            continue;
        }

        {
            // Parked slots are not rendered, but the playback format reaches them, and the
            // audio thread reads the placements.
            const juce::ScopedLock rendering (renderLock);
            const juce::ScopedLock clips (clipLock);
            const juce::ScopedLock slots (slotLock);
            auto& slot = *parked->second;
            const juce::ScopedLock locked (slot.lock);

            slot.reader.setReader (reader.get(), true);
            slot.secondReader.setReader (reader.get(), false);
            slot.sourcePath = entry->path;
            clipReaders.push_back (std::move (reader));
            editModel.restorePlacement (entry->placementId);
        }

        entry = files.erase (entry);
    }

    syncParkedSlots();
}

void DocumentCore::restoreClipsFromArchive (const void* hostObject, const juce::String& name, juce::InputStream& stream,
                                            int version)
{
    pendingClips.erase (std::remove_if (pendingClips.begin(), pendingClips.end(),
                                        [hostObject] (const PendingClip& entry) { return entry.hostObject == hostObject; }),
                        pendingClips.end());

    auto model = readTrackNotesFromStream (&editModel, stream, version);
    if (model == nullptr)
    {
        infoWindows->showInfoWindow ("Damaged Data...", "The stored notes of " + name + " could not be read.", 0);
        return;
    }

    int id;
    {
        // Neither the processing step (slotLock) nor a FIFO reader may see a half-replaced model.
        const juce::ScopedLock clips (clipLock);
        const juce::ScopedLock slots (slotLock);
        for (auto& [placementId, slot] : renderSlots)
            slot->lock.enter();

        const auto known = araObjectClipIds.find (hostObject);
        id = known != araObjectClipIds.end() ? known->second : -1;

        if (id >= 0)
        {
            if (trackRegistry != nullptr)
                trackRegistry->removeSnapshot (editModel.findNoteModel (id));
            editModel.noteModels.erase (id);
        }
        else
        {
            id = editModel.getNextClipId();
        }

        model->clipId = id;
        editModel.noteModels[id] = std::move (model);
        editModel.updateMaxAmplitude();

        for (auto& [placementId, slot] : renderSlots)
            slot->lock.exit();
    }

    if (hostObject != nullptr)
    {
        if (trackRegistry != nullptr)
            trackRegistry->add (hostObject, this, hostTrackObject, editModel.findNoteModel (id), hostTrack);
        registerHostObject (hostObject, id, name);
    }

    // The side bar proposes the key of the restored notes; a document's only clip also sets it.
    updateDetectedScales (araObjectClipIds.size() == 1);
}

} // namespace kaloret
