/*
 * Turns finished analyses into note models, placements and render slots, and takes them away
 * again. Clips wait in pendingClips until PitchTrackTask holds a result for their key; a plain
 * document then places them at once, while a host-track document waits for region records in
 * pendingAraClips. The maps between host objects, clip ids and placement ids tie the two stages
 * together. Where several document locks are needed, the order is renderLock, clipLock, slotLock,
 * then a slot's own lock. refreshAfterAnalysis runs the stages in the order they depend on each
 * other.
 */
#include "engine/document/DocumentCore.h"

#include "engine/threads/GlobalThreadPool.h"
#include "engine/analysis/PitchTrackTask.h"
#include "engine/threads/ProcessingScheduler.h"
#include "model/ProcessingRegions.h"
#include "model/TimeRanges.h"

#include <algorithm>

namespace kaloret
{

//==============================================================================
void DocumentCore::setProgressDisplay (AnalysisProgressDisplay& display)
{
    // The display is kept by address, so it must outlive the document's use of it.
    progressDisplay = &display;

    // Before joining, the display is handed over when the document joins; after leaving,
    // the queue must not take the document back.
    if (registrations == Registrations::joined)
        if (auto* task = PitchTrackTask::getInstance())
            task->registerDocument (*this, display);
}

//==============================================================================
float DocumentCore::getProjectLength() const
{
    // Host-track placements are measured by hostEnd, plain ones by end. Without placements the
    // length is 0.
    double latest = 0.0;
    for (const auto& [id, placement] : editModel.placements)
        if (placement != nullptr)
            latest = std::max (latest, hostTrackDocument ? placement->hostEnd : placement->end);

    return (float) latest;
}

void DocumentCore::setWorkingProcessingRegions (const std::vector<std::pair<float, float>>& regions)
{
    processingRegionsWorking = regions;
}

std::vector<std::pair<float, float>> DocumentCore::getWorkingProcessingRegions() const
{
    return processingRegionsWorking;
}

void DocumentCore::mergeProcessingRegions()
{
    // The namespace qualifier selects the free function; the bare name would find this member and
    // recurse.
    kaloret::mergeProcessingRegions (*this);
}

std::vector<float> DocumentCore::getProcessingRegionsFlat() const
{
    return TimeRanges::flatten (processingRegions);
}

//==============================================================================
void DocumentCore::registerHostObject (const void* object, int id, const juce::String& name)
{
    // emplace leaves an existing entry alone, so an object or id registered a second time keeps
    // its first partner and name. A caller that wants to replace one has to erase the old entries
    // first, as removeAraModification does.
    araObjectClipIds.emplace (object, id);
    clipAraObjects.emplace (id, object);
    araObjectNames.emplace (object, name);
}

int DocumentCore::addAnalysedClip (const ClipAnalysis& analysis, const void* hostObject, const juce::String& name,
                                   const juce::String& key, bool update)
{
    // A negative padding means that the analysis has none to offer, and the document's present
    // value stays.
    if (analysis.tailPadding >= 0)
        tailPadding = analysis.tailPadding;

    const int id = editModel.getNextClipId();

    {
        // The processing step looks note models up under slotLock. Pitches are named from
        // the model's reference, so a clip read after a change of it matches the others.
        const juce::ScopedLock clips (clipLock);
        const juce::ScopedLock slots (slotLock);
        editModel.noteModels[id] = std::make_unique<NoteModel> (&editModel, id, analysis, editModel.referenceFrequency);
        editModel.updateMaxAmplitude();
    }

    // This comes after the model is stored, because the registry is handed a pointer to it. The
    // same pointer is why removals go through the registry before the model is destroyed.
    if (hostObject != nullptr && trackRegistry != nullptr)
        trackRegistry->add (hostObject, this, hostTrackObject, editModel.findNoteModel (id), hostTrack);

    registerHostObject (hostObject, id, name);

    if (clipKeyIds.count (analysis.clipKey) == 0)
        clipKeyIds[key] = id;

    // A host's clip may arrive from a result already stored, with no analysis to finish.
    if (update)
        updateDetectedScales (true);

    return id;
}

int DocumentCore::placeAnalysedClip (int clipId, const ClipAnalysis& analysis, const juce::String& sourcePath)
{
    // Without a reader, or with a sample rate of zero, the clip gets length 0 instead of a
    // division by zero. A reader with 441000 samples at 44100 Hz gives 10 seconds.
    auto* reader = analysis.reader;
    const double length = reader != nullptr && reader->sampleRate > 0.0
                            ? (double) reader->lengthInSamples / reader->sampleRate
                            : 0.0;
    int placementId;

    {
        // The audio thread walks the slot map under renderLock.
        const juce::ScopedLock rendering (renderLock);
        const juce::ScopedLock clips (clipLock);
        const juce::ScopedLock slots (slotLock);

        placementId = editModel.getNextPlacementId();
        // Placement and source both run from 0 to the full length at stretch 1. Placement ids
        // start from 0 and names from 1, so placement 0 is called "Clip 1".
        editModel.placements[placementId] = std::make_unique<ClipPlacement> (
            &editModel, clipId, 0.0, length, 0.0, length, 1.0, "Clip " + juce::String (placementId + 1));

        // The slot is filled in completely before it moves into the map, and the map, the
        // placements and the engines change within one hold of the locks. Neither the audio thread
        // nor the processing step can meet a placement whose slot is missing.
        auto slot = std::make_unique<RenderTrackSlot> (analysis.frameSize, analysis.hopSize, analysis.analysisRate, reader, true);
        slot->noteModelId = clipId;
        slot->sourcePath = sourcePath;
        slot->isAddedFile = analysis.isAddedFile;
        slot->tailPad = tailPadding;
        slot->resampler.setRatio ((float) (slot->sampleRate / sampleRate));
        renderSlots[placementId] = std::move (slot);
        updateClipEngine (placementId);

        editModel.rebuildClipOverlaps();
        editModel.refreshPlacements (true);
        rebuildRenderEngines();
    }

    ensureFifoCapacity();
    return placementId;
}

void DocumentCore::rebuildTracksFromAra()
{
    auto* task = PitchTrackTask::getInstance();

    if (hasAraTrack())
    {
        rebuildHostTrackClips (task);
        return;
    }

    if (task == nullptr)
        return;

    // Walking backwards keeps the remaining indices valid when an entry is erased. It also means
    // that the clip queued last is added first and gets its id before the others.
    for (auto i = (int) pendingClips.size() - 1; i >= 0; --i)
    {
        const auto entry = pendingClips[(size_t) i];
        // An entry whose analysis has not finished stays queued and is tried again on the next
        // call.
        if (! task->containsKey (entry.clipKey))
            continue;

        const auto result = task->getResult (entry.clipKey);
        const auto id = addAnalysedClip (result, entry.hostObject, entry.loaderText, entry.clipKey, true);

        // A plain document plays the clip from the start of its time line.
        placeAnalysedClip (id, result, entry.clipKey);
        pendingClips.erase (pendingClips.begin() + i);
    }
}

void DocumentCore::rebuildHostTrackClips (PitchTrackTask* task)
{
    const int orderIndex = hostTrack->getGeneration();

    // A host track places its clips where the host's regions say, once their records apply.
    for (auto i = (int) pendingClips.size() - 1; i >= 0; --i)
    {
        // A copy, not a reference: the restore below can remove this very entry from the list
        // while its object and text are still needed.
        const auto entry = pendingClips[(size_t) i];

        // A clip stored in the host's archive before its track existed is read from there.
        const int archived = trackRegistry != nullptr ? trackRegistry->findArchivedEntry (entry.hostObject, orderIndex) : -1;
        if (archived >= 0)
        {
            // The data is moved out before its entry is erased, so the stream below has something
            // to read. Erasing first also means that an archived clip is restored once.
            const auto block = std::move (trackRegistry->archived[(size_t) archived].block);
            trackRegistry->archived.erase (trackRegistry->archived.begin() + archived);

            juce::MemoryInputStream stream (block, false);
            restoreClipsFromArchive (entry.hostObject, entry.loaderText, stream, trackRegistry->archiveVersion);
            hostTrack->markModificationPlaced (entry.hostObject);

            // The restore lets the modification's pending entries go.
            i = std::min (i, (int) pendingClips.size());
            // The index is pulled back to the list's new size and the loop then steps down to its
            // last entry. With i at 4 and two entries left, i becomes 2 and the next pass looks at
            // entry 1.
            continue;
        }

        // The missing task is tested this late because archived clips can be restored without it.
        if (task == nullptr || ! task->containsKey (entry.clipKey))
            continue;

        // A modification that already has a clip gets no second one; its entry is still dropped
        // and it is still marked as placed.
        if (araObjectClipIds.count (entry.hostObject) == 0)
            addAnalysedClip (task->getResult (entry.clipKey), entry.hostObject, entry.loaderText, entry.clipKey, true);

        pendingClips.erase (pendingClips.begin() + i);
        hostTrack->markModificationPlaced (entry.hostObject);
    }
}

int DocumentCore::addHostClip (const void* sourceObject, const void* trackObject, const void* newObject,
                               const juce::String& name)
{
    if (trackRegistry == nullptr)
        return -1;

    // The notes are looked for under the source object first and, failing that, under the track
    // object if one was given. If neither has a snapshot, the method returns -1 and the document
    // is unchanged.
    const auto* snapshot = trackRegistry->findSnapshot (sourceObject, isAaxHost());
    if (snapshot == nullptr && trackObject != nullptr)
        snapshot = trackRegistry->findSnapshotOfTrack (trackObject);

    if (snapshot == nullptr)
        return -1;

    int id;
    {
        const juce::ScopedLock clips (clipLock);
        const juce::ScopedLock slots (slotLock);
        id = editModel.addClipCopy (*snapshot);
    }

    // Without a new host object the copy exists in the edit model but is entered neither in the
    // registry nor in the host object maps.
    if (newObject != nullptr)
    {
        trackRegistry->add (newObject, this, hostTrackObject, editModel.findNoteModel (id), hostTrack);
        registerHostObject (newObject, id, name);
    }

    // A copied clip proposes its key; the first clip of the document also takes it.
    updateDetectedScales (araObjectClipIds.size() == 1);
    triggerAsyncUpdate();
    notifyHostOfChange (id, true, false);
    return id;
}

void DocumentCore::removeAllClips()
{
    // The preview reads note models without the document's locks, so it is reset before they are
    // destroyed; holding the locks below would not protect it.
    resetPreviewState (false, true);

    // The registry points at the models, which go below. A host track's host objects may come
    // back, so they keep copies of their notes.
    if (trackRegistry != nullptr)
    {
        if (hostTrackDocument)
            trackRegistry->keepDocument (this, hostTrack != nullptr ? hostTrack->getGeneration() : -1);
        else
            trackRegistry->removeDocument (this);
    }

    {
        // The audio thread reads the slots' FIFOs under renderLock; a slot goes only when no
        // pull can be reading it.
        const juce::ScopedLock rendering (renderLock);
        const juce::ScopedLock clips (clipLock);
        const juce::ScopedLock slots (slotLock);

        // Placements are removed through the slots that play them before the slot maps are
        // emptied. deleteAllPlacements then takes those that had no render slot, such as the ones
        // of parked slots.
        for (auto& [placementId, slot] : renderSlots)
            editModel.removeClip (placementId);
        renderSlots.clear();
        parkedSlots.clear();
        editModel.deleteAllPlacements();
        rebuildRenderEngines();

        // The ids are gathered first, so that removing models cannot disturb the walk over the map
        // that holds them.
        std::vector<int> ids;
        for (const auto& entry : editModel.noteModels)
            ids.push_back (entry.first);
        for (const auto id : ids)
            editModel.removeClipModel (id);

        // A host block looks its regions' placements up under renderLock.
        hostPlacementIds.clear();
    }

    // These maps have to go together with the models: ids are given out again, and a leftover
    // entry would tie an old host object or key to a new clip.
    araObjectClipIds.clear();
    clipAraObjects.clear();
    clipKeyIds.clear();
    araObjectNames.clear();

    // Clip ids are given out again from the lowest free one.
    clipAnalyses.clear();
}

void DocumentCore::addClipAnalyses()
{
    auto* task = PitchTrackTask::getInstance();
    if (task == nullptr || hasAraTrack())
        return;

    // Parked slots are searched as well, since their clips still have notes that a reload may have
    // to rebuild.
    for (const auto* slots : { &renderSlots, &parkedSlots })
    {
        for (const auto& [placementId, slot] : *slots)
        {
            const int clipId = slot->noteModelId;
            // Several placements may play one clip; the first slot found stores its analysis and
            // the others are skipped. A clip whose result is not there yet is picked up by a later
            // call.
            if (clipAnalyses.count (clipId) != 0 || editModel.findNoteModel (clipId) == nullptr
                || ! task->containsKey (slot->sourcePath))
                continue;

            // The slot owns the clip's audio; the kept copy only rebuilds notes.
            auto analysis = task->getResult (slot->sourcePath);
            // Owner and document are cleared along with the reader, so the kept copy can neither
            // delete the audio nor point back at this document.
            analysis.reader = nullptr;
            analysis.ownsReader = false;
            analysis.document = nullptr;
            clipAnalyses.emplace (clipId, std::move (analysis));
        }
    }
}

void DocumentCore::reloadClips()
{
    // Nothing is reset or rebuilt without stored analyses, which addClipAnalyses does not collect
    // for a host-track document.
    if (clipAnalyses.empty())
        return;

    // The preview reads the note models without the document's locks.
    resetPreviewState (false, true);

    const juce::ScopedLock clips (clipLock);
    const juce::ScopedLock slots (slotLock);

    for (const auto& entry : clipAnalyses)
    {
        const int clipId = entry.first;
        const auto& analysis = entry.second;

        // An id given out again after its clip went belongs to another take.
        const bool sameTake = std::any_of (renderSlots.begin(), renderSlots.end(), [&] (const auto& slot)
                                           { return slot.second->noteModelId == clipId
                                                    && slot.second->sourcePath == analysis.clipKey; });
        auto model = editModel.noteModels.find (clipId);
        if (! sameTake || model == editModel.noteModels.end() || model->second == nullptr)
            continue;

        // The assignment destroys the old model, so pointers to it are invalid from here on. The
        // records made for the old notes are dropped and the clip's placements refreshed before
        // the locks are released. The model is built with the current reference frequency, not the
        // one in use when the clip was first read.
        model->second = std::make_unique<NoteModel> (&editModel, clipId, analysis, editModel.referenceFrequency);
        editModel.removeClipRecords (clipId);
        editModel.refreshPlacementsOfClip (clipId);
    }

    // Done once after the loop, since the maximum amplitude and the engines depend on the whole
    // set of models.
    editModel.updateMaxAmplitude();
    resetRenderEngines();
    rebuildRenderEngines();
}

void DocumentCore::addPendingClips (std::vector<const void*>& objects, std::vector<juce::String>& texts,
                                    std::vector<juce::String>& keys)
{
    // The shortest list sets the count: three objects, three texts and two keys give two entries.
    // The lists are emptied afterwards, so the surplus goes too and the caller can reuse them.
    const auto count = std::min ({ objects.size(), texts.size(), keys.size() });
    for (size_t i = 0; i < count; ++i)
        pendingClips.push_back ({ objects[i], texts[i], keys[i] });

    objects.clear();
    texts.clear();
    keys.clear();
}

//==============================================================================
namespace
{
    bool isModelComplete (const NoteModel& model)
    {
        // Completeness is judged from the state version and the sizes of three lists; their
        // contents are not looked at.
        return isCompleteAnalysis (model.stateVersion, model.sibilantHarmonics.size(), model.fundamentalBins.size(),
                                   model.boundaryStrengthAlt.size());
    }
}

void DocumentCore::queueAdditionalAnalyses()
{
    if (hasAraTrack())
        return;

    auto* task = PitchTrackTask::getInstance();
    bool queued = false;

    for (auto& [placementId, slot] : renderSlots)
    {
        auto* model = editModel.findNoteModel (slot->noteModelId);
        if (model == nullptr || model->analysisChecked)
            continue;

        // The mark is set before the test, so a model is examined once here, however often this
        // runs and however many placements play its clip. That also prevents a second request for
        // the same clip.
        model->analysisChecked = true;
        if (isModelComplete (*model))
            continue;

        // Set even when no request can be made below, so a result that turns up under this key by
        // another route is still merged.
        model->reanalysisPending = true;

        if (slot->getSourceReader() != nullptr && task != nullptr)
        {
            ClipAnalysis request;
            request.reader = slot->getSourceReader();
            // The slot goes on playing from this reader, so the request may read it but must not
            // delete it.
            request.ownsReader = false;
            request.clipKey = slot->sourcePath;
            request.document = this;
            request.isAddedFile = slot->isAddedFile;
            if (slot->isAddedFile)
                request.addedFilePath = slot->sourcePath;

            task->requestAnalysis (request, true);
            queued = true;
        }
    }

    // The jobs are started once, after the loop has queued all the requests.
    if (queued && task != nullptr)
        task->startPendingJobs();
}

void DocumentCore::applyAdditionalAnalyses()
{
    auto* task = PitchTrackTask::getInstance();
    if (task == nullptr)
        return;

    if (hasAraTrack())
    {
        for (auto& [clipId, model] : editModel.noteModels)
        {
            if (model == nullptr)
                continue;

            // queueAdditionalAnalyses leaves host-track documents out, so their models get the
            // one-time completeness check here.
            if (! model->analysisChecked)
            {
                model->analysisChecked = true;
                if (! isModelComplete (*model))
                    model->reanalysisPending = true;
            }

            if (! model->reanalysisPending)
                continue;

            // The result is filed under the persistent id of the host object's source. A clip
            // without a host object gives an empty key and is skipped.
            const auto object = clipAraObjects.find (clipId);
            const auto key = object != clipAraObjects.end() ? hostTrack->getSourcePersistentId (object->second) : juce::String();
            if (key.isNotEmpty() && task->containsKey (key))
                mergeAnalysisResult (clipId, *model, task->getResult (key));
        }
        return;
    }

    for (auto& [placementId, slot] : renderSlots)
    {
        auto* model = editModel.findNoteModel (slot->noteModelId);
        // Two placements of one clip reach the same model twice; the second merge finds equal
        // lists and changes nothing.
        if (model != nullptr && model->reanalysisPending && task->containsKey (slot->sourcePath))
            mergeAnalysisResult (slot->noteModelId, *model, task->getResult (slot->sourcePath));
    }
}

void DocumentCore::mergeAnalysisResult (int clipId, NoteModel& model, const ClipAnalysis& analysis)
{
    bool firstChanged = false;
    {
        // The hop render reads the sibilant harmonics under slotLock.
        const juce::ScopedLock clips (clipLock);
        const juce::ScopedLock slots (slotLock);

        // Merging does not clear reanalysisPending, so the same result can arrive here repeatedly.
        // Comparing before assigning keeps a repeat from marking the document as changed and
        // telling the host again.
        if (model.sibilantHarmonics != analysis.sibilantHarmonics)
        {
            model.sibilantHarmonics = analysis.sibilantHarmonics;
            firstChanged = true;
        }

        if (model.boundaryStrengthAlt != analysis.boundaryStrengthAlt)
            model.boundaryStrengthAlt = analysis.boundaryStrengthAlt;
    }

    // The host is told after both locks are released, so its reaction cannot run into them. A
    // change in boundaryStrengthAlt alone is taken over silently.
    if (firstChanged)
    {
        changed = true;
        notifyHostOfChange (clipId, true, true);
    }
}

//==============================================================================
void DocumentCore::queueAraClip (const void* region, const void* modification, double playStart, double playEnd,
                                 double sourceStart, double sourceEnd, double stretch, bool fadeAtHead, bool fadeAtTail,
                                 juce::AudioFormatReader* reader, bool ownsReader, bool extraFlag,
                                 const juce::String& extraText, int clipId, const juce::String& name)
{
    AraClipRecord record;
    record.region = region;
    record.modification = modification;
    record.playStart = playStart;
    record.playEnd = playEnd;
    record.sourceStart = sourceStart;
    record.sourceEnd = sourceEnd;
    record.stretch = stretch;
    record.fadeAtHead = fadeAtHead;
    record.fadeAtTail = fadeAtTail;
    record.reader = reader;
    // Both members then hold the same address: the owner decides when the reader is deleted, while
    // the plain pointer still serves after ownership moves on. The caller must not delete the
    // reader once it has passed ownership.
    if (ownsReader)
        record.ownedReader.reset (reader);
    record.clipId = clipId;
    record.name = name;
    record.extraFlag = extraFlag;
    record.extraText = extraText;
    pendingAraClips.push_back (std::move (record));
}

void DocumentCore::updateAraClipRecord (const void* region, double playStart, double playEnd, double sourceStart,
                                        double sourceEnd, double stretch, bool fadeAtHead, bool fadeAtTail,
                                        const juce::String& name)
{
    // Finds the first waiting record of the region. Its modification, clip id, reader and source
    // path keep their queued values; timing, fades and name are replaced. A region without a
    // record is ignored.
    const auto found = std::find_if (pendingAraClips.begin(), pendingAraClips.end(),
                                     [region] (const AraClipRecord& record) { return record.region == region; });
    if (found == pendingAraClips.end())
        return;

    found->playStart = playStart;
    found->playEnd = playEnd;
    found->sourceStart = sourceStart;
    found->sourceEnd = sourceEnd;
    found->stretch = stretch;
    found->fadeAtHead = fadeAtHead;
    found->fadeAtTail = fadeAtTail;
    found->name = name;
}

std::set<const void*>& DocumentCore::applyAraRegionUpdates (std::set<const void*>& placed, bool keepView)
{
    placed.clear();
    // Taken before the loop, which sets firstPlacementMade itself; afterwards an earlier placement
    // could not be told from one made in this call.
    const bool placedBefore = firstPlacementMade;
    std::optional<double> firstStart;
    bool anyPlaced = false;

    {
        // The audio thread walks the slot map and the region map under renderLock, the
        // processing thread the placements and slots under clipLock and slotLock.
        const juce::ScopedLock rendering (renderLock);
        const juce::ScopedLock clips (clipLock);
        const juce::ScopedLock slots (slotLock);

        // Last record first: the first placement of the document is the last one queued.
        for (auto i = (int) pendingAraClips.size() - 1; i >= 0; --i)
        {
            auto& record = pendingAraClips[(size_t) i];

            // The id found through the modification takes precedence over the queued one, because
            // the record may have been queued before its clip existed. The queued id serves
            // records without a modification or with one not registered yet.
            int clipId = record.clipId;
            if (record.modification != nullptr)
                if (const auto mapped = araObjectClipIds.find (record.modification); mapped != araObjectClipIds.end())
                    clipId = mapped->second;

            const auto* model = editModel.findNoteModel (clipId);
            // The record stays queued until its note model exists, and a later call tries it
            // again.
            if (model == nullptr)
                continue;

            auto name = record.name;
            const int placementId = editModel.addTransferredClip (clipId, record.playStart, record.playEnd,
                                                                  record.sourceStart, record.sourceEnd,
                                                                  record.stretch, name, record.extraFlag);
            if (record.region != nullptr)
            {
                hostPlacementIds[record.region] = placementId;
                placed.insert (record.region);
            }

            // The document keeps an owned reader for as long as a slot may read it.
            auto* reader = record.reader;
            // Moving the owner leaves the reader at the same address, so the pointer taken above
            // stays valid. Without the move, erasing the record would delete audio that the new
            // slot reads.
            if (record.ownedReader != nullptr)
                clipReaders.push_back (std::move (record.ownedReader));

            auto slot = std::make_unique<RenderTrackSlot> (model->frameSize, model->hopSize, model->sampleRate, reader, true);
            slot->noteModelId = clipId;
            slot->fadeInAtStart = record.fadeAtHead;
            slot->fadeOutAtEnd = record.fadeAtTail;
            slot->sourcePath = record.extraText;
            slot->isAddedFile = record.extraFlag;
            slot->resampler.setRatio ((float) (slot->sampleRate / sampleRate));
            renderSlots[placementId] = std::move (slot);
            updateClipEngine (placementId);

            // If regions starting at 4.0 and then 10.0 seconds are queued and both can be placed,
            // the second is handled first and firstStart becomes 10.0. Once the document has had a
            // placement, firstStart stays empty.
            if (! firstPlacementMade)
            {
                firstStart = record.playStart;
                firstPlacementMade = true;
            }

            // The record is a reference into this vector, so it must not be used after the erase;
            // everything needed from it has been read by now.
            pendingAraClips.erase (pendingAraClips.begin() + i);
            anyPlaced = true;
        }

        if (anyPlaced)
        {
            editModel.refreshPlacements (true);
            rebuildRenderEngines();
        }
    }

    if (anyPlaced)
    {
        // These calls follow the release of the three locks, and are skipped when no record could
        // be placed.
        ensureFifoCapacity();
        hostRegionsPlaced (keepView || placedBefore, ! keepView, keepView ? std::nullopt : firstStart);
    }

    return placed;
}

void DocumentCore::removeRegionClip (const void* region)
{
    // Records still waiting go as well, or the region would be placed later although it has been
    // removed. A reader that such a record owns is deleted with it.
    pendingAraClips.erase (std::remove_if (pendingAraClips.begin(), pendingAraClips.end(),
                                           [region] (const AraClipRecord& record) { return record.region == region; }),
                           pendingAraClips.end());

    const auto found = hostPlacementIds.find (region);
    if (found == hostPlacementIds.end())
        return;

    const int placementId = found->second;
    const auto slot = renderSlots.find (placementId);
    // Read before removeClip, after which the slot can no longer be asked. The pointer is then
    // just compared, not read through.
    const auto* reader = slot != renderSlots.end() ? slot->second->getSourceReader() : nullptr;

    removeClip (placementId);

    const juce::ScopedLock rendering (renderLock);
    hostPlacementIds.erase (region);

    // A reader the document took over from a record goes with the last slot that reads it.
    const auto readsIt = [reader] (const auto& entry) { return entry.second->getSourceReader() == reader; };
    // Two regions may play from one reader, and a parked slot may still need it, so both maps are
    // searched. A reader that the document does not own matches nothing in clipReaders and is left
    // alone.
    if (reader != nullptr && std::none_of (renderSlots.begin(), renderSlots.end(), readsIt)
        && std::none_of (parkedSlots.begin(), parkedSlots.end(), readsIt))
        clipReaders.erase (std::remove_if (clipReaders.begin(), clipReaders.end(),
                                           [reader] (const auto& owned) { return owned.get() == reader; }),
                           clipReaders.end());
}

void DocumentCore::removeAraModification (const void* modification)
{
    // Comes first because the preview may still be reading the notes of the clip that goes.
    resetPreviewState (true, true);

    if (const auto found = araObjectClipIds.find (modification); found != araObjectClipIds.end())
    {
        const int clipId = found->second;

        // The registry's entry points at the model: it goes first.
        if (trackRegistry != nullptr)
            if (const auto* model = editModel.findNoteModel (clipId))
                trackRegistry->removeSnapshot (model);

        {
            const juce::ScopedLock rendering (renderLock);
            const juce::ScopedLock clips (clipLock);
            const juce::ScopedLock slots (slotLock);
            editModel.removeClipModel (clipId);
        }
        clipAraObjects.erase (clipId);
    }

    // Outside the test above, so that a modification whose clip was not made yet is forgotten too.
    araObjectClipIds.erase (modification);
    araObjectNames.erase (modification);
    // Without this, an analysis finishing later would create a clip for a modification that no
    // longer exists.
    pendingClips.erase (std::remove_if (pendingClips.begin(), pendingClips.end(),
                                        [modification] (const PendingClip& entry) { return entry.hostObject == modification; }),
                        pendingClips.end());

    hostModificationRemoved();
}

//==============================================================================
void DocumentCore::setClipProperties (const void* hostRegion, double start, double hostEnd, double offset,
                                      double sourceEnd, double scale, bool fadeIn, bool fadeOut, const juce::String& name)
{
    const auto found = hostPlacementIds.find (hostRegion);
    if (found == hostPlacementIds.end())
    {
        // The region still waits for its notes, so the new values go into its queued record and
        // take effect when it is placed.
        updateAraClipRecord (hostRegion, start, hostEnd, offset, sourceEnd, scale, fadeIn, fadeOut, name);
        return;
    }

    {
        // renderLock is not needed here, since the slot map is searched but not changed.
        const juce::ScopedLock clips (clipLock);
        const juce::ScopedLock slots (slotLock);

        const int id = found->second;
        editModel.setClipPlacement (id, start, hostEnd, offset, sourceEnd, scale, name);

        const auto slot = renderSlots.find (id);
        const auto* placement = editModel.findPlacement (id);
        if (slot != renderSlots.end() && placement != nullptr)
        {
            // pullSlotBlock takes this same lock to read the window and the FIFO, so the audio
            // thread sees the slot before or after the change, not halfway through it.
            const juce::ScopedLock slotLocked (slot->second->lock);
            updateClipEngine (id);
            slot->second->fadeInAtStart = fadeIn;
            slot->second->fadeOutAtEnd = fadeOut;
        }

        refreshAfterPlacementChange();
        rebuildRenderEngines();
    }
}

bool DocumentCore::isAaxHost() const
{
    return hostTrack != nullptr && hostTrack->isAaxHost();
}

ClipPlacement* DocumentCore::getFirstClipPlacement() const
{
    // First means the placement with id 0, not the earliest on the time line or the lowest id
    // present.
    return editModel.findPlacement (0);
}

//==============================================================================
bool DocumentCore::refersToClipKey (const juce::String& key, bool additional) const
{
    // With additional set, clips already in the document count too: by the source ids of their
    // host objects on a host track, by the source paths of the render slots otherwise. Without it,
    // just the clips still waiting for their first analysis are compared.
    if (additional)
    {
        if (hasAraTrack())
        {
            for (const auto& [clipId, object] : clipAraObjects)
                if (object != nullptr && hostTrack->getSourcePersistentId (object) == key)
                    return true;
        }
        else
        {
            for (const auto& [placementId, slot] : renderSlots)
                if (slot->sourcePath == key)
                    return true;
        }
    }

    return std::any_of (pendingClips.begin(), pendingClips.end(),
                        [&key] (const PendingClip& entry) { return entry.clipKey == key; });
}

void DocumentCore::refreshAfterAnalysis()
{
    // Has to run before the region records are applied, since a record can be placed only when its
    // clip has a note model.
    rebuildTracksFromAra();

    if (hasAraTrack())
    {
        // The host hears that only the notes of what was placed changed.
        std::set<const void*> placed;
        // The call returns the set it was given, filled with the regions placed just now; file
        // clips, which have no region, are not in it.
        for (const auto* region : applyAraRegionUpdates (placed, false))
        {
            hostTrack->queueRegionContentChanged (region, HostTrackLink::onlyNotesChanged);

            // at() relies on these regions having been entered in hostPlacementIds by the call
            // above; it would throw for an unknown one.
            const auto* placement = editModel.findPlacement (hostPlacementIds.at (region));
            const auto modification = placement != nullptr ? clipAraObjects.find (placement->clipId) : clipAraObjects.end();
            if (modification == clipAraObjects.end() || modification->second == nullptr)
                continue;

            hostTrack->queueModificationContentChanged (modification->second, HostTrackLink::onlyNotesChanged, false);
            hostTrack->queueSourceContentChanged (modification->second, HostTrackLink::onlyNotesChanged);
        }

        // Called after the changes above are queued, and also when nothing was placed.
        hostTrack->syncRegionsFromHost();
    }

    // Follows the rebuild, so the analyses of clips just placed are kept as well. Results of
    // repeated analyses are merged last, into models that exist by then.
    addClipAnalyses();
    applyAdditionalAnalyses();
}

} // namespace kaloret
