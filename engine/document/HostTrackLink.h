#pragma once

#include <juce_core/juce_core.h>

namespace kaloret
{

/** What a document bound to a host track (ARA) uses of the host side: the persistent ids of
    its audio sources, content notifications and the host's playback controller. The plug-in
    fills it in; documents without a host track have none.

    Host objects are the plug-in's own objects for the host's playback regions, audio
    modifications and audio sources; the document only compares and hands back their
    addresses. Every call comes from the message thread.
*/
class HostTrackLink
{
public:
    virtual ~HostTrackLink() = default;

    /** Content-update scopes: a set bit says that this part of the content stayed as it was
        (1 signal, 2 notes, 4 timing, 8 tuning, 16 harmony). */
    static constexpr int everythingChanged = 0;
    static constexpr int signalAndNotesChanged = 28; ///< A note edit.
    static constexpr int onlyNotesChanged = 29;      ///< New notes from an analysis.

    /** The persistent id of the audio source behind a clip's host object, empty when the
        track holds none for it. */
    virtual juce::String getSourcePersistentId (const void* hostObject) const = 0;

    /** Tells the host that only the notes of the host object's content changed. */
    virtual void notifyNotesChanged (const void* hostObject) = 0;

    /** Asks the host to start or stop playback; false when it offers no playback controller. */
    virtual bool requestPlayback (bool start) = 0;

    /** Asks the host to move its playback position (seconds). */
    virtual void requestPlaybackPosition (double seconds) = 0;

    /** Asks the host to set its cycle range (seconds); nothing without a playback controller. */
    virtual void requestCycleRange (double startSeconds, double durationSeconds) = 0;

    /** Asks the host to switch its cycle on or off; nothing without a playback controller. */
    virtual void requestCycleEnabled (bool enable) = 0;

    /** The host's cycle as the track's blocks last reported it. */
    struct Cycle
    {
        float startSeconds = 0.0f, endSeconds = 0.0f;
        bool on = false;
    };
    virtual Cycle getHostCycle() const = 0;

    /** The host's play position (seconds) that the track's blocks last recorded. */
    virtual double getRecordedPlayPosition() const = 0;

    /** A position asked of the host stands in for the recorded one until the next block
        reports the host's own, so that the display and the next bar jump start from it. */
    virtual void setRecordedPlayPosition (double seconds) = 0;

    /** The process runs under the AAX wrapper. */
    virtual bool isAaxHost() const = 0;

    /** The order index of the track's region sequence, -1 without one; the track-data
        registry compares it as the generation of the document's snapshots, and archived
        clip blocks are looked up by it. */
    virtual int getGeneration() const = 0;

    /** Queues a content-changed notification of a playback region with a scope; the host
        hears it at its next model update, and scopes of one object queued before then
        combine (a part stays unchanged only while every notification said so). */
    virtual void queueRegionContentChanged (const void* region, int scope) = 0;

    /** Queues a content-changed notification of an audio modification with a scope, and
        with withRegions one of each playback region that plays the modification. */
    virtual void queueModificationContentChanged (const void* modification, int scope, bool withRegions) = 0;

    /** Queues a content-changed notification of the audio source an audio modification
        belongs to, with a scope. */
    virtual void queueSourceContentChanged (const void* modification, int scope) = 0;

    /** A change of all the document's clips: under AAX or on LUNA it only marks the host
        document's data changed; elsewhere it queues scope 0 for every audio modification
        the track knows and each of their playback regions, with notifySource for their
        audio sources too, and with everySourceModification also for every audio
        modification of every audio source of the host document. */
    virtual void notifyAllContentChanged (bool notifySource, bool everySourceModification) = 0;

    /** Refreshes the track panels of every document of the host document. */
    virtual void refreshAllTrackPanels() = 0;

    /** The clip of an audio modification exists now: the modification stops waiting for
        one. */
    virtual void markModificationPlaced (const void* modification) = 0;

    /** Queues the pending records of the track's regions that can be placed now and
        applies them (after an analysis finished, more of them may be). */
    virtual void syncRegionsFromHost() = 0;
};

} // namespace kaloret
