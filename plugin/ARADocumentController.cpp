/*
 * Turns a host's document callbacks into changes on per-track editing instances. A region sequence
 * gets its track from the default track, a pending editor-renderer track or a fresh one, and each
 * enters the map through enterTrack. Removal runs the other way: the state is kept for undo, the
 * document leaves the chooser, takeTrack empties the slot and retire delays deletion while a
 * render holds the track. Audio threads list tracks through a pair of atomics instead of the lock.
 * Edit cycles frame the work: willBeginEditing clears editState, the hooks in between set and read
 * it, and didEndEditing starts analyses, syncs regions and refreshes the panels.
 */
#include "plugin/ARADocumentController.h"

#include "engine/analysis/PitchTrackTask.h"
#include "engine/document/MainComponentManager.h"
#include "engine/document/TrackChooserRegistry.h"
#include "files/GlobalPropertiesFile.h"
#include "files/ProjectProperties.h"
#include "platform/HostKind.h"
#include "platform/WrapperKind.h"
#include "plugin/ARAAudioModification.h"
#include "plugin/ARAAudioSource.h"
#include "plugin/ARAEditorRenderer.h"
#include "plugin/ARAEditorView.h"
#include "plugin/ARAPlaybackRenderer.h"
#include "plugin/ARATrack.h"
#include "plugin/PluginEditor.h"

