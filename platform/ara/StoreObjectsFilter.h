#pragma once

#include <vector>

namespace kaloret::ara
{

class AudioSource;
class AudioModification;

/** What the host asks a store to hold: document data or not, and which audio sources and
    modifications, in the host's order. A store without a host filter asks for everything. */
class StoreObjectsFilter
{
public:
    StoreObjectsFilter (bool documentDataToUse, std::vector<AudioSource*> sources,
                        std::vector<AudioModification*> modifications)
        : documentData (documentDataToUse), audioSources (std::move (sources)), audioModifications (std::move (modifications)) {}

    bool shouldStoreDocumentData() const noexcept { return documentData; }
    const std::vector<AudioSource*>& getAudioSourcesToStore() const noexcept { return audioSources; }
    const std::vector<AudioModification*>& getAudioModificationsToStore() const noexcept { return audioModifications; }

private:
    bool documentData;
    std::vector<AudioSource*> audioSources;
    std::vector<AudioModification*> audioModifications;
};

} // namespace kaloret::ara
