/*
 * Finds the current object that takes an archived object's state in two steps: the archived id is
 * turned into a current id, and the document is then searched for the object with that id.
 */
#include "platform/ara/RestoreObjectsFilter.h"

#include "platform/ara/AudioModification.h"
#include "platform/ara/AudioSource.h"
#include "platform/ara/Document.h"

namespace kaloret::ara
{

RestoreObjectsFilter::RestoreObjectsFilter (const Document& documentToUse)
    : document (documentToUse), filtered (false), documentData (true)
{
}

RestoreObjectsFilter::RestoreObjectsFilter (const Document& documentToUse, bool documentDataToUse,
                                            IdMap sourceIds, IdMap modificationIds)
    : document (documentToUse), filtered (true), documentData (documentDataToUse),
      audioSourceIds (std::move (sourceIds)), audioModificationIds (std::move (modificationIds))
{
}

// The result points into the id map or at archivedId itself, so it is valid only as long as they
// are. If the only pair is "a1" and "b7", a host filter turns "a1" into "b7" and gives null for
// "b7".
const std::string* RestoreObjectsFilter::currentIdFor (const IdMap& ids, const std::string& archivedId) const
{
    if (! filtered)
        return &archivedId;

    // The first pair wins when an archived id appears twice.
    for (auto& [archived, current] : ids)
        if (archived == archivedId)
            return &current;

    return nullptr;
}

AudioSource* RestoreObjectsFilter::getAudioSourceToRestoreStateWithId (const std::string& archivedId) const
{
    if (auto* id = currentIdFor (audioSourceIds, archivedId))
        for (auto* source : document.getAudioSources())
            if (source->getPersistentId() == *id)
                return source;

    return nullptr;
}

AudioModification* RestoreObjectsFilter::getAudioModificationToRestoreStateWithId (const std::string& archivedId) const
{
    // Modifications are reached through their sources, and the first one with the id is returned.
    if (auto* id = currentIdFor (audioModificationIds, archivedId))
        for (auto* source : document.getAudioSources())
            for (auto* modification : source->getAudioModifications())
                if (modification->getPersistentId() == *id)
                    return modification;

    return nullptr;
}

} // namespace kaloret::ara
