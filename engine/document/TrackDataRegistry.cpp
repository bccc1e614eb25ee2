#include "engine/document/TrackDataRegistry.h"

#include "engine/document/HostTrackLink.h"

#include <algorithm>

namespace kaloret
{

void TrackDataRegistry::add (const void* object, const void* document, const void* track, const NoteModel* snapshot,
                             const HostTrackLink* documentTrack)
{
    entries.erase (std::remove_if (entries.begin(), entries.end(), [object] (const Entry& e) { return e.object == object; }),
                   entries.end());
    entries.push_back ({ object, document, track, snapshot, currentGeneration, documentTrack });
}

const NoteModel* TrackDataRegistry::findSnapshot (const void* object, bool anyGeneration) const
{
    for (const auto& entry : entries)
        if (entry.object == object && (anyGeneration || entry.generation == currentGeneration))
            return entry.snapshot;

    return nullptr;
}

const NoteModel* TrackDataRegistry::findSnapshotOfTrack (const void* track) const
{
    if (track == nullptr)
        return nullptr;

    for (const auto& entry : entries)
        if (entry.track == track && entry.generation == currentGeneration)
            return entry.snapshot;

    for (const auto& entry : entries)
        if (entry.track == track && entry.documentTrack != nullptr && entry.documentTrack->getGeneration() == currentGeneration)
            return entry.snapshot;

    for (const auto& entry : entries)
        if (entry.track == track)
            return entry.snapshot;

    return nullptr;
}

void TrackDataRegistry::removeSnapshot (const NoteModel* snapshot)
{
    entries.erase (std::remove_if (entries.begin(), entries.end(), [snapshot] (const Entry& e) { return e.snapshot == snapshot; }),
                   entries.end());
}

void TrackDataRegistry::removeDocument (const void* document)
{
    entries.erase (std::remove_if (entries.begin(), entries.end(), [document] (const Entry& e) { return e.document == document; }),
                   entries.end());
}

} // namespace kaloret
