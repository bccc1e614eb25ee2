/*
 * Describes where a stretch of an audio modification sits in playback, as a stored copy of the
 * host's properties with read access to it. A region has two time ranges, one inside the
 * modification and one in playback time, each with its own start and duration. The time, name and
 * flag getters read straight from the stored properties, so a change there shows in all of them at
 * once.
 */
#pragma once

#include "platform/ara/ContentRecords.h"
#include "platform/ara/HostRefs.h"

#include <optional>
#include <string>

namespace kaloret::ara
{

class AudioModification;
class MusicalContext;
class RegionSequence;

/** What the host says about a playback region. Times are in seconds. */
struct PlaybackRegionProperties
{
    int32_t transformationFlags = PlaybackTransformation::none;
    double startInModificationTime = 0.0;
    double durationInModificationTime = 0.0;
    double startInPlaybackTime = 0.0;
    double durationInPlaybackTime = 0.0;
    // This pointer and the next start as null and are not owned; code that gets them through the
    // region's getters has to allow for null.
    MusicalContext* musicalContext = nullptr;
    RegionSequence* regionSequence = nullptr;
    std::optional<std::string> name;
    std::optional<Colour> colour;
};

/** A host playback region: a stretch of an audio modification placed on a region sequence. */
class PlaybackRegion
{
public:
    PlaybackRegion (AudioModification& modificationToUse, PlaybackRegionHostRef hostRefToUse,
                    const PlaybackRegionProperties& propertiesToUse)
        : audioModification (modificationToUse), hostRef (hostRefToUse), properties (propertiesToUse) {}
    virtual ~PlaybackRegion() = default;

    AudioModification& getAudioModification() const noexcept { return audioModification; }
    PlaybackRegionHostRef getHostRef() const noexcept        { return hostRef; }
    const PlaybackRegionProperties& getProperties() const noexcept { return properties; }
    RegionSequence* getRegionSequence() const noexcept       { return properties.regionSequence; }
    MusicalContext* getMusicalContext() const noexcept       { return properties.musicalContext; }
    const std::optional<std::string>& getName() const noexcept { return properties.name; }

    double getStartInPlaybackTime() const noexcept           { return properties.startInPlaybackTime; }
    double getDurationInPlaybackTime() const noexcept        { return properties.durationInPlaybackTime; }
    // Computed on each call, so it cannot disagree with start and duration: a start of 12.0 and a
    // duration of 3.5 give 15.5.
    double getEndInPlaybackTime() const noexcept             { return properties.startInPlaybackTime + properties.durationInPlaybackTime; }
    double getStartInModificationTime() const noexcept       { return properties.startInModificationTime; }
    double getDurationInModificationTime() const noexcept    { return properties.durationInModificationTime; }

    // Each of these queries masks out its own flag, so several transformations can be on at the
    // same time.
    bool isTimeStretched() const noexcept { return (properties.transformationFlags & PlaybackTransformation::timeStretch) != 0; }
    bool hasFadeAtHead() const noexcept   { return (properties.transformationFlags & PlaybackTransformation::contentBasedFadeAtHead) != 0; }
    bool hasFadeAtTail() const noexcept   { return (properties.transformationFlags & PlaybackTransformation::contentBasedFadeAtTail) != 0; }

    PlaybackRegion (const PlaybackRegion&) = delete;
    PlaybackRegion& operator= (const PlaybackRegion&) = delete;

private:
    friend class DocumentController;

    // A reference, so a region keeps the same modification for life, and that modification must
    // stay alive while the region uses it.
    AudioModification& audioModification;
    PlaybackRegionHostRef hostRef;
    PlaybackRegionProperties properties;
};

} // namespace kaloret::ara
