#pragma once

#include "platform/ara/HostRefs.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kaloret::ara
{

class Document;
class AudioModification;

/** What the host says about an audio source. */
struct AudioSourceProperties
{
    std::optional<std::string> name;
    std::string persistentId;
    int64_t sampleCount = 0;
    double sampleRate = 44100.0;
    int channelCount = 1;
    bool merits64BitSamples = false;
};

/** A host audio source: its properties, whether the plug-in may read its samples, whether
    the host keeps it only for undo, and its audio modifications. */
class AudioSource
{
public:
    AudioSource (Document& documentToUse, AudioSourceHostRef hostRefToUse, const AudioSourceProperties& propertiesToUse)
        : document (documentToUse), hostRef (hostRefToUse), properties (propertiesToUse) {}
    virtual ~AudioSource() = default;

    Document& getDocument() const noexcept                 { return document; }
    AudioSourceHostRef getHostRef() const noexcept         { return hostRef; }
    const AudioSourceProperties& getProperties() const noexcept { return properties; }
    const std::string& getPersistentId() const noexcept    { return properties.persistentId; }
    int64_t getSampleCount() const noexcept                { return properties.sampleCount; }
    double getSampleRate() const noexcept                  { return properties.sampleRate; }
    int getChannelCount() const noexcept                   { return properties.channelCount; }

    /** True while the host lets the plug-in read the samples. */
    bool isSampleAccessEnabled() const noexcept            { return sampleAccessEnabled; }

    /** True while the host keeps the source only for its undo history. */
    bool isDeactivatedForUndoHistory() const noexcept      { return deactivatedForUndoHistory; }

    const std::vector<AudioModification*>& getAudioModifications() const noexcept { return audioModifications; }

    AudioSource (const AudioSource&) = delete;
    AudioSource& operator= (const AudioSource&) = delete;

private:
    friend class DocumentController;

    Document& document;
    AudioSourceHostRef hostRef;
    AudioSourceProperties properties;
    bool sampleAccessEnabled = false;
    bool deactivatedForUndoHistory = false;
    std::vector<AudioModification*> audioModifications;
};

} // namespace kaloret::ara
