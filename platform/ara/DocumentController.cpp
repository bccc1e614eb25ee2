/*
 * Keeps the plug-in's model of a host document in step with the host's requests. The vectors of
 * unique_ptr here own the model objects, while the document, sources, modifications, sequences and
 * contexts hold plain pointers to one another, which the create, update and destroy methods must
 * change together. Pointers coming from the host are looked up in the owning vectors before use,
 * and the will, did and do hooks run at fixed points around a change. Change notifications go the
 * other way: they are queued, progress reports under a lock, until notifyModelUpdates sends them
 * to the host.
 */
#include "platform/ara/DocumentController.h"

#include "platform/ara/ArchivingController.h"
#include "platform/ara/HostArchiveReader.h"
#include "platform/ara/HostArchiveWriter.h"
#include "platform/ara/ModelUpdateController.h"

#include <algorithm>
#include <utility>

namespace kaloret::ara
{

namespace
{
    // Compares addresses without reading the object, so a pointer to something already destroyed
    // can be asked about. Null is answered with false at once. The search is linear in the number
    // of owned objects.
    template <typename Object>
    bool holds (const std::vector<std::unique_ptr<Object>>& owned, const Object* object)
    {
        return object != nullptr
            && std::any_of (owned.begin(), owned.end(), [object] (auto& o) { return o.get() == object; });
    }

    // Destroys the object, since the vector is its owner, so the plain pointers to it have to be
    // removed from other lists before this call. Nothing happens if the object is not in the
    // vector.
    template <typename Object>
    void eraseOwned (std::vector<std::unique_ptr<Object>>& owned, const Object* object)
    {
        owned.erase (std::remove_if (owned.begin(), owned.end(), [object] (auto& o) { return o.get() == object; }),
                     owned.end());
    }

    // Unlinks a pointer without touching the object behind it. The order of the remaining entries
    // is kept, and a pointer that was listed more than once is removed completely.
    template <typename Object>
    void eraseFrom (std::vector<Object*>& list, const Object* object)
    {
        list.erase (std::remove (list.begin(), list.end(), object), list.end());
    }

