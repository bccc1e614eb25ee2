/*
 * Finds the note model that belongs to an object or track, identifying both by address alone. Live
 * entries point at models owned elsewhere and are tied to a document; when that document is kept,
 * they turn into owned copies that outlast it. Lookups try the best match first and then loosen
 * the conditions, with the current generation deciding between candidates. Since the live pointers
 * are raw, an entry has to be removed or kept before its model is destroyed.
 */
#include "engine/document/TrackDataRegistry.h"

#include "engine/document/HostTrackLink.h"

#include <algorithm>

namespace kaloret
{

namespace
{
    // A kept copy outlives the document whose edit model its original pointed at.
    std::unique_ptr<NoteModelSnapshot> makeSnapshot (const NoteModel& model)
    {
        auto copy = std::make_unique<NoteModelSnapshot> (model);
        copy->owner = nullptr;
        return copy;
    }
}

// An object may have one entry per document; adding the same pair again replaces the old entry and
// moves it to the end, which matters because searches take the first match.
void TrackDataRegistry::add (const void* object, const void* document, const void* track, const NoteModel* snapshot,
                             const HostTrackLink* documentTrack)
{
    entries.erase (std::remove_if (entries.begin(), entries.end(),
                                   [object, document] (const Entry& e) { return e.object == object && e.document == document; }),
                   entries.end());
    entries.push_back ({ object, document, track, snapshot, currentGeneration, documentTrack });

    // findSnapshot looks at kept copies first, so one left here could hide the live model just
    // registered.
    kept.erase (std::remove_if (kept.begin(), kept.end(), [object] (const KeptEntry& e) { return e.object == object; }),
                kept.end());
}

// Prefers kept copies, then entries linked to a host track, then whatever entry the object has.
// With current generation 5, a copy kept under 4 is passed over unless anyGeneration is set, while
// one under -1 matches.
const NoteModel* TrackDataRegistry::findSnapshot (const void* object, bool anyGeneration) const
{
    // A copy kept without a track (a clone's, or one of a track without order index)
    // belongs to every generation.
    for (const auto& entry : kept)
        if (entry.object == object && (anyGeneration || entry.generation == currentGeneration || entry.generation == -1))
            return entry.snapshot.get();

    for (const auto& entry : entries)
        if (entry.object == object && entry.documentTrack != nullptr
            && (anyGeneration || entry.documentTrack->getGeneration() == currentGeneration))
            return entry.snapshot;

    // This last pass ignores generations even when anyGeneration is false, so a live entry of
    // another generation is still preferred to returning nothing.
    for (const auto& entry : entries)
        if (entry.object == object)
            return entry.snapshot;

    return nullptr;
}

const NoteModel* TrackDataRegistry::findSnapshotOfTrack (const void* track) const
{
    // Entries can be registered without a track, and a null argument would match those.
    if (track == nullptr)
        return nullptr;

    // The generation stored at registration is tried first; the next pass asks the linked host
    // track for its present one, which may have changed since.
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

int TrackDataRegistry::findArchivedEntry (const void* modification, int orderIndex) const
{
    int count = 0, only = -1;
    // The count goes up for every match, but the index is taken from the first alone, because
    // count++ yields 0 just once.
    for (size_t i = 0; i < archived.size(); ++i)
        if (archived[i].modification == modification && count++ == 0)
            only = (int) i;

    // A single match is returned whatever its order index. With matches at 2 and 5 holding order
    // indices 0 and 1, asking for 1 gives 5 and asking for 4 gives -1.
    if (count <= 1)
        return only;

    for (size_t i = 0; i < archived.size(); ++i)
        if (archived[i].modification == modification && archived[i].orderIndex == orderIndex)
            return (int) i;

    return -1;
}

// Clears the address from all three lists, since a later object allocated at the same address
// would otherwise inherit this one's data.
void TrackDataRegistry::removeOwner (const void* object)
{
    entries.erase (std::remove_if (entries.begin(), entries.end(), [object] (const Entry& e) { return e.object == object; }),
                   entries.end());
    kept.erase (std::remove_if (kept.begin(), kept.end(), [object] (const KeptEntry& e) { return e.object == object; }),
                kept.end());
    archived.erase (std::remove_if (archived.begin(), archived.end(),
                                    [object] (const ArchivedEntry& e) { return e.modification == object; }),
                    archived.end());
}

std::vector<const TrackDataRegistry::KeptEntry*> TrackDataRegistry::keptEntriesFor (const void* object) const
{
    std::vector<const KeptEntry*> found;
    for (const auto& entry : kept)
        if (entry.object == object)
            found.push_back (&entry);
    // The pointers lead into the kept list itself, so adding or erasing kept entries can leave
    // them dangling.
    return found;
}

void TrackDataRegistry::keepDocument (const void* document, int generation)
{
    // Runs backwards so that erasing an element does not shift those still to be visited.
    for (auto i = (int) entries.size() - 1; i >= 0; --i)
    {
        const auto& entry = entries[(size_t) i];
        if (entry.document != document)
            continue;

        // The copy is made before the erase, which invalidates the entry reference, and needs the
        // original model to be alive still. An entry without a model is dropped with no copy.
        if (entry.snapshot != nullptr)
            kept.push_back ({ entry.object, makeSnapshot (*entry.snapshot), generation });

        entries.erase (entries.begin() + i);
    }
}

bool TrackDataRegistry::copyForClone (const void* cloneSource, const void* clone)
{
    const NoteModel* found = nullptr;

    // The found check keeps the first model met across the three passes; an entry whose snapshot
    // is null leaves the search running. Generations play no part here.
    for (const auto& entry : kept)
        if (found == nullptr && entry.object == cloneSource)
            found = entry.snapshot.get();

    for (const auto& entry : entries)
        if (found == nullptr && entry.object == cloneSource && entry.documentTrack != nullptr)
            found = entry.snapshot;

    for (const auto& entry : entries)
        if (found == nullptr && entry.object == cloneSource)
            found = entry.snapshot;

    if (found == nullptr || cloneSource == nullptr)
        return false;

    // The source may itself be a kept copy. It is duplicated before the list grows, and the clone
    // gets its own model, independent of the source's lifetime.
    kept.push_back ({ clone, makeSnapshot (*found), -1 });
    return true;
}

void TrackDataRegistry::removeSnapshot (const NoteModel* snapshot)
{
    // Kept copies are separate objects with their own addresses, so they stay.
    entries.erase (std::remove_if (entries.begin(), entries.end(), [snapshot] (const Entry& e) { return e.snapshot == snapshot; }),
                   entries.end());
}

void TrackDataRegistry::removeDocument (const void* document)
{
    // Drops the document's entries without making copies; to preserve the models, keepDocument has
    // to run instead, while the entries are still present.
    entries.erase (std::remove_if (entries.begin(), entries.end(), [document] (const Entry& e) { return e.document == document; }),
                   entries.end());
}

} // namespace kaloret
