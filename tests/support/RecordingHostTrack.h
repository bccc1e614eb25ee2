/*
 * Plays the host side of a document and keeps the requests it gets in public lists and counters
 * for a test to read. A request does not change what the host reports, apart from
 * setRecordedPlayPosition, whose value the getter returns. Content notifications share one list,
 * so their relative order is kept, while the order between, say, playback and position requests is
 * not. Object pointers are stored as identities and are neither dereferenced nor owned.
 */
#pragma once

#include "engine/document/HostTrackLink.h"

#include <utility>
#include <vector>

namespace kaloret::testsignals
{

/** A host track that records what the document asks of the host. */
struct RecordingHostTrack : HostTrackLink
{
    juce::String getSourcePersistentId (const void*) const override { return {}; }
    // Leaves no record, unlike the content notifications below.
    void notifyNotesChanged (const void*) override {}

    // Accepts both starting and stopping, so the document sees a host that agrees.
    bool requestPlayback (bool start) override
    {
        playbackRequests.push_back (start);
        return true;
    }

    void requestPlaybackPosition (double seconds) override { positionRequests.push_back (seconds); }
    void requestCycleRange (double start, double duration) override { cycleRangeRequests.push_back ({ start, duration }); }
    void requestCycleEnabled (bool enable) override { cycleSwitchRequests.push_back (enable); }
    Cycle getHostCycle() const override { return hostCycle; }
    double getRecordedPlayPosition() const override { return recordedPosition; }
    void setRecordedPlayPosition (double seconds) override { recordedPosition = seconds; }
    bool isAaxHost() const override { return false; }
    int getGeneration() const override { return generation; }

    /** One queued content notification: what it names, the object and the scope. */
    struct Notification
    {
        enum class Target { region, modification, modificationAndRegions, source, allClips, allClipsAndSources,
                            everySourceModification };
        Target target;
        const void* object;
        int scope;

        // Compares the object by address, so two notifications match when they name the same
        // instance.
        bool operator== (const Notification& other) const
        {
            return target == other.target && object == other.object && scope == other.scope;
        }
    };

    void queueRegionContentChanged (const void* region, int scope) override
    {
        notifications.push_back ({ Notification::Target::region, region, scope });
    }

    void queueModificationContentChanged (const void* modification, int scope, bool withRegions) override
    {
        notifications.push_back ({ withRegions ? Notification::Target::modificationAndRegions
                                               : Notification::Target::modification, modification, scope });
    }

    void queueSourceContentChanged (const void* modification, int scope) override
    {
        // The object stored is the modification passed in, not a source pointer.
        notifications.push_back ({ Notification::Target::source, modification, scope });
    }

    void notifyAllContentChanged (bool notifySource, bool everySourceModification) override
    {
        // Both flags set give two entries, allClipsAndSources and then everySourceModification;
        // both clear give a single allClips. No object is named, so the pointer is null and the
        // scope 0.
        notifications.push_back ({ notifySource ? Notification::Target::allClipsAndSources
                                                : Notification::Target::allClips, nullptr, 0 });
        if (everySourceModification)
            notifications.push_back ({ Notification::Target::everySourceModification, nullptr, 0 });
    }

    void refreshAllTrackPanels() override { ++panelRefreshes; }
    void markModificationPlaced (const void* modification) override { placedModifications.push_back (modification); }
    void syncRegionsFromHost() override { ++regionSyncs; }

    std::vector<bool> playbackRequests;
    std::vector<double> positionRequests;
    std::vector<std::pair<double, double>> cycleRangeRequests;
    std::vector<bool> cycleSwitchRequests;
    // The cycle requests above do not alter this; a test assigns it to choose what getHostCycle
    // reports.
    Cycle hostCycle;
    double recordedPosition = 0.0;
    std::vector<Notification> notifications;
    std::vector<const void*> placedModifications;
    int panelRefreshes = 0;
    int regionSyncs = 0;
    int generation = -1;
};

} // namespace kaloret::testsignals
