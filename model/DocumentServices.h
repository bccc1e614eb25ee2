#pragma once

#include "model/MidiReferenceNote.h"

#include <juce_core/juce_core.h>

#include <utility>
#include <vector>

namespace kaloret
{

/** What the edit model reads of the document's MIDI reference, without copying it.

    The pointers stay valid until the document's reference changes; null means an empty list.
*/
struct MidiReferenceLookup
{
    /** The reference tracks of the loaded MIDI file. */
    const std::vector<MidiReferenceTrack>* tracks = nullptr;
    /** The note list used when no valid track is chosen. */
    const std::vector<MidiReferenceNote>* defaultNotes = nullptr;
    /** The side bar's chosen track item (1-based; the track index is this minus 1). */
    int selectedTrackItemId = 0;
    /** Seconds added to every reference note's start. */
    float timeOffset = 0.0f;
    /** Semitones added to every reference note's pitch. */
    double transposition = 0.0;
};

/** The few services of the open document that the edit model calls.

    The document implements it; tests use a recording fake, so the model needs neither a
    window nor a message loop. Called on the message thread only.
*/
class DocumentServices
{
public:
    virtual ~DocumentServices() = default;

    /** Triggers the document's asynchronous update; triggers before it runs collapse into one. */
    virtual void triggerAsyncUpdate() = 0;

    /** Marks the document as changed and tells the host that clip clipId changed
        (-1 for every clip); refreshPanels asks the host to process the update at once,
        notifySource also reports the clip's playback regions. */
    virtual void notifyHostOfChange (int clipId, bool refreshPanels, bool notifySource) = 0;

    /** True when the document is bound to a host track: placements then end at their host
        end, and the note models belong to the host side. The edit model's destructor asks
        it too, so it must stay answerable while the document's members are destroyed. */
    virtual bool isHostTrackDocument() const = 0;

    /** True in the standalone program, false in a plug-in. */
    virtual bool isStandalone() const = 0;

    /** The lock under which the audio thread reads the processing regions. */
    virtual juce::CriticalSection& getRenderLock() = 0;

    /** The committed processing regions, (start, end) in seconds, sorted by start. */
    virtual std::vector<std::pair<float, float>> getProcessingRegions() const = 0;

    /** Sets the committed processing regions from flat (start, end) pairs and the working list
        equal to them; the caller holds the render lock. */
    virtual void setProcessingRegions (const std::vector<float>& flatRegions) = 0;

    /** Adds a range to the processing regions, merging what overlaps, under the render lock. */
    virtual void addProcessingRegion (float start, float end) = 0;

    /** Cuts a range out of the processing regions; with commit the cut is recorded for undo. */
    virtual void subtractProcessingRange (float start, float end, bool commit) = 0;

    /** Removes a placement for good: stops previews, deletes its playback slot and calls
        EditModel::removeClip under the document's clip and slot locks. */
    virtual void removeClip (int placementId) = 0;

    /** Copies a placement's timing to its playback slot. */
    virtual void updateClipEngine (int placementId) = 0;

    /** The document's MIDI reference as the reference-pitch lookup reads it. */
    virtual MidiReferenceLookup getMidiReference() const = 0;

    //==============================================================================
    // What the processing-region edit needs besides the regions above.

    /** The length of the project in seconds; a region edge is never dragged past it. */
    virtual float getProjectLength() const = 0;

    /** Sets the working processing regions that the audio thread plays, leaving the committed
        copy as it is (a live edit); the caller holds the render lock. */
    virtual void setWorkingProcessingRegions (const std::vector<std::pair<float, float>>& regions) = 0;

    /** Repaints the views that show the processing regions. */
    virtual void repaintProcessingRegions() = 0;

    //==============================================================================
    // Clip-level edits, processing regions and harmony rows.

    /** Creates the playback slot of a new placement from the slot of the placement it was
        cut off (a piece left over by a transfer or a note deletion). */
    virtual void createRenderSlot (int fromPlacementId, int newPlacementId) = 0;

    /** Parks the playback slots of archived placements and brings back those of restored
        ones, so that the slots match the placement maps. */
    virtual void syncParkedSlots() = 0;

    /** The working processing regions, which the audio thread plays; a caller that writes
        them back holds the render lock from the read on. */
    virtual std::vector<std::pair<float, float>> getWorkingProcessingRegions() const = 0;

    /** The lock under which the harmony renderer reads the working harmony rows. The edit
        model's constructor asks for it too, so it must be answerable by then. */
    virtual juce::CriticalSection& getHarmonyLock() = 0;
};

} // namespace kaloret
