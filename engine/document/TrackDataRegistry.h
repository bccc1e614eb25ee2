#pragma once

#include "model/NoteModel.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <vector>

namespace kaloret
{

class HostTrackLink;

/** The process-wide record of the note models made for host objects, so that a host object
    that comes back (a copied region, an undone deletion, a re-opened track, a reloaded
    project) finds the notes it had. Message thread only; it has no lock of its own.

    Three lists: live entries point at the models their documents hold; kept entries own
    a copy of a model whose document is gone or that waits for a cloned object's clip;
    archived entries own the bytes of a clip block read from a host archive before the track
    that shows it existed.
*/
class TrackDataRegistry
{
public:
    /** A model a document holds. Valid while the document holds it: the document drops the
        entry (removeSnapshot, removeDocument) before it lets the model go. */
    struct Entry
    {
        const void* object = nullptr;     ///< The host object the model was made for.
        const void* document = nullptr;   ///< The document that holds the model.
        const void* track = nullptr;      ///< The host track the document shows, or null.
        const NoteModel* snapshot = nullptr;
        int generation = -1;
        const HostTrackLink* documentTrack = nullptr; ///< The document's host track link, or null.
    };

    /** A copy of a model that outlived its document, or one made for a cloned object. */
    struct KeptEntry
    {
        const void* object = nullptr;
        std::unique_ptr<NoteModelSnapshot> snapshot;
        int generation = -1;              ///< The removed track's order index, or -1.
    };

    /** A clip block from a host archive, for the track of that order index once it exists. */
    struct ArchivedEntry
    {
        const void* modification = nullptr;
        int orderIndex = -1;
        juce::MemoryBlock block;
    };

    /** Records a model a document holds (replacing the document's older entry of the same
        object) and drops the kept copies of the object: the document's model supersedes them. */
    void add (const void* object, const void* document, const void* track, const NoteModel* snapshot,
              const HostTrackLink* documentTrack = nullptr);

    /** The model to start the object's clip from: a kept copy of the current generation or
        of none (-1; any generation when asked), then a model of a document whose host track has the current
        generation (any host track when asked), then any document's model; null when none. */
    const NoteModel* findSnapshot (const void* object, bool anyGeneration) const;

    /** The model recorded for a host track: first one of the current generation, then one
        whose document's host track has the current generation, then any. */
    const NoteModel* findSnapshotOfTrack (const void* track) const;

    /** The archived block for the modification: -1 when none; its only entry when it has
        one; otherwise the first entry of the order index, or -1. */
    int findArchivedEntry (const void* modification, int orderIndex) const;

    /** Every entry of an object in all three lists goes, kept copies and blocks with it. */
    void removeOwner (const void* object);

    /** The kept copies of an object, in list order. */
    std::vector<const KeptEntry*> keptEntriesFor (const void* object) const;

    /** A document's track is going: a copy of each of its models moves to the kept list
        (from the last entry to the first) with the track's order index as generation. */
    void keepDocument (const void* document, int generation);

    /** A cloned object starts with a copy of its clone source's notes: a kept copy of the
        source, else the model of a host track's document, else any document's model, is
        copied into the kept list for the clone (generation -1). True when one was found. */
    bool copyForClone (const void* cloneSource, const void* clone);

    /** Drops every live entry whose snapshot is the model. */
    void removeSnapshot (const NoteModel* snapshot);

    /** Drops every live entry of a document. */
    void removeDocument (const void* document);

    std::vector<Entry> entries;
    std::vector<KeptEntry> kept;
    std::vector<ArchivedEntry> archived;
    int archiveVersion = 1;               ///< The version of the last restored archive.
    int currentGeneration = 0;            ///< The order index of the host track in view.
};

} // namespace kaloret
