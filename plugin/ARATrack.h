#pragma once

#include "engine/document/HostTimeGridSource.h"
#include "engine/document/HostTrackLink.h"
#include "platform/ara/AudioModification.h"
#include "platform/ara/AudioSource.h"
#include "platform/ara/PlaybackRegion.h"
#include "platform/ara/RegionSequence.h"
#include "plugin/PluginBase.h"

#include <atomic>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace kaloret
{

class ARADocumentController;

/** A name or id the host gives as text: empty when absent or not valid UTF-8. */
juce::String fromHostText (const std::optional<std::string>& text);

//==============================================================================
/** The editing instance of one host track (region sequence) under ARA: a PluginBase whose
    document shows one clip per audio modification that the track's regions play and one
    placement per playback region. It knows the host's name and colour of the track and
    which of the host's regions and modifications already have their clips.

    The controller's default track and the tracks made for editor renderers have no region
    sequence until setRegionSequence binds one. Message thread, except placed regions,
    which a render reads under the track lock.
*/
class ARATrack  : public PluginBase,
                  public HostTrackLink,
                  public HostTimeGridSource
{
public:
    ARATrack (ARADocumentController& controller, ara::RegionSequence* sequence);
    ~ARATrack() override;

    ARADocumentController& getController() const noexcept   { return controller; }
    ara::RegionSequence* getRegionSequence() const noexcept  { return regionSequence.load(); }

    /** The musical context of the track's sequence, for renders. A render never reaches the
        sequence itself: the host may destroy it while a render still holds the track. */
    const ara::MusicalContext* getRenderMusicalContext() const noexcept  { return renderContext.load(); }
    void setRenderMusicalContext (const ara::MusicalContext* context) noexcept  { renderContext.store (context); }

    /** The sequence's order index, -1 without a sequence. */
    int getOrderIndex() const noexcept;

    /** The host loop from the play head, in quarters; converted through the musical
        context of the track's sequence. While the controller swaps that context's grid the
        loop stays as it was, and the next block converts it. */
    void setHostLoop (double startQuarters, double endQuarters, bool looping) override;

    /** The controller's grid of the track's musical context. */
    TimeGrid getHostTimeGrid() const override;

    /** The host's name of the track, cleaned of what Logic adds to it. */
    void setName (const juce::String& name);
    const juce::String& getName() const noexcept   { return name; }
    juce::String getTrackName() const override      { return name; }

    /** The host's colour of the track, opaque; ignored on Logic. */
    void setColour (const ara::Colour& colour);
    juce::uint32 getColour() const noexcept        { return colour; }

    /** Binds a track made without sequence to the host's one. */
    void setRegionSequence (ara::RegionSequence* sequence);

    /** A region the host put on the track. */
    void addPlaybackRegion (ara::PlaybackRegion* region);

    /** A region the host took off the track or destroyed: its pending records (and the
        readers they own) and its placement go. */
    void removePlaybackRegion (ara::PlaybackRegion* region);

    /** A modification the track's regions play: its clip is built from the notes of the
        modification it was copied from or of a snapshot when there are some, else it waits
        for its analysis. */
    void addModification (ara::AudioModification* modification);

    /** Hands the waiting modifications that are not known yet to the document, which
        builds their clips once their analyses exist. */
    void registerNewModifications();

    //==============================================================================
    // The host archive (ARATrackArchive.cpp).
    /** Writes the clip data block of the modification's clip; false, and nothing written,
        when the document has no clip for it. */
    bool writeModificationClip (const ara::AudioModification* modification, juce::OutputStream& stream) const;

    /** Whether an archived clip of the modification is this track's to restore: the track
        knows or waits for a modification of its persistent id. */
    bool takesArchivedClip (const ara::AudioModification& modification) const;

    /** Rebuilds the modification's clip from an archived clip block of the archive version
        and places the regions that waited for it; the modification becomes known. */
    void restoreModificationClip (ara::AudioModification* modification, juce::InputStream& stream, int version);

    /** Passes changed times, fades or name of a region on to its pending record or its
        placement. */
    void updateRegionProperties (ara::PlaybackRegion* region, const ara::PlaybackRegionProperties& properties);

    /** Playback duration over the modification duration the source really holds, for a
        time-stretched region; 1 otherwise and when none of the range lies in the source. */
    static double computeStretch (const ara::PlaybackRegionProperties& properties, const ara::AudioSource& source);

    /** Rebuilds the document's render engines under AAX, where a new renderer resets them. */
    void resetRenderingForAax();

    /** The documents of every track of the same controller; none for the default track and
        pending tracks. */
    std::vector<MainComponent*> getControllerDocuments() const;

    /** Whether the track knows the modification (its clip exists or is on its way), or
        waits for its clip. */
    bool knowsModification (const ara::AudioModification* modification) const;
    bool isWaitingFor (const ara::AudioModification* modification) const;
    const std::set<ara::AudioModification*>& getKnownModifications() const noexcept   { return knownModifications; }

    /** The modification leaves the track's known and waiting sets. */
    void forgetModification (const ara::AudioModification* modification);

    /** Whether the region waits for its record, or has one. */
    bool isPendingRegion (const ara::PlaybackRegion* region) const   { return pendingRegions.count (const_cast<ara::PlaybackRegion*> (region)) != 0; }
    bool isPlacedRegion (const ara::PlaybackRegion* region) const;

    /** Copies the placed regions into out (which keeps its capacity) under the track lock. */
    void copyPlacedRegions (std::vector<const ara::PlaybackRegion*>& out) const;

    /** Renders that hold the track; a retired track goes once none does. */
    std::atomic<int> renderHolds { 0 };

    // HostTrackLink
    juce::String getSourcePersistentId (const void* hostObject) const override;
    void notifyNotesChanged (const void* hostObject) override;
    bool requestPlayback (bool start) override;
    void requestPlaybackPosition (double seconds) override;
    void requestCycleRange (double startSeconds, double durationSeconds) override;
    void requestCycleEnabled (bool enable) override;
    Cycle getHostCycle() const override;
    double getRecordedPlayPosition() const override            { return getHostPlayPosition(); }
    void setRecordedPlayPosition (double seconds) override     { setHostPlayPosition ((float) seconds); }
    bool isAaxHost() const override;
    int getGeneration() const override   { return getOrderIndex(); }
    void queueRegionContentChanged (const void* region, int scope) override;
    void queueModificationContentChanged (const void* modification, int scope, bool withRegions) override;
    void queueSourceContentChanged (const void* modification, int scope) override;
    void notifyAllContentChanged (bool notifySource, bool everySourceModification) override;
    void refreshAllTrackPanels() override;
    void markModificationPlaced (const void* modification) override;
    void syncRegionsFromHost() override;

private:
    void takeSequenceNameAndColour();
    ara::AudioModification* findKnownModification (const void* hostObject) const;
    bool skipsForStudioOne (const ara::AudioModification* modification) const;

    ARADocumentController& controller;
    // Atomic because a render asks whether one is bound.
    std::atomic<ara::RegionSequence*> regionSequence { nullptr };
    std::atomic<const ara::MusicalContext*> renderContext { nullptr };
    juce::String name;
    juce::uint32 colour = 0;

    std::set<ara::AudioModification*> waitingModifications;
    std::set<std::string> waitingModificationIds;
    std::set<ara::PlaybackRegion*> pendingRegions;
    std::set<ara::AudioModification*> knownModifications;
    std::set<std::string> knownModificationIds;
    std::set<ara::PlaybackRegion*> placedRegions;
    mutable juce::ReadWriteLock trackLock;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ARATrack)
};

} // namespace kaloret
