#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace kaloret
{

class HostTrackLink;
class NoteModel;

/** The process-wide record of the note models made for host objects, so that a host object
    that comes back (a copied region, an undone deletion, a re-opened track) finds the notes
    it had. Entries point at models that their documents own. Message thread only.
*/
class TrackDataRegistry
{
public:
    /** One recorded model. */
    struct Entry
    {
        const void* object = nullptr;     ///< The host object the model was made for.
        const void* document = nullptr;   ///< The document that owns the model.
        const void* track = nullptr;      ///< The host track the document shows, or null.
        const NoteModel* snapshot = nullptr;
        int generation = 0;
        const HostTrackLink* documentTrack = nullptr; ///< The document's host track link, or null.
    };

    /** Records a model for a host object; an older entry of the same object is dropped. */
    void add (const void* object, const void* document, const void* track, const NoteModel* snapshot,
              const HostTrackLink* documentTrack = nullptr);

    /** The model recorded for the object (of the current generation unless any is set), or null. */
    const NoteModel* findSnapshot (const void* object, bool anyGeneration) const;

    /** The model recorded for a host track: first one of the current generation, then one
        whose document's host track has the current generation, then any. */
    const NoteModel* findSnapshotOfTrack (const void* track) const;

    /** Drops every entry whose snapshot is the model. */
    void removeSnapshot (const NoteModel* snapshot);

    /** Drops every entry of a document. */
    void removeDocument (const void* document);

    std::vector<Entry> entries;
    int currentGeneration = 0;
};

} // namespace kaloret
