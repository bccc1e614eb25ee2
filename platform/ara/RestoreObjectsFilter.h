#pragma once

#include <string>
#include <utility>
#include <vector>

namespace kaloret::ara
{

class Document;
class AudioSource;
class AudioModification;

/** What the host asks a restore to bring back, and which of its current objects stands for
    an object the archive names by persistent id. Without host filter everything is
    restored and every id stands for itself. */
class RestoreObjectsFilter
{
public:
    /** The ids the archive holds, paired with the current ids that take their state. */
    using IdMap = std::vector<std::pair<std::string, std::string>>;

    /** A filter that restores everything of the document. */
    explicit RestoreObjectsFilter (const Document& document);

    /** A host filter: the objects of idMaps restore from the archived ids paired with theirs;
        other archived ids restore nothing. */
    RestoreObjectsFilter (const Document& document, bool documentData, IdMap audioSourceIds, IdMap audioModificationIds);

    bool shouldRestoreDocumentData() const noexcept { return documentData; }

    /** The current audio source that takes the state archived under id; null when none. */
    AudioSource* getAudioSourceToRestoreStateWithId (const std::string& archivedId) const;

    /** The current audio modification that takes the state archived under id; null when none. */
    AudioModification* getAudioModificationToRestoreStateWithId (const std::string& archivedId) const;

private:
    const std::string* currentIdFor (const IdMap& ids, const std::string& archivedId) const;

    const Document& document;
    bool filtered;
    bool documentData;
    IdMap audioSourceIds;
    IdMap audioModificationIds;
};

} // namespace kaloret::ara