    // An empty source is accepted: 0 samples at 44100.0 with 1 channel passes, while a rate of 0.0
    // or a channel count of 0 fails. A NaN rate fails too, because its comparison with 0.0 is
    // false.
    bool describesAudio (const AudioSourceProperties& properties)
    {
        return properties.sampleCount >= 0 && properties.sampleRate > 0.0 && properties.channelCount >= 1;
    }
}

// The document receives a reference to a controller still under construction, which works because
// Document's constructor only stores it.
DocumentController::DocumentController (const HostInstance& hostInstance)
    : host (hostInstance), playbackController (hostInstance.playback), document (*this)
{
}

DocumentController::~DocumentController() = default;

//==============================================================================
void DocumentController::beginEditing()
{
    // The flag is raised before the hook here and lowered after the hook in endEditing, so both
    // hooks run while editing is true.
    editing = true;
    willBeginEditing();
}

void DocumentController::endEditing()
{
    didEndEditing();
    editing = false;
}

// Sends what has piled up since the last call, in a fixed order: analysis progress first, then
// content changes, then the document data flag. The lock covers only the progress queue, so the
// content changes and the flag must be set on the thread that makes this call.
void DocumentController::notifyModelUpdates()
{
    // Swapping the queue into a local keeps the lock brief and leaves it free during the calls to
    // the host. A report queued while those calls run waits for the next round.
    std::vector<ProgressReport> reports;
    {
        std::lock_guard<std::mutex> lock (progressLock);
        reports.swap (progressReports);
    }

    // Both are emptied before the host is called, so a change announced from within a host
    // callback lands in the fresh queue instead of altering the one being walked.
    std::vector<ContentChange> changes;
    changes.swap (contentChanges);
    const bool dataChanged = std::exchange (documentDataChanged, false);

    auto* modelUpdate = host.modelUpdate;

    // This test comes after the queues were emptied, so without a host interface the notifications
    // are dropped and do not pile up.
    if (modelUpdate == nullptr)
        return;

    // The source is looked up again because queueProgress accepts a pointer without checking it
    // against the owned sources.
    for (auto& report : reports)
        if (isKnownAudioSource (report.source))
            modelUpdate->notifyAudioSourceAnalysisProgress (report.source->getHostRef(), report.state, report.value);

    // Destroying an object takes its pending entry out of contentChanges, which is why these
    // pointers are used without a lookup. The recorded kind tells which type the untyped pointer
    // has to be cast back to.
    for (auto& change : changes)
    {
        switch (change.kind)
        {
            case ChangedObject::audioSource:
                modelUpdate->notifyAudioSourceContentChanged (static_cast<const AudioSource*> (change.object)->getHostRef(), change.scopes);
                break;
            case ChangedObject::audioModification:
                modelUpdate->notifyAudioModificationContentChanged (static_cast<const AudioModification*> (change.object)->getHostRef(), change.scopes);
                break;
            case ChangedObject::playbackRegion:
                modelUpdate->notifyPlaybackRegionContentChanged (static_cast<const PlaybackRegion*> (change.object)->getHostRef(), change.scopes);
                break;
        }
    }

    if (dataChanged)
        modelUpdate->notifyDocumentDataChanged();
}

// Returns false when the host offers no archiving interface; otherwise the result is that of the
// restore hook. A filter given by the host is passed on as it is.
bool DocumentController::restoreObjectsFromArchive (ArchiveReaderHostRef reader, const RestoreObjectsFilter* filter)
{
    if (host.archiving == nullptr)
        return false;

    HostArchiveReader archiveReader (*host.archiving, reader);

    if (filter != nullptr)
        return doRestoreObjectsFromArchive (archiveReader, *filter);

    // Without a filter, one built from the current document takes its place, so the hook can rely
    // on getting a filter in both cases.
    const RestoreObjectsFilter everything (document);
    return doRestoreObjectsFromArchive (archiveReader, everything);
}

// The hook receives a newly built filter in both cases, never the host's own. If the host's filter
// names three sources and one of them is no longer owned here, the hook sees the other two.
bool DocumentController::storeObjectsToArchive (ArchiveWriterHostRef writer, const StoreObjectsFilter* filter)
{
    if (host.archiving == nullptr)
        return false;

    HostArchiveWriter archiveWriter (*host.archiving, writer);
    std::vector<AudioSource*> sources;
    std::vector<AudioModification*> modifications;

    if (filter != nullptr)
    {
        for (auto* source : filter->getAudioSourcesToStore())
            if (isKnownAudioSource (source))
                sources.push_back (source);

        for (auto* modification : filter->getAudioModificationsToStore())
            if (isKnownAudioModification (modification))
                modifications.push_back (modification);
    }
    else
    {
        // With no filter, everything is gathered in document order: each source, and its
        // modifications in the order they were added to it.
        for (auto* source : document.getAudioSources())
        {
            sources.push_back (source);
            modifications.insert (modifications.end(), source->getAudioModifications().begin(),
                                  source->getAudioModifications().end());
        }
    }

    // Document data is stored unless a filter says otherwise. The null test has to come first, as
    // it guards the call on the filter.
    const StoreObjectsFilter known (filter == nullptr || filter->shouldStoreDocumentData(),
                                    std::move (sources), std::move (modifications));
    return doStoreObjectsToArchive (archiveWriter, known);
}

//==============================================================================
MusicalContext* DocumentController::createMusicalContext (MusicalContextHostRef hostRef, const MusicalContextProperties& properties)
{
    // Ownership is taken first, then the context is listed in the document, and only then does the
    // hook run, so the hook already finds the context there.
    musicalContexts.push_back (doCreateMusicalContext (document, hostRef, properties));
    auto* context = musicalContexts.back().get();
    document.musicalContexts.push_back (context);
    didAddMusicalContextToDocument (&document, context);
    return context;
}

void DocumentController::updateMusicalContextProperties (MusicalContext* context, const MusicalContextProperties& properties)
{
    if (isKnownMusicalContext (context))
        context->properties = properties;
}

void DocumentController::updateMusicalContextContent (MusicalContext* context, const ARAContentTimeRange* range, ContentUpdateScopes scopes)
{
    if (isKnownMusicalContext (context))
        doUpdateMusicalContextContent (context, range, scopes);
}

void DocumentController::destroyMusicalContext (MusicalContext* context)
{
    if (! isKnownMusicalContext (context))
        return;

    // The hook runs while the context is still listed and its sequences and regions still refer to
    // it.
    willRemoveMusicalContextFromDocument (&document, context);

    // Whatever still refers to the context loses it rather than keeping a dangling pointer.
    for (auto& sequence : regionSequences)
        if (sequence->properties.musicalContext == context)
            sequence->properties.musicalContext = nullptr;

    // Regions carry a context pointer of their own, separate from that of their sequence, so
    // clearing the sequences alone would not be enough.
    for (auto& region : playbackRegions)
        if (region->properties.musicalContext == context)
            region->properties.musicalContext = nullptr;

    // The plain pointer leaves the document before the owner frees the context; the other order
    // would leave a dangling entry in between.
    eraseFrom (document.musicalContexts, context);
    eraseOwned (musicalContexts, context);
}

//==============================================================================
RegionSequence* DocumentController::createRegionSequence (RegionSequenceHostRef hostRef, const RegionSequenceProperties& properties)
{
    // The caller's properties are const, so the correction is made on a copy. An unknown context
    // becomes null and the sequence is still created, just without a context.
    auto checked = properties;

    if (! isKnownMusicalContext (checked.musicalContext))
        checked.musicalContext = nullptr;

    regionSequences.push_back (doCreateRegionSequence (document, hostRef, checked));
    auto* sequence = regionSequences.back().get();

    // The link runs both ways: the sequence names its context in its properties, and the context
    // lists the sequence. Updating and destroying depend on the two agreeing.
    if (checked.musicalContext != nullptr)
        checked.musicalContext->regionSequences.push_back (sequence);

    document.regionSequences.push_back (sequence);
    didAddRegionSequenceToDocument (&document, sequence);
    return sequence;
}

void DocumentController::updateRegionSequenceProperties (RegionSequence* sequence, const RegionSequenceProperties& properties)
{
    if (! isKnownRegionSequence (sequence))
        return;

    auto checked = properties;

    if (! isKnownMusicalContext (checked.musicalContext))
        checked.musicalContext = nullptr;

    // The hook can compare old and new here: the sequence still holds its previous properties, and
    // the argument is the corrected copy that will replace them.
    willUpdateRegionSequenceProperties (sequence, checked);

    // Relinking happens only on an actual change of context. Otherwise a plain rename would list
    // the sequence twice in the same context.
    if (auto* old = sequence->properties.musicalContext; old != checked.musicalContext)
    {
        if (old != nullptr)
            eraseFrom (old->regionSequences, sequence);

        if (checked.musicalContext != nullptr)
            checked.musicalContext->regionSequences.push_back (sequence);
    }

    sequence->properties = checked;
}

// Regions go first, then the hook runs, then the renderers and views let go of the sequence, then
// the lists, and the owner frees it last. The loop over the regions ends because
// destroyPlaybackRegion removes each one from this sequence's list.
void DocumentController::destroyRegionSequence (RegionSequence* sequence)
{
    if (! isKnownRegionSequence (sequence))
        return;

    // A host removes a sequence's regions first; any it left go before the sequence does.
    while (! sequence->playbackRegions.empty())
        destroyPlaybackRegion (sequence->playbackRegions.back());

    willRemoveRegionSequenceFromDocument (&document, sequence);
    dropFromRoles (sequence);

    if (auto* context = sequence->properties.musicalContext)
        eraseFrom (context->regionSequences, sequence);

    eraseFrom (document.regionSequences, sequence);
    eraseOwned (regionSequences, sequence);
}

//==============================================================================
AudioSource* DocumentController::createAudioSource (AudioSourceHostRef hostRef, const AudioSourceProperties& properties)
{
    // Null tells the caller that the properties do not describe usable audio; nothing has been
    // created or listed at that point.
    if (! describesAudio (properties))
        return nullptr;

    audioSources.push_back (doCreateAudioSource (document, hostRef, properties));
    auto* source = audioSources.back().get();
    document.audioSources.push_back (source);
    didAddAudioSourceToDocument (&document, source);
    return source;
}

void DocumentController::updateAudioSourceProperties (AudioSource* source, const AudioSourceProperties& properties)
{
    // Properties that fail the check are ignored as a whole, so the source keeps its earlier
    // values and no hook runs.
    if (! isKnownAudioSource (source) || ! describesAudio (properties))
        return;

    willUpdateAudioSourceProperties (source, properties);
    source->properties = properties;
}

void DocumentController::updateAudioSourceContent (AudioSource* source, const ARAContentTimeRange* range, ContentUpdateScopes scopes)
{
    if (isKnownAudioSource (source))
        doUpdateAudioSourceContent (source, range, scopes);
}

void DocumentController::enableAudioSourceSamplesAccess (AudioSource* source, bool enable)
{
    // Asking for the state already in force does nothing, so the hooks run only on real
    // transitions.
    if (! isKnownAudioSource (source) || source->sampleAccessEnabled == enable)
        return;

    // The first hook still sees the old flag on the source and the second sees the new one, which
    // gives a chance to act on either side of the switch.
    willEnableAudioSourceSamplesAccess (source, enable);
    source->sampleAccessEnabled = enable;
    didEnableAudioSourceSamplesAccess (source, enable);
}

void DocumentController::deactivateAudioSourceForUndoHistory (AudioSource* source, bool deactivate)
{
    if (! isKnownAudioSource (source) || source->deactivatedForUndoHistory == deactivate)
        return;

    // The hook runs before the flag changes, so the source still shows its previous state; the new
    // one is in the argument.
    willDeactivateAudioSourceForUndoHistory (source, deactivate);
    source->deactivatedForUndoHistory = deactivate;
}

// Destruction cascades downwards: each remaining modification takes its regions with it, and the
// source goes last because modifications hold a reference to it. The loop ends because
// destroyAudioModification removes the entry it is given from this list.
void DocumentController::destroyAudioSource (AudioSource* source)
{
    if (! isKnownAudioSource (source))
        return;

    // A host destroys a source's modifications first; any it left go before the source does.
    while (! source->audioModifications.empty())
        destroyAudioModification (source->audioModifications.back());

    willRemoveAudioSourceFromDocument (&document, source);
    // Pending changes, progress reports and the running analysis entry all use the source's
    // address, so they have to go before the source is freed.
    forgetNotificationsOf (source);
    eraseFrom (document.audioSources, source);
    eraseOwned (audioSources, source);
}

//==============================================================================
AudioModification* DocumentController::createAudioModification (AudioSource* source, AudioModificationHostRef hostRef,
                                                                const AudioModificationProperties& properties)
{
    if (! isKnownAudioSource (source))
        return nullptr;

    // The last argument is the modification to copy from; null marks a fresh one.
    // cloneAudioModification makes the same call with the original in its place.
    audioModifications.push_back (doCreateAudioModification (*source, hostRef, properties, nullptr));
    auto* modification = audioModifications.back().get();
    source->audioModifications.push_back (modification);
    return modification;
}

AudioModification* DocumentController::cloneAudioModification (AudioModification* modificationToClone, AudioModificationHostRef hostRef,
                                                               const AudioModificationProperties& properties)
{
    if (! isKnownAudioModification (modificationToClone))
        return nullptr;

    // A clone belongs to the same source as its original, so the host does not name one. The clone
    // gets no playback regions from this method.
    auto& source = modificationToClone->getAudioSource();
    audioModifications.push_back (doCreateAudioModification (source, hostRef, properties, modificationToClone));
    auto* modification = audioModifications.back().get();
    source.audioModifications.push_back (modification);
    return modification;
}

void DocumentController::updateAudioModificationProperties (AudioModification* modification, const AudioModificationProperties& properties)
{
    if (isKnownAudioModification (modification))
        modification->properties = properties;
}

void DocumentController::deactivateAudioModificationForUndoHistory (AudioModification* modification, bool deactivate)
{
    if (! isKnownAudioModification (modification) || modification->deactivatedForUndoHistory == deactivate)
        return;

    willDeactivateAudioModificationForUndoHistory (modification, deactivate);
    modification->deactivatedForUndoHistory = deactivate;
}

void DocumentController::destroyAudioModification (AudioModification* modification)
{
    if (! isKnownAudioModification (modification))
        return;

    // Regions refer to their modification, so they are destroyed first. The list shrinks with each
    // call, which ends the loop.
    while (! modification->playbackRegions.empty())
        destroyPlaybackRegion (modification->playbackRegions.back());

    willDestroyAudioModification (modification);

    // Clones outlive their original, so their pointer back to it is cleared before it is freed.
    for (auto& other : audioModifications)
        if (other->cloneSource == modification)
            other->cloneSource = nullptr;

    forgetNotificationsOf (modification);
    // The source is reached through the modification, so this unlinking must come before the
    // modification is freed.
    eraseFrom (modification->getAudioSource().audioModifications, modification);
    eraseOwned (audioModifications, modification);
}

//==============================================================================
PlaybackRegion* DocumentController::createPlaybackRegion (AudioModification* modification, PlaybackRegionHostRef hostRef,
                                                          const PlaybackRegionProperties& properties)
{
    if (! isKnownAudioModification (modification))
        return nullptr;

    // An unknown sequence or context does not stop the creation: it becomes null in the copy, and
    // the region exists without it. Only an unknown modification makes the call fail.
    auto checked = properties;

    if (! isKnownRegionSequence (checked.regionSequence))
        checked.regionSequence = nullptr;

    if (! isKnownMusicalContext (checked.musicalContext))
        checked.musicalContext = nullptr;

    playbackRegions.push_back (doCreatePlaybackRegion (*modification, hostRef, checked));
    auto* region = playbackRegions.back().get();
    modification->playbackRegions.push_back (region);

    // A region without a sequence is listed in its modification alone, and the hook for joining a
    // sequence is not called.
    if (auto* sequence = checked.regionSequence)
    {
        sequence->playbackRegions.push_back (region);
        didAddPlaybackRegionToRegionSequence (sequence, region);
    }

    return region;
}

// When a region moves from sequence A to sequence B, the order is: the update hook, the removal
// hook for A, unlinking from A, the new properties, linking to B, the addition hook for B, and the
// final hook. If the sequence stays the same, only the update hook, the new properties and the
// final hook remain.
void DocumentController::updatePlaybackRegionProperties (PlaybackRegion* region, const PlaybackRegionProperties& properties)
{
    if (! isKnownPlaybackRegion (region))
        return;

    auto checked = properties;

    if (! isKnownRegionSequence (checked.regionSequence))
        checked.regionSequence = nullptr;

    if (! isKnownMusicalContext (checked.musicalContext))
        checked.musicalContext = nullptr;

    willUpdatePlaybackRegionProperties (region, checked);

    // Both are read before the properties are overwritten, since the old sequence could not be
    // found afterwards.
    auto* oldSequence = region->properties.regionSequence;
    auto* newSequence = checked.regionSequence;

    if (oldSequence != newSequence && oldSequence != nullptr)
    {
        willRemovePlaybackRegionFromRegionSequence (oldSequence, region);
        eraseFrom (oldSequence->playbackRegions, region);
    }

    // Set between the two halves of the move, so the removal hook sees the region with its old
    // properties and the addition hook sees it with the new ones.
    region->properties = checked;

    if (oldSequence != newSequence && newSequence != nullptr)
    {
        newSequence->playbackRegions.push_back (region);
        didAddPlaybackRegionToRegionSequence (newSequence, region);
    }

    didUpdatePlaybackRegionProperties (region);
}

void DocumentController::destroyPlaybackRegion (PlaybackRegion* region)
{
    if (! isKnownPlaybackRegion (region))
        return;

    // The region leaves its sequence first, so by the time willDestroyPlaybackRegion runs the
    // sequence no longer lists it, though its modification still does.
    if (auto* sequence = region->properties.regionSequence)
    {
        willRemovePlaybackRegionFromRegionSequence (sequence, region);
        eraseFrom (sequence->playbackRegions, region);
    }

    willDestroyPlaybackRegion (region);
    // Renderers and views keep plain pointers to regions, so these are removed before the region
    // is freed.
    dropFromRoles (region);
    forgetNotificationsOf (region);
    eraseFrom (region->getAudioModification().playbackRegions, region);
    eraseOwned (playbackRegions, region);
}

//==============================================================================
bool DocumentController::isAudioSourceContentAvailable (const AudioSource* source, ARAContentType type)
{
    return isKnownAudioSource (source) && doIsAudioSourceContentAvailable (source, type);
}

// An unknown source gets the lowest grade, the same answer as for content nobody has confirmed.
ContentGrade DocumentController::getAudioSourceContentGrade (const AudioSource* source, ARAContentType type)
{
    return isKnownAudioSource (source) ? doGetAudioSourceContentGrade (source, type) : ContentGrade::initial;
}

// The controller keeps ownership of the reader, and the host gets a plain pointer to hand back to
// destroyContentReader. Null means an unknown source or a hook that returned no reader.
ContentReader* DocumentController::createAudioSourceContentReader (AudioSource* source, ARAContentType type, const ARAContentTimeRange* range)
{
    return isKnownAudioSource (source) ? keepContentReader (doCreateAudioSourceContentReader (source, type, range)) : nullptr;
}

bool DocumentController::isAudioModificationContentAvailable (const AudioModification* modification, ARAContentType type)
{
    return isKnownAudioModification (modification) && doIsAudioModificationContentAvailable (modification, type);
}

ContentGrade DocumentController::getAudioModificationContentGrade (const AudioModification* modification, ARAContentType type)
{
    return isKnownAudioModification (modification) ? doGetAudioModificationContentGrade (modification, type) : ContentGrade::initial;
}

ContentReader* DocumentController::createAudioModificationContentReader (AudioModification* modification, ARAContentType type,
                                                                         const ARAContentTimeRange* range)
{
    return isKnownAudioModification (modification)
             ? keepContentReader (doCreateAudioModificationContentReader (modification, type, range)) : nullptr;
}

bool DocumentController::isPlaybackRegionContentAvailable (const PlaybackRegion* region, ARAContentType type)
{
    return isKnownPlaybackRegion (region) && doIsPlaybackRegionContentAvailable (region, type);
}

ContentGrade DocumentController::getPlaybackRegionContentGrade (const PlaybackRegion* region, ARAContentType type)
{
    return isKnownPlaybackRegion (region) ? doGetPlaybackRegionContentGrade (region, type) : ContentGrade::initial;
}

ContentReader* DocumentController::createPlaybackRegionContentReader (PlaybackRegion* region, ARAContentType type,
                                                                      const ARAContentTimeRange* range)
{
    return isKnownPlaybackRegion (region) ? keepContentReader (doCreatePlaybackRegionContentReader (region, type, range)) : nullptr;
}

int32_t DocumentController::getContentReaderEventCount (const ContentReader* reader) const
{
    // A negative count from a reader is reported as 0, so the caller can use the result as a loop
    // limit.
    return isKnownContentReader (reader) ? std::max<int32_t> (0, reader->getEventCount()) : 0;
}

const void* DocumentController::getContentReaderDataForEvent (const ContentReader* reader, int32_t index) const
{
    // The index is checked against the reader's count here, which upholds the range that
    // getDataForEvent requires. With 3 events, 0 to 2 are passed on and 3 gives null.
    if (! isKnownContentReader (reader) || index < 0 || index >= reader->getEventCount())
        return nullptr;

    return reader->getDataForEvent (index);
}

void DocumentController::destroyContentReader (ContentReader* reader)
{
    // No lookup is needed first: an unknown reader matches nothing. Null matches nothing either,
    // since keepContentReader never stores one.
    eraseOwned (contentReaders, reader);
}

bool DocumentController::isAudioSourceContentAnalysisIncomplete (const AudioSource* source, ARAContentType type)
{
    return isKnownAudioSource (source) && doIsAudioSourceContentAnalysisIncomplete (source, type);
}

void DocumentController::requestAudioSourceContentAnalysis (AudioSource* source, const std::vector<ARAContentType>& types)
{
    if (isKnownAudioSource (source))
        doRequestAudioSourceContentAnalysis (source, types);
}

int DocumentController::getProcessingAlgorithmsCount()
{
    return std::max (0, doGetProcessingAlgorithmsCount());
}

const ProcessingAlgorithmProperties* DocumentController::getProcessingAlgorithmProperties (int index)
{
    // The upper limit comes from the clamped count, so with no algorithms on offer each index
    // yields null and the hook is not asked.
    return index >= 0 && index < getProcessingAlgorithmsCount() ? doGetProcessingAlgorithmProperties (index) : nullptr;
}

int DocumentController::getProcessingAlgorithmForAudioSource (const AudioSource* source)
{
    // An unknown source yields 0, which is also a valid index when algorithms exist, so the result
    // does not reveal whether the source was known.
    return isKnownAudioSource (source) ? doGetProcessingAlgorithmForAudioSource (source) : 0;
}

void DocumentController::requestProcessingAlgorithmForAudioSource (AudioSource* source, int index)
{
    if (isKnownAudioSource (source) && index >= 0 && index < getProcessingAlgorithmsCount())
        doRequestProcessingAlgorithmForAudioSource (source, index);
}

//==============================================================================
PlaybackRenderer* DocumentController::createPlaybackRenderer()
{
    playbackRenderers.push_back (doCreatePlaybackRenderer());
    return playbackRenderers.back().get();
}

void DocumentController::destroyPlaybackRenderer (PlaybackRenderer* renderer)
{
    if (! holds (playbackRenderers, renderer))
        return;

    // The hook runs while the renderer is still alive and owned; the next line frees it. The
    // editor renderer and the view follow the same order.
    doDestroyPlaybackRenderer (renderer);
    eraseOwned (playbackRenderers, renderer);
}

EditorRenderer* DocumentController::createEditorRenderer()
{
    editorRenderers.push_back (doCreateEditorRenderer());
    return editorRenderers.back().get();
}

void DocumentController::destroyEditorRenderer (EditorRenderer* renderer)
{
    if (! holds (editorRenderers, renderer))
        return;

    doDestroyEditorRenderer (renderer);
    eraseOwned (editorRenderers, renderer);
}

EditorView* DocumentController::createEditorView()
{
    editorViews.push_back (doCreateEditorView());
    return editorViews.back().get();
}

void DocumentController::destroyEditorView (EditorView* view)
{
    if (! holds (editorViews, view))
        return;

    doDestroyEditorView (view);
    eraseOwned (editorViews, view);
}

std::unique_ptr<PlaybackRenderer> DocumentController::doCreatePlaybackRenderer() { return std::make_unique<PlaybackRenderer> (*this); }
std::unique_ptr<EditorRenderer> DocumentController::doCreateEditorRenderer()     { return std::make_unique<EditorRenderer> (*this); }
std::unique_ptr<EditorView> DocumentController::doCreateEditorView()             { return std::make_unique<EditorView> (*this); }

//==============================================================================
void DocumentController::notifyAudioSourceContentChanged (AudioSource* source, ContentUpdateScopes scopes)
{
    if (isKnownAudioSource (source))
        queueContentChange (ChangedObject::audioSource, source, scopes);
}

void DocumentController::notifyAudioModificationContentChanged (AudioModification* modification, ContentUpdateScopes scopes)
{
    if (isKnownAudioModification (modification))
        queueContentChange (ChangedObject::audioModification, modification, scopes);
}

void DocumentController::notifyPlaybackRegionContentChanged (PlaybackRegion* region, ContentUpdateScopes scopes)
{
    if (isKnownPlaybackRegion (region))
        queueContentChange (ChangedObject::playbackRegion, region, scopes);
}

void DocumentController::notifyDocumentDataChanged()
{
    documentDataChanged = true;
}

// Keeps at most one pending entry per object, so several edits between two calls of
// notifyModelUpdates reach the host as one notification.
void DocumentController::queueContentChange (ChangedObject kind, const void* object, ContentUpdateScopes scopes)
{
    for (auto& change : contentChanges)
    {
        if (change.object == object)
        {
            // A set bit means unchanged, so merging keeps only what both changes left alone.
            // Merging 6 (notes and timing unchanged) with 12 (timing and tuning unchanged) gives
            // 4: only timing is still unchanged. An OR would hide changes from the host.
            change.scopes &= scopes;
            return;
        }
    }

    contentChanges.push_back ({ kind, object, scopes });
}

// Called for sources, modifications and regions just before they are freed, so that no queue keeps
// their address.
void DocumentController::forgetNotificationsOf (const void* object)
{
    contentChanges.erase (std::remove_if (contentChanges.begin(), contentChanges.end(),
                                          [object] (auto& change) { return change.object == object; }),
                          contentChanges.end());

    std::lock_guard<std::mutex> lock (progressLock);
    progressReports.erase (std::remove_if (progressReports.begin(), progressReports.end(),
                                           [object] (auto& report) { return report.source == object; }),
                           progressReports.end());
    // The cast pointer serves only as a key and is not read; for a modification or region there is
    // no such entry. For a source this ends the run, so later updates for it are dropped by
    // queueProgress.
    lastProgress.erase (static_cast<const AudioSource*> (object));
}

void DocumentController::notifyAudioSourceAnalysisProgressStarted (AudioSource* source)
{
    queueProgress (source, AnalysisProgressState::started, 0.0f);
}

void DocumentController::notifyAudioSourceAnalysisProgressUpdated (AudioSource* source, float progress)
{
    queueProgress (source, AnalysisProgressState::updated, progress);
}

void DocumentController::notifyAudioSourceAnalysisProgressCompleted (AudioSource* source)
{
    queueProgress (source, AnalysisProgressState::completed, 1.0f);
}

// Turns raw progress calls into a tidy sequence per source: one start, rising updates, one
// completion. Started, 0.2, 0.1 and 0.5 with no sending in between leave two reports, the start
// and an update of 0.5. The source is used only as a key, so its object is not read here.
void DocumentController::queueProgress (AudioSource* source, AnalysisProgressState state, float value)
{
    if (source == nullptr)
        return;

    std::lock_guard<std::mutex> lock (progressLock);

    if (state == AnalysisProgressState::started)
    {
        // An entry in lastProgress marks a run as active. A second start resets the value to 0, so
        // the new run can climb from the bottom again.
        lastProgress[source] = 0.0f;
        progressReports.push_back ({ source, state, 0.0f });
        return;
    }

    // Reports outside a started run are stale: the run they belonged to has ended.
    auto run = lastProgress.find (source);

    if (run == lastProgress.end())
        return;

    if (state == AnalysisProgressState::completed)
    {
        // Ending the run here makes a repeated completion, or an update arriving late, fail the
        // lookup above.
        lastProgress.erase (run);
        progressReports.push_back ({ source, state, 1.0f });
        return;
    }

    value = std::clamp (value, 0.0f, 1.0f);

    // Progress that stands still or falls back is dropped. The negated form also turns away NaN,
    // for which a plain less-or-equal test would be false. An update of 0.0 right after the start
    // is dropped too.
    if (! (value > run->second))
        return;

    // This value outlives the sending of the queue, so after 0.5 has gone out, a later 0.4 is
    // still refused.
    run->second = value;

    // An update not yet sent gives way to the newer one.
    for (auto report = progressReports.rbegin(); report != progressReports.rend(); ++report)
    {
        if (report->source != source)
            continue;

        if (report->state == AnalysisProgressState::updated)
        {
            report->value = value;
            return;
        }

        // The latest report is not an update, so the new one must be added behind it. Looking
        // further back could change an update that belongs to an earlier run.
        break;
    }

    progressReports.push_back ({ source, state, value });
}

//==============================================================================
void DocumentController::dropFromRoles (PlaybackRegion* region)
{
    // The lists are edited directly and no hook tells the renderers or views about it.
    for (auto& renderer : playbackRenderers)
        eraseFrom (renderer->playbackRegions, region);

    for (auto& renderer : editorRenderers)
        eraseFrom (renderer->playbackRegions, region);

    for (auto& view : editorViews)
        eraseFrom (view->selection.playbackRegions, region);
}

// Playback renderers are left out because only the editor roles are cleared of sequences here. A
// view can hold a sequence in two places, its selection and its hidden list, and both must let go.
void DocumentController::dropFromRoles (RegionSequence* sequence)
{
    for (auto& renderer : editorRenderers)
        eraseFrom (renderer->regionSequences, sequence);

    for (auto& view : editorViews)
    {
        eraseFrom (view->selection.regionSequences, sequence);
        eraseFrom (view->hiddenRegionSequences, sequence);
    }
}

// Takes ownership and returns the plain pointer. Moving the reader into the vector does not move
// the reader itself, so the pointer stays valid when the vector grows.
ContentReader* DocumentController::keepContentReader (std::unique_ptr<ContentReader> reader)
{
    if (reader == nullptr)
        return nullptr;

    contentReaders.push_back (std::move (reader));
    return contentReaders.back().get();
}

// These lookups decide what the public methods accept: an object is known from the moment its
// owning vector holds it until eraseOwned frees it, and null is never known.
bool DocumentController::isKnownContentReader (const ContentReader* reader) const  { return holds (contentReaders, reader); }
bool DocumentController::isKnownMusicalContext (const MusicalContext* context) const { return holds (musicalContexts, context); }
bool DocumentController::isKnownRegionSequence (const RegionSequence* sequence) const { return holds (regionSequences, sequence); }
bool DocumentController::isKnownAudioSource (const AudioSource* source) const       { return holds (audioSources, source); }
bool DocumentController::isKnownAudioModification (const AudioModification* modification) const { return holds (audioModifications, modification); }
bool DocumentController::isKnownPlaybackRegion (const PlaybackRegion* region) const { return holds (playbackRegions, region); }

} // namespace kaloret::ara
