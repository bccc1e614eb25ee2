#pragma once

#include "platform/ara/HostRefs.h"

#include <optional>
#include <string>
#include <vector>

namespace kaloret::ara
{

class AudioSource;
class PlaybackRegion;

/** What the host says about an audio modification. */
struct AudioModificationProperties
{
    std::optional<std::string> name;
    std::string persistentId;
};

/** A host audio modification: one edited version of an audio source, and the playback
    regions that play it. A modification the host cloned from another one knows that one
    for as long as it lives. */
class AudioModification
{
public:
    AudioModification (AudioSource& sourceToUse, AudioModificationHostRef hostRefToUse,
                       const AudioModificationProperties& propertiesToUse,
                       const AudioModification* cloneSourceToUse = nullptr)
        : audioSource (sourceToUse), hostRef (hostRefToUse), properties (propertiesToUse), cloneSource (cloneSourceToUse) {}
    virtual ~AudioModification() = default;

    AudioSource& getAudioSource() const noexcept                 { return audioSource; }
    AudioModificationHostRef getHostRef() const noexcept         { return hostRef; }
    const AudioModificationProperties& getProperties() const noexcept { return properties; }
    const std::string& getPersistentId() const noexcept          { return properties.persistentId; }

    /** The modification this one was cloned from; null when none or when it is gone. */
    const AudioModification* getClonedAudioModification() const noexcept { return cloneSource; }

    bool isDeactivatedForUndoHistory() const noexcept            { return deactivatedForUndoHistory; }

    const std::vector<PlaybackRegion*>& getPlaybackRegions() const noexcept { return playbackRegions; }

    AudioModification (const AudioModification&) = delete;
    AudioModification& operator= (const AudioModification&) = delete;

private:
    friend class DocumentController;

    AudioSource& audioSource;
    AudioModificationHostRef hostRef;
    AudioModificationProperties properties;
    const AudioModification* cloneSource;
    bool deactivatedForUndoHistory = false;
    std::vector<PlaybackRegion*> playbackRegions;
};

} // namespace kaloret::ara
