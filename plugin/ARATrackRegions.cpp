/*
 * Brings the host's modifications and regions into the track's document and passes content changes
 * back to the controller. A modification becomes known at once in addModification when its notes
 * are at hand, else it waits until registerNewModifications hands it over. A pending region turns
 * into a placed one in syncRegionsFromHost, but only after its modification is known, so
 * registering has to come before syncing. The set of placed regions changes under the track's
 * write lock, because renders read it.
 */
#include "plugin/ARATrack.h"

#include "platform/HostKind.h"
#include "plugin/ARAAudioModification.h"
#include "plugin/ARADocumentController.h"
#include "plugin/AraSourceReader.h"

#include <algorithm>
#include <set>

namespace kaloret
{

//==============================================================================
double ARATrack::computeStretch (const ara::PlaybackRegionProperties& properties, const ara::AudioSource& source)
{
    // Without the time-stretch flag the durations are not looked at, even where they differ.
    if ((properties.transformationFlags & ara::PlaybackTransformation::timeStretch) == 0)
        return 1.0;

    // Only the part of the modification range the source really has is stretched over the
    // playback duration.
    const double sourceLength = source.getSampleRate() > 0.0 ? (double) source.getSampleCount() / source.getSampleRate() : 0.0;
    const double sourceEnd = properties.startInModificationTime + properties.durationInModificationTime;
    // Takes off the part of the range that lies behind the source's end. With a 10 s source and a
    // range from 8 to 12 s, 2 of the 4 s overhang and 2 remain; played over 4 s that gives a
    // stretch of 2, where the plain durations would give 1.
    const double effective = properties.durationInModificationTime - std::max (0.0, sourceEnd - sourceLength);
    return effective > 0.0 ? properties.durationInPlaybackTime / effective : 1.0;
}

void ARATrack::updateRegionProperties (ara::PlaybackRegion* region, const ara::PlaybackRegionProperties& properties)
{
    // The region must still hold its old properties at this point. Were the new ones stored first,
    // nothing would look changed and the document would not hear of it. For the same reason the
    // stretch below is computed from the new properties and not from the region.
    const auto& current = region->getProperties();
    const bool logic = hostKind == HostKind::logic;
    const auto newName = logic ? juce::String() : fromHostText (properties.name);
    // On Logic a changed name alone does not count as a change, and the document gets an empty
    // one.
    const bool sameName = logic || fromHostText (current.name) == newName;

    constexpr auto fades = ara::PlaybackTransformation::contentBasedFadeAtHead | ara::PlaybackTransformation::contentBasedFadeAtTail;

    if (properties.startInPlaybackTime == current.startInPlaybackTime
        && properties.durationInPlaybackTime == current.durationInPlaybackTime
        && properties.startInModificationTime == current.startInModificationTime
        && properties.durationInModificationTime == current.durationInModificationTime
        && (properties.transformationFlags & fades) == (current.transformationFlags & fades)
        && sameName)
        return;

    const double stretch = computeStretch (properties, region->getAudioModification().getAudioSource());
    document.setClipProperties (region, properties.startInPlaybackTime,
                                properties.startInPlaybackTime + properties.durationInPlaybackTime,
                                properties.startInModificationTime,
                                properties.startInModificationTime + properties.durationInModificationTime, stretch,
                                (properties.transformationFlags & ara::PlaybackTransformation::contentBasedFadeAtHead) != 0,
                                (properties.transformationFlags & ara::PlaybackTransformation::contentBasedFadeAtTail) != 0,
                                newName);
}

//==============================================================================
void ARATrack::addModification (ara::AudioModification* modification)
{
    auto* registry = document.trackRegistry;
    auto* ours = dynamic_cast<ARAAudioModification*> (modification);
    const auto* cloneSource = ours != nullptr ? ours->getCloneSource() : nullptr;
    const auto* snapshot = registry != nullptr ? registry->findSnapshot (modification, isAaxHost()) : nullptr;
    const auto& id = modification->getPersistentId();

    // A clip block the archive kept for this track wins over every snapshot.
    const bool archived = getOrderIndex() != -1 && registry != nullptr
                       && registry->findArchivedEntry (modification, getOrderIndex()) != -1;

    // The notes come from the clone source first, else from the snapshot found for the
    // modification itself. With an archived entry the modification goes to the waiting sets
    // instead, unless it is known already, and takesArchivedClip then finds it by its id.
    if ((cloneSource != nullptr || snapshot != nullptr) && ! archived)
    {
        // A copy of an edited clip starts with its notes, without waiting for an analysis.
        const auto* from = cloneSource != nullptr ? cloneSource : modification;
        const auto* fromOrigin = cloneSource != nullptr ? cloneSource->getClonedAudioModification() : nullptr;

        // At -1 the document made no clip, so the modification waits like one that came without
        // notes.
        if (document.addHostClip (from, fromOrigin, modification, juce::String (id)) == -1)
        {
            waitingModifications.insert (modification);
            waitingModificationIds.insert (id);
        }
        else
        {
            knownModifications.insert (modification);
            knownModificationIds.insert (id);
        }
    }
    else if (! knowsModification (modification))
    {
        waitingModifications.insert (modification);
        waitingModificationIds.insert (id);
    }

    // Done whichever branch ran, so that a later add of this modification does not start from the
    // same clone source again.
    if (ours != nullptr)
        ours->forgetCloneSource();
}

// Each modification is marked known as it is collected, so a second call does not queue it again.
// It also stays in the waiting sets until markModificationPlaced takes it off.
void ARATrack::registerNewModifications()
{
    if (waitingModifications.empty())
        return;

    std::vector<const void*> objects;
    std::vector<juce::String> ids, keys;

    for (auto* modification : waitingModifications)
    {
        if (knowsModification (modification))
            continue;

        // Studio One first shows an archived track's clips on the track of index 0.
        if (skipsForStudioOne (modification))
            continue;

        // The three lists run in parallel: one index means one modification in all of them. The
        // key is the id of the audio source, so modifications of one source share it.
        objects.push_back (modification);
        ids.push_back (juce::String (modification->getPersistentId()));
        keys.push_back (juce::String (modification->getAudioSource().getPersistentId()));
        knownModifications.insert (modification);
        knownModificationIds.insert (modification->getPersistentId());
    }

    if (objects.empty())
        return;

    document.addPendingClips (objects, ids, keys);
    document.rebuildTracksFromAra();
}

// Applies to the track of order index 0 only. A modification archived under index 3 is skipped
// there and stays waiting, so the next registerNewModifications asks again; one archived under
// index 0 alone goes through.
bool ARATrack::skipsForStudioOne (const ara::AudioModification* modification) const
{
    auto* registry = document.trackRegistry;
    if (hostKind != HostKind::studioOne || getOrderIndex() != 0 || registry == nullptr)
        return false;

    for (const auto& entry : registry->archived)
        if (entry.modification == modification && entry.orderIndex != 0)
            return true;
    return false;
}

//==============================================================================
void ARATrack::queueRegionContentChanged (const void* region, int scope)
{
    // The controller ignores objects its document does not hold.
    controller.notifyPlaybackRegionContentChanged (static_cast<ara::PlaybackRegion*> (const_cast<void*> (region)), scope);
}

void ARATrack::queueModificationContentChanged (const void* object, int scope, bool withRegions)
{
    // A cast from void does not adjust the address, so the pointer must have been made from an
    // ara::AudioModification pointer. The controller is asked about it before its regions are
    // followed.
    auto* modification = static_cast<ara::AudioModification*> (const_cast<void*> (object));
    if (! controller.isKnownAudioModification (modification))
        return;

    controller.notifyAudioModificationContentChanged (modification, scope);
    if (withRegions)
        for (auto* region : modification->getPlaybackRegions())
            controller.notifyPlaybackRegionContentChanged (region, scope);
}

void ARATrack::queueSourceContentChanged (const void* object, int scope)
{
    auto* modification = static_cast<ara::AudioModification*> (const_cast<void*> (object));
    if (controller.isKnownAudioModification (modification))
        controller.notifyAudioSourceContentChanged (&modification->getAudioSource(), scope);
}

void ARATrack::notifyAllContentChanged (bool notifySource, bool everySourceModification)
{
    // These hosts get one notice for the whole document in place of those for single objects, so
    // neither flag matters here.
    if (isAaxHost() || hostKind == HostKind::luna)
    {
        controller.notifyDocumentDataChanged();
        return;
    }

    for (auto* modification : knownModifications)
    {
        queueModificationContentChanged (modification, ara::ContentUpdateScope::everythingChanged, true);
        if (notifySource)
            queueSourceContentChanged (modification, ara::ContentUpdateScope::everythingChanged);
    }

    // Walks the whole ARA document, so modifications that other tracks play are reported too,
    // though without their regions.
    if (everySourceModification)
        for (auto* source : controller.getDocument()->getAudioSources())
            for (auto* modification : source->getAudioModifications())
                controller.notifyAudioModificationContentChanged (modification, ara::ContentUpdateScope::everythingChanged);
}

void ARATrack::refreshAllTrackPanels()
{
    controller.refreshAllTrackPanels();
}

void ARATrack::markModificationPlaced (const void* object)
{
    auto* modification = static_cast<ara::AudioModification*> (const_cast<void*> (object));
    // The id is read from the object only after its address was found in the waiting set, so an
    // object this track does not wait for is not followed.
    if (waitingModifications.erase (modification) != 0)
        waitingModificationIds.erase (modification->getPersistentId());
}

ara::AudioModification* ARATrack::findKnownModification (const void* hostObject) const
{
    // Compares addresses without following the given object; one that is not known gives null.
    for (auto* modification : knownModifications)
        if (modification == hostObject)
            return modification;
    return nullptr;
}

//==============================================================================
void ARATrack::syncRegionsFromHost()
{
    bool queued = false;

    for (auto it = pendingRegions.begin(); it != pendingRegions.end();)
    {
        auto* region = *it;
        auto& modification = region->getAudioModification();
        auto& source = modification.getAudioSource();

        // It waits for its modification's clip to be on its way and for its samples.
        if (! knowsModification (&modification) || ! source.isSampleAccessEnabled())
        {
            ++it;
            continue;
        }

        const auto& properties = region->getProperties();
        const double playStart = properties.startInPlaybackTime;
        const double sourceStart = properties.startInModificationTime;
        // The record is to own the reader only when the controller does not share it, hence the
        // negated flag in the call below.
        const auto reader = controller.getSourceReader (&source);
        const auto name = hostKind == HostKind::logic ? juce::String() : fromHostText (properties.name);

        document.queueAraClip (region, &modification, playStart, playStart + properties.durationInPlaybackTime, sourceStart,
                               sourceStart + properties.durationInModificationTime, computeStretch (properties, source),
                               region->hasFadeAtHead(), region->hasFadeAtTail(), reader.reader, ! reader.shared, false, {}, -1, name);

        // Erasing gives the next pending region, which moves the loop on without using the erased
        // position.
        it = pendingRegions.erase (it);
        {
            // Held for the insertion alone, so a render that copies the placed regions does not
            // wait while a clip is queued.
            const juce::ScopedWriteLock writing (trackLock);
            placedRegions.insert (region);
        }
        queued = true;
    }

    std::set<const void*> placed;
    // Runs even when this pass queued nothing, so that records left by an earlier pass get their
    // turn.
    document.applyAraRegionUpdates (placed, false);

    if (queued)
        controller.refreshAllTrackPanels();
}

// Works for a pending region as for a placed one: erasing a region that a set does not hold
// changes nothing.
void ARATrack::removePlaybackRegion (ara::PlaybackRegion* region)
{
    document.removeRegionClip (region);
    {
        const juce::ScopedWriteLock writing (trackLock);
        placedRegions.erase (region);
    }
    pendingRegions.erase (region);
}

} // namespace kaloret
