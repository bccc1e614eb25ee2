/*
 * Saves the clips of a track's modifications for the host's archive and brings them back. Writing
 * looks up the document's clip of a modification and streams its note model; restoring makes the
 * modification known, lets the document rebuild the clip and then places the regions that waited
 * for it.
 */
#include "plugin/ARATrack.h"

#include "files/TrackNotesStream.h"

#include <set>

namespace kaloret
{

bool ARATrack::writeModificationClip (const ara::AudioModification* modification, juce::OutputStream& stream) const
{
    const auto clip = document.araObjectClipIds.find (modification);
    if (clip == document.araObjectClipIds.end())
        return false;

    const auto* model = document.editModel.findNoteModel (clip->second);
    return model != nullptr && writeTrackNotesToStream (*model, stream);
}

bool ARATrack::takesArchivedClip (const ara::AudioModification& modification) const
{
    // Compared by persistent id, not by address.
    const auto& id = modification.getPersistentId();
    return knownModificationIds.count (id) != 0 || waitingModificationIds.count (id) != 0;
}

void ARATrack::restoreModificationClip (ara::AudioModification* modification, juce::InputStream& stream, int version)
{
    const auto& id = modification->getPersistentId();
    // Entered as known here, the modification is passed over by a later registerNewModifications.
    knownModifications.insert (modification);
    knownModificationIds.insert (id);

    document.restoreClipsFromArchive (modification, juce::String (id), stream, version);

    // Regions of the modification that waited for its notes are placed; the view stays.
    std::set<const void*> placed;
    document.applyAraRegionUpdates (placed, true);
    markModificationPlaced (modification);
}

} // namespace kaloret
