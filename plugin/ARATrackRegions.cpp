#include "plugin/ARATrack.h"

#include "platform/HostKind.h"
#include "plugin/ARAAudioModification.h"
#include "plugin/ARADocumentController.h"

#include <algorithm>

namespace kaloret
{

namespace
{
juce::String regionName (const std::optional<std::string>& text)
{
    if (! text.has_value() || ! juce::CharPointer_UTF8::isValidString (text->data(), (int) text->size()))
        return {};
    return juce::String::fromUTF8 (text->data(), (int) text->size());
}
} // namespace

//==============================================================================
double ARATrack::computeStretch (const ara::PlaybackRegionProperties& properties, const ara::AudioSource& source)
{
    if ((properties.transformationFlags & ara::PlaybackTransformation::timeStretch) == 0)
        return 1.0;

    // Only the part of the modification range the source really has is stretched over the
    // playback duration.
    const double sourceLength = source.getSampleRate() > 0.0 ? (double) source.getSampleCount() / source.getSampleRate() : 0.0;
    const double sourceEnd = properties.startInModificationTime + properties.durationInModificationTime;
    const double effective = properties.durationInModificationTime - std::max (0.0, sourceEnd - sourceLength);
    return effective > 0.0 ? properties.durationInPlaybackTime / effective : 1.0;
}

void ARATrack::updateRegionProperties (ara::PlaybackRegion* region, const ara::PlaybackRegionProperties& properties)
{
    const auto& current = region->getProperties();
    const bool logic = hostKind == HostKind::logic;
    const auto newName = logic ? juce::String() : regionName (properties.name);
    const bool sameName = logic || regionName (current.name) == newName;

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

    if (cloneSource != nullptr || snapshot != nullptr)
    {
        // A copy of an edited clip starts with its notes, without waiting for an analysis.
        const auto* from = cloneSource != nullptr ? cloneSource : modification;
        const auto* fromOrigin = cloneSource != nullptr ? cloneSource->getClonedAudioModification() : nullptr;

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

    if (ours != nullptr)
        ours->forgetCloneSource();
}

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

//==============================================================================
void ARATrack::notifyHostOfChange (int clipId, bool refreshPanels, bool notifySource)
{
    constexpr auto noteEdit = ara::ContentUpdateScope::timingUnchanged | ara::ContentUpdateScope::tuningUnchanged
                            | ara::ContentUpdateScope::harmonyUnchanged;
    constexpr auto everything = ara::ContentUpdateScope::everythingChanged;

    auto notify = [this, notifySource] (ara::AudioModification* modification, ara::ContentUpdateScopes scopes)
    {
        controller.notifyAudioModificationContentChanged (modification, scopes);
        for (auto* region : modification->getPlaybackRegions())
            controller.notifyPlaybackRegionContentChanged (region, scopes);
        if (notifySource)
            controller.notifyAudioSourceContentChanged (&modification->getAudioSource(), everything);
    };

    const auto object = document.clipAraObjects.find (clipId);
    auto* modification = object != document.clipAraObjects.end() ? findKnownModification (object->second) : nullptr;

    if (modification != nullptr)
    {
        notify (modification, noteEdit);
    }
    else if (isAaxHost() || hostKind == HostKind::luna)
    {
        controller.notifyDocumentDataChanged();
    }
    else
    {
        for (auto* known : knownModifications)
            notify (known, everything);

        if (clipId == -2)
            for (auto* source : controller.getDocument()->getAudioSources())
                for (auto* each : source->getAudioModifications())
                    controller.notifyAudioModificationContentChanged (each, everything);
    }

    if (refreshPanels)
        controller.refreshAllTrackPanels();
}

ara::AudioModification* ARATrack::findKnownModification (const void* hostObject) const
{
    for (auto* modification : knownModifications)
        if (modification == hostObject)
            return modification;
    return nullptr;
}

} // namespace kaloret