namespace kaloret
{

namespace
{
// How often the message thread looks whether a render still holds a removed track.
constexpr int retiredTrackCheckMs = 20;

// Called from the initialiser of settings, which is declared after guiSupport and shared, so both
// of those exist by the time it runs. The result is null when the shared properties instance is
// not available, so users of settings have to allow for that. The pointer is borrowed from the
// shared instance.
juce::PropertiesFile* takeControllerSettings()
{
    GlobalPropertiesFile::createInstance();
    auto* shared = GlobalPropertiesFile::getInstance();
    return shared != nullptr ? &shared->getProperties() : nullptr;
}
} // namespace

//==============================================================================
ara::FactoryConfig makeAraFactoryConfig()
{
    ara::FactoryConfig config;
    config.lowestSupportedApiGeneration = 3;
    config.highestSupportedApiGeneration = 5;
    config.factoryId = "com.kaloret.kaloret.arafactory";
    config.plugInName = "Kaloret";
    config.manufacturerName = "Kaloret";
    config.informationUrl = "https://kaloret.com";
    config.version = "1.1-beta1";
    config.documentArchiveId = "com.kaloret.kaloret.aradocumentarchive.version1";
    // The id under which archives are written is listed as readable too. If documentArchiveId ever
    // changes, the old id has to stay in this list, or hosts will no longer offer archives saved
    // under it.
    config.compatibleDocumentArchiveIds = { config.documentArchiveId };
    // Must agree with the content hooks below, which report availability for notes and refuse
    // other types.
    config.analyzableContentTypes = { ara::kARAContentTypeNotes };
    config.supportedPlaybackTransformationFlags = ara::PlaybackTransformation::timeStretch;
    config.supportsStoringAudioFileChunks = false;
    config.createDocumentController = [] (const ara::HostInstance& instance) -> std::unique_ptr<ara::DocumentController>
    {
        return std::make_unique<ARADocumentController> (instance);
    };
    return config;
}

//==============================================================================
ARADocumentController::ARADocumentController (const ara::HostInstance& hostInstance)
    : ara::DocumentController (hostInstance),
      isSteinbergHost (isCubaseOrNuendo (getHostKind())),
      settings (takeControllerSettings())
{
    // The controller's own address is the project key here, in the chooser registry and for the
    // progress sink, so it must not change during the controller's life.
    ProjectProperties::getOrCreate (this);

    PluginEditor::installTrackChooserViews();
    if (TrackChooserRegistry::find (this) == nullptr)
        TrackChooserRegistry::createForProject (this, true);

    if (auto* task = PitchTrackTask::getInstance())
        task->setProgressSink (this, this);

    // JUCE's lock trims its list of readers at the first release; done here, no block's
    // conversion of a quarter position reallocates it.
    {
        const juce::ScopedReadLock trimmed (musicalContextLock);
    }
}

// Teardown goes from the outside in: reports from pool threads stop first, then the timer, then
// the tracks go, and the cached source readers follow once the tracks in the map, the pending ones
// and the default one are gone.
ARADocumentController::~ARADocumentController()
{
    // Its jobs are stopped and gone before anything they report to goes.
    if (auto* task = PitchTrackTask::getInstance())
        task->setProgressSink (this, nullptr);

    stopTimer();
    pendingTracks.clear();

    // The tracks are moved out under the lock but destroyed after it is released. While their
    // destructors run, findTrack already finds nothing, and no lock is held that a document's
    // teardown could wait for.
    TrackMap leaving;
    {
        const juce::ScopedWriteLock writing (tracksLock);
        const RenderGate closed (*this);
        leaving.swap (tracks);
    }

    for (auto& [sequence, track] : leaving)
    {
        removeDocumentFromTrackChooser (this, track->document);
        track.reset();
    }

    defaultTrack.reset();
    deleteCachedSourceReaders();

    // The host destroys every plug-in instance before the controller: no render is left.
    retiredTracks.clear();
}

// Null when the host object belongs to a controller of another class, so callers have to test the
// result.
ARADocumentController* ARADocumentController::of (ara::DocumentController& controller) noexcept
{
    return dynamic_cast<ARADocumentController*> (&controller);
}

//==============================================================================
ARADocumentController::RenderGate::RenderGate (ARADocumentController& ownerToUse) : owner (ownerToUse)
{
    // The flag goes up before the count is read, while holdTracksForRender raises the count before
    // it reads the flag. With sequentially consistent atomics at least one side sees the other:
    // either the render backs out or this loop waits for it. Swapping the two steps on either side
    // would let a render walk the map during a change.
    owner.mapChanging.store (true);

    // A render lists the tracks within microseconds; it never waits here.
    while (owner.activeRenders.load() != 0)
        std::this_thread::yield();
}

ARADocumentController::RenderGate::~RenderGate()
{
    owner.mapChanging.store (false);
}

// Puts a track into the slot of a sequence and hands back the one that was there, or null. The old
// track is returned rather than destroyed here because a render may still hold it, so the caller
// passes it to retire. The write lock keeps out collectTracks on other threads, and the gate keeps
// out renders, which do not take the lock.
std::unique_ptr<ARATrack> ARADocumentController::enterTrack (const ara::RegionSequence* sequence, std::unique_ptr<ARATrack> track)
{
    const juce::ScopedWriteLock writing (tracksLock);
    const RenderGate closed (*this);
    auto& slot = tracks[sequence];
    auto replaced = std::move (slot);
    slot = std::move (track);
    return replaced;
}

// Removes the map entry and passes ownership to the caller; null when the sequence has no track.
// After this no new render can list the track, which is what retire relies on.
std::unique_ptr<ARATrack> ARADocumentController::takeTrack (const ara::RegionSequence* sequence)
{
    std::unique_ptr<ARATrack> taken;
    const juce::ScopedWriteLock writing (tracksLock);
    const RenderGate closed (*this);
    const auto found = tracks.find (sequence);
    if (found != tracks.end())
    {
        taken = std::move (found->second);
        tracks.erase (found);
    }
    return taken;
}

// Takes ownership of a track that has already left the map. Without holds it is destroyed when
// this function returns, since the parameter still owns it. Otherwise it moves to retiredTracks
// and the timer polls until the holds are gone, so that the audio thread never has to delete it.
void ARADocumentController::retire (std::unique_ptr<ARATrack> track)
{
    if (track == nullptr)
        return;

    // No new render can reach the track once it left the map; those that hold it finish first.
    if (track->renderHolds.load() == 0)
        return;

    retiredTracks.push_back (std::move (track));
    startTimer (retiredTrackCheckMs);
}

// Runs from the timer and at the end of each edit cycle. A hold count of zero is final here,
// because a retired track is no longer in the map and cannot be listed again.
void ARADocumentController::deleteReleasedTracks()
{
    retiredTracks.erase (std::remove_if (retiredTracks.begin(), retiredTracks.end(),
                                         [] (const auto& track) { return track->renderHolds.load() == 0; }),
                         retiredTracks.end());

    if (retiredTracks.empty())
        stopTimer();
}

void ARADocumentController::timerCallback()
{
    deleteReleasedTracks();
}

// The caller must reserve out beforehand, because the list is never grown on the audio thread.
// With a capacity of 8 and 10 tracks, the first 8 in map order are held; with a capacity of 0 the
// result is true and the list empty. After true, the same list has to go to releaseRenderHolds, or
// a removed track would stay retired.
bool ARADocumentController::holdTracksForRender (std::vector<ARATrack*>& out) noexcept
{
    out.clear();
    activeRenders.fetch_add (1);

    if (mapChanging.load())
    {
        activeRenders.fetch_sub (1);
        return false;
    }

    for (auto& [sequence, track] : tracks)
    {
        if (out.size() == out.capacity())
            break;

        // The hold is taken while activeRenders is still raised. Once a gate has seen that count
        // at zero, the holds of earlier listings are in place, so the test in retire cannot miss
        // one.
        track->renderHolds.fetch_add (1);
        out.push_back (track.get());
    }

    activeRenders.fetch_sub (1);
    return true;
}

void ARADocumentController::releaseRenderHolds (const std::vector<ARATrack*>& held) noexcept
{
    for (auto* track : held)
        track->renderHolds.fetch_sub (1);
}

//==============================================================================
ARATrack* ARADocumentController::getDefaultTrack()
{
    if (defaultTrack == nullptr)
    {
        // The member is set before the refreshes, so refreshOtherTracks already reaches the new
        // track's panel.
        defaultTrack = std::make_unique<ARATrack> (*this, nullptr);
        updateMusicalContext (nullptr);
        refreshAllTrackPanels();
    }

    return defaultTrack.get();
}

// Repeated calls for one renderer return the same track until bindPendingTrack moves it out or
// deletePendingTrack erases it. The slot is a reference into a std::map, which stays valid when
// other entries are added.
ARATrack* ARADocumentController::createTrackForEditorRenderer (const ara::EditorRenderer* renderer)
{
    auto& track = pendingTracks[renderer];
    if (track == nullptr)
    {
        track = std::make_unique<ARATrack> (*this, nullptr);
        updateMusicalContext (nullptr);
        refreshAllTrackPanels();
    }

    return track.get();
}

ARATrack* ARADocumentController::findPendingTrack (const ara::EditorRenderer* renderer) const
{
    const auto found = pendingTracks.find (renderer);
    return found != pendingTracks.end() ? found->second.get() : nullptr;
}

void ARADocumentController::bindPendingTrack (const ara::EditorRenderer* renderer, ara::RegionSequence* sequence)
{
    const auto found = pendingTracks.find (renderer);
    if (found == pendingTracks.end() || sequence == nullptr)
        return;

    auto track = std::move (found->second);
    pendingTracks.erase (found);
    // The sequence is set before the track enters the map, so whoever finds it there sees it
    // bound. It also makes getTracks treat it as a host track, since a track without a sequence
    // gets an empty list.
    track->setRegionSequence (sequence);

    auto* bound = track.get();
    auto replaced = enterTrack (sequence, std::move (track));

    TrackChooserRegistry::createForProject (this, true);
    addDocumentToTrackChooser (this, bound->document, sequence->getOrderIndex());

    if (replaced != nullptr)
    {
        // The replaced document leaves the chooser before retire, which may destroy the track at
        // once.
        removeDocumentFromTrackChooser (this, replaced->document);
        retire (std::move (replaced));
    }

    refreshAllTrackPanels();
}

// Erases directly instead of retiring, because renders list the tracks map and not this one. After
// bindPendingTrack there is no entry left, and the call does nothing.
void ARADocumentController::deletePendingTrack (const ara::EditorRenderer* renderer)
{
    pendingTracks.erase (renderer);
}

// Reads the map without the lock. That holds on the message thread, where the map is changed;
// other threads use collectTracks or the render holds.
ARATrack* ARADocumentController::findTrack (const ara::RegionSequence* sequence) const
{
    const auto found = tracks.find (sequence);
    return found != tracks.end() ? found->second.get() : nullptr;
}

// A null track asks for all host tracks. A default or pending track stands alone and gets an empty
// list.
std::vector<ARATrack*> ARADocumentController::getTracks (const ARATrack* track) const
{
    std::vector<ARATrack*> result;
    if (track != nullptr && (track == defaultTrack.get() || track->getRegionSequence() == nullptr))
        return result;

    for (auto& [sequence, each] : tracks)
        result.push_back (each.get());
    return result;
}

std::vector<ARATrack*> ARADocumentController::collectTracks() const
{
    const juce::ScopedReadLock reading (tracksLock);
    std::vector<ARATrack*> result;
    result.reserve (tracks.size());
    for (auto& [sequence, track] : tracks)
        result.push_back (track.get());
    return result;
}

void ARADocumentController::forEveryTrack (const std::function<void (ARATrack&)>& f)
{
    // A hook may change the map; walk a copy, and only the tracks that are still in it.
    std::vector<std::pair<const ara::RegionSequence*, ARATrack*>> walked;
    for (auto& [sequence, track] : tracks)
        walked.emplace_back (sequence, track.get());

    // Comparing the pointer as well as the key skips a track whose sequence was given another one
    // during the walk. Tracks added during the walk are not visited.
    for (auto& [sequence, track] : walked)
        if (findTrack (sequence) == track)
            f (*track);
}

void ARADocumentController::refreshAllTrackPanels()
{
    // Null leaves no track out: map, pending and default tracks are all refreshed.
    refreshOtherTracks (nullptr);
    refreshTrackChooserPanel (this);
}

void ARADocumentController::refreshOtherTracks (const ARATrack* skipped)
{
    auto refresh = [skipped] (ARATrack* track)
    {
        if (track != nullptr && track != skipped)
            track->document.refreshTrackPanel();
    };

    for (auto& [sequence, track] : tracks)
        refresh (track.get());
    for (auto& [renderer, track] : pendingTracks)
        refresh (track.get());
    refresh (defaultTrack.get());
}

bool ARADocumentController::isAaxHost() const
{
    return getWrapperKind() == WrapperKind::aax;
}

bool ARADocumentController::anyTrackHasClipFor (const void* hostObject) const
{
    return findTrackWithClipFor (hostObject) != nullptr;
}

//==============================================================================
float ARADocumentController::getAnalysisProgress (const ara::AudioSource* source) const
{
    const std::lock_guard<std::mutex> locked (progressLock);
    const auto found = analysisProgress.find (source);
    return found != analysisProgress.end() ? found->second : 0.0f;
}

void ARADocumentController::analysisStarted (ARAAudioSource* source)
{
    {
        const std::lock_guard<std::mutex> locked (progressLock);
        analysisProgress[source] = 0.0f;
    }
    // Notified after the lock is released, as in the two reports below. The mutex is not
    // recursive, so a listener that asked for the progress from inside the notification would
    // otherwise deadlock.
    notifyAudioSourceAnalysisProgressStarted (source);
}

void ARADocumentController::analysisProgressed (ARAAudioSource* source, double progress)
{
    {
        const std::lock_guard<std::mutex> locked (progressLock);
        auto& last = analysisProgress[source];
        // Passes on steps of more than one percent, so that frequent reports do not flood the
        // host. After 0.50, a report of 0.505 is dropped and 0.52 goes through and becomes the new
        // mark. A value below the mark is dropped as well, so the progress shown does not run
        // backwards.
        if ((float) progress <= last + 0.01f)
            return;
        last = (float) progress;
    }
    notifyAudioSourceAnalysisProgressUpdated (source, (float) progress);
}

void ARADocumentController::analysisCompleted (ARAAudioSource* source)
{
    {
        const std::lock_guard<std::mutex> locked (progressLock);
        // Set without the step test, so the end is recorded even when the last report was close to
        // 1.
        analysisProgress[source] = 1.0f;
    }
    notifyAudioSourceAnalysisProgressCompleted (source);
}

//==============================================================================
std::unique_ptr<ara::AudioSource> ARADocumentController::doCreateAudioSource (ara::Document& document, ara::AudioSourceHostRef hostRef,
                                                                             const ara::AudioSourceProperties& properties)
{
    return std::make_unique<ARAAudioSource> (document, hostRef, properties);
}

std::unique_ptr<ara::AudioModification> ARADocumentController::doCreateAudioModification (
    ara::AudioSource& source, ara::AudioModificationHostRef hostRef, const ara::AudioModificationProperties& properties,
    const ara::AudioModification* modificationToClone)
{
    auto modification = std::make_unique<ARAAudioModification> (source, hostRef, properties, modificationToClone);

    // The copy's clip later starts with the notes of the one it was copied from.
    if (modificationToClone != nullptr)
        if (auto* registry = getSharedTrackDataRegistry())
            registry->copyForClone (modificationToClone, modification.get());

    return modification;
}

//==============================================================================
void ARADocumentController::willBeginEditing()
{
    // Back to neutral for each cycle; otherwise a sequence added in a later, ordinary edit would
    // be taken for an undo.
    editState = 0;
}

// Work that needs the finished model waits until here, because within a cycle the host may add,
// move and remove objects in several steps.
void ARADocumentController::didEndEditing()
{
    startPendingSourceAnalysis();

    forEveryTrack ([] (ARATrack& track)
    {
        track.registerNewModifications();
        track.syncRegionsFromHost();

        if (track.document.clipRemoved)
            track.document.trackPanel.refreshAfterModelChange (true, false, false);
        // Cleared whether or not a refresh was due, so that a removal is answered once and not
        // again after the next cycle.
        track.document.clipRemoved = false;
    });

    refreshAllTrackPanels();
    deleteReleasedTracks();
}

//==============================================================================
void ARADocumentController::didAddRegionSequenceToDocument (ara::Document*, ara::RegionSequence* sequence)
{
    auto* manager = MainComponentManager::getInstance();
    ARATrack* added = nullptr;

    if (defaultTrack != nullptr)
    {
        // The editor already shows the default track: it becomes the first sequence's track.
        auto track = std::move (defaultTrack);
        track->setRegionSequence (sequence);
        added = track.get();
        if (auto replaced = enterTrack (sequence, std::move (track)))
            retire (std::move (replaced));
        addDocumentToTrackChooser (this, added->document, sequence->getOrderIndex());
    }
    else
    {
        auto track = std::make_unique<ARATrack> (*this, sequence);
        added = track.get();
        // With an empty slot enterTrack returns null and nothing is retired.
        if (auto replaced = enterTrack (sequence, std::move (track)))
            retire (std::move (replaced));
        addDocumentToTrackChooser (this, added->document, sequence->getOrderIndex());

        if (manager != nullptr)
            manager->restoreStoredState (sequence->getOrderIndex(), added->document);
    }

    // A track the host brings back by an undo gets the state it had when it went.
    if (editState == 1 && sequence->getOrderIndex() != -1 && manager != nullptr)
    {
        auto& kept = manager->removedTrackStates;
        const auto found = kept.find (sequence->getOrderIndex());
        if (found != kept.end())
        {
            // The stream reads the kept block in place without copying it, so the entry may be
            // erased only after readState has returned.
            juce::MemoryInputStream input (found->second, false);
            added->document.readState (input, {});
            kept.erase (found);
        }
    }

    updateMusicalContext (nullptr);
}

// The track is still whole and in the map here. Its state and notes have to be saved before the
// last line, after which the track may be gone.
void ARADocumentController::willRemoveRegionSequenceFromDocument (ara::Document*, ara::RegionSequence* sequence)
{
    // An empty selection must never bring back a sequence that is gone.
    if (lastSelectedSequence == sequence)
        lastSelectedSequence = nullptr;

    auto* track = findTrack (sequence);
    if (track == nullptr)
        return;

    const int orderIndex = sequence->getOrderIndex();
    auto* manager = MainComponentManager::getInstance();

    // Depends on the host deactivating the modification earlier in the same edit cycle; a plain
    // deletion leaves editState at 0 and keeps no state. A later removal at the same order index
    // replaces the earlier state, and a failed write leaves the earlier one in place.
    if (editState == -1 && orderIndex != -1 && manager != nullptr)
    {
        juce::MemoryOutputStream output;
        if (track->document.writeState (output))
            manager->removedTrackStates[orderIndex] = output.getMemoryBlock();
    }

    // An undo brings the track back with the notes its clips had.
    if (auto* registry = getSharedTrackDataRegistry())
        registry->keepDocument (static_cast<const DocumentCore*> (&track->document), orderIndex);

    removeDocumentFromTrackChooser (this, track->document);
    // The pointer found above must not be used past this point.
    retire (takeTrack (sequence));
}

//==============================================================================
void ARADocumentController::doUpdateMusicalContextContent (ara::MusicalContext* context, const ara::ARAContentTimeRange*,
                                                          ara::ContentUpdateScopes)
{
    // The grid comes first, because the loops below are placed from it.
    updateMusicalContext (context);

    // Every host track's loop follows the new tempo map; a track without a sequence places none.
    forEveryTrack ([] (ARATrack& track)
    {
        track.reapplyHostLoop();
        track.document.repaint();
    });
}

// Called before the host's values are applied: the sequence still answers with the old ones and
// properties carries the new ones. That is why the comparisons work and why the musical context is
// taken from properties.
void ARADocumentController::willUpdateRegionSequenceProperties (ara::RegionSequence* sequence,
                                                               const ara::RegionSequenceProperties& properties)
{
    auto* track = findTrack (sequence);
    if (track == nullptr)
        return;

    track->setRenderMusicalContext (properties.musicalContext);

    const auto newName = fromHostText (properties.name);
    if (newName != track->getName())
        track->setName (newName);

    if (properties.colour.has_value() && properties.colour != sequence->getColour())
        track->setColour (*properties.colour);

    if (properties.orderIndex == sequence->getOrderIndex())
        return;

    // Order indices identify stored track states, so a changed index matters differently by host.
    // Under AAX the state stored for the new index is loaded into the track and the document is
    // marked as changed. One other host kind gets only that mark, and the rest are told that the
    // content of the track's modifications and their regions has changed.
    if (isAaxHost())
    {
        if (auto* manager = MainComponentManager::getInstance())
            manager->restoreStoredState (properties.orderIndex, track->document);
        notifyDocumentDataChanged();
    }
    else if (getHostKind() == HostKind::luna)
    {
        notifyDocumentDataChanged();
    }
    else
    {
        for (auto* modification : track->getKnownModifications())
        {
            notifyAudioModificationContentChanged (modification, ara::ContentUpdateScope::everythingChanged);
            for (auto* region : modification->getPlaybackRegions())
                notifyPlaybackRegionContentChanged (region, ara::ContentUpdateScope::everythingChanged);
        }
    }
}

void ARADocumentController::didAddPlaybackRegionToRegionSequence (ara::RegionSequence* sequence, ara::PlaybackRegion* region)
{
    if (auto* track = findTrack (sequence))
        track->addPlaybackRegion (region);

    updateMusicalContext (nullptr);
}

void ARADocumentController::willRemovePlaybackRegionFromRegionSequence (ara::RegionSequence* sequence, ara::PlaybackRegion* region)
{
    if (auto* track = findTrack (sequence))
        track->removePlaybackRegion (region);
}

//==============================================================================
void ARADocumentController::willDeactivateAudioSourceForUndoHistory (ara::AudioSource* source, bool)
{
    // A source the host keeps for undo waits for its analysis again when it comes back.
    if (auto* task = PitchTrackTask::getInstance())
        if (task->cancelSourceAnalysis (static_cast<ARAAudioSource*> (source), this))
            pendingSources.insert (source);
}

// Analyses are keyed by persistent id, so the record moves to the new id before the source takes
// it; otherwise the content hooks would look under the new id and find nothing. An id that is
// unchanged or not valid UTF-8 leaves the key as it is.
void ARADocumentController::willUpdateAudioSourceProperties (ara::AudioSource* source, const ara::AudioSourceProperties& properties)
{
    const auto& newId = properties.persistentId;
    if (newId == source->getPersistentId() || ! juce::CharPointer_UTF8::isValidString (newId.data(), (int) newId.size()))
        return;

    if (auto* task = PitchTrackTask::getInstance())
        task->renameClipKey (juce::String (source->getPersistentId()), juce::String::fromUTF8 (newId.data(), (int) newId.size()), this);
}

//==============================================================================
void ARADocumentController::willDeactivateAudioModificationForUndoHistory (ara::AudioModification*, bool deactivate)
{
    // Stays set for the rest of the edit cycle, where the hooks for added and removed sequences
    // read it.
    editState = deactivate ? -1 : 1;
}

void ARADocumentController::willDestroyAudioModification (ara::AudioModification* modification)
{
    forEveryTrack ([modification] (ARATrack& track)
    {
        // A track may know the modification already or still be waiting for it, and both must let
        // go before the object is destroyed. The document drops its clips first, then the track
        // forgets the pointer.
        if (track.knowsModification (modification) || track.isWaitingFor (modification))
        {
            track.document.removeAraModification (modification);
            track.forgetModification (modification);
        }
    });

    if (auto* registry = getSharedTrackDataRegistry())
        registry->removeOwner (modification);

}

void ARADocumentController::willUpdatePlaybackRegionProperties (ara::PlaybackRegion* region,
                                                               const ara::PlaybackRegionProperties& properties)
{
    // The region still names its present sequence here, so the change reaches the track that holds
    // it now, even if the new properties move it to another one.
    if (auto* track = findTrack (region->getRegionSequence()))
        track->updateRegionProperties (region, properties);
}

void ARADocumentController::willDestroyPlaybackRegion (ara::PlaybackRegion* region)
{
    if (auto* track = findTrack (region->getRegionSequence()))
        track->removePlaybackRegion (region);
}

//==============================================================================
bool ARADocumentController::doIsAudioSourceContentAvailable (const ara::AudioSource* source, ara::ARAContentType type)
{
    auto* task = PitchTrackTask::getInstance();
    // An analysis under the source's persistent id is what makes its notes available. Before it
    // exists, or without a task, the host is told there are none.
    return type == ara::kARAContentTypeNotes && task != nullptr && task->containsKey (juce::String (source->getPersistentId()));
}

ara::ContentGrade ARADocumentController::doGetAudioSourceContentGrade (const ara::AudioSource*, ara::ARAContentType)
{
    return ara::ContentGrade::detected;
}

bool ARADocumentController::doIsAudioModificationContentAvailable (const ara::AudioModification* modification, ara::ARAContentType type)
{
    return type == ara::kARAContentTypeNotes && anyTrackHasClipFor (modification);
}

ara::ContentGrade ARADocumentController::doGetAudioModificationContentGrade (const ara::AudioModification*, ara::ARAContentType)
{
    return ara::ContentGrade::detected;
}

bool ARADocumentController::doIsPlaybackRegionContentAvailable (const ara::PlaybackRegion* region, ara::ARAContentType type)
{
    return type == ara::kARAContentTypeNotes && anyTrackHasClipFor (region);
}

ara::ContentGrade ARADocumentController::doGetPlaybackRegionContentGrade (const ara::PlaybackRegion*, ara::ARAContentType)
{
    return ara::ContentGrade::detected;
}

// For notes this is the exact opposite of availability: a source is incomplete until its key has
// an analysis.
bool ARADocumentController::doIsAudioSourceContentAnalysisIncomplete (const ara::AudioSource* source, ara::ARAContentType type)
{
    if (type != ara::kARAContentTypeNotes)
        return true;

    auto* task = PitchTrackTask::getInstance();
    return task == nullptr || ! task->containsKey (juce::String (source->getPersistentId()));
}

//==============================================================================
std::unique_ptr<ara::PlaybackRenderer> ARADocumentController::doCreatePlaybackRenderer()
{
    return std::make_unique<ARAPlaybackRenderer> (*this);
}

void ARADocumentController::doDestroyPlaybackRenderer (ara::PlaybackRenderer*)
{
    // Resets every track in the map, whichever renderer is going, since the renderer passed in is
    // not looked at.
    forEveryTrack ([] (ARATrack& track) { track.resetRenderingForAax(); });
}

std::unique_ptr<ara::EditorRenderer> ARADocumentController::doCreateEditorRenderer()
{
    return std::make_unique<ARAEditorRenderer> (*this);
}

void ARADocumentController::doDestroyEditorRenderer (ara::EditorRenderer* renderer)
{
    // Covers a renderer that goes before the host named its sequence. A track that was bound by
    // then belongs to the map and stays.
    deletePendingTrack (renderer);
}

std::unique_ptr<ara::EditorView> ARADocumentController::doCreateEditorView()
{
    return std::make_unique<ARAEditorView> (*this);
}

} // namespace kaloret
