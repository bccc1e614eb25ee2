#pragma once

#include "engine/document/HostTrackLink.h"

#include <vector>

namespace kaloret::testsignals
{

/** A host track that records what the document asks of the host. */
struct RecordingHostTrack : HostTrackLink
{
    juce::String getSourcePersistentId (const void*) const override { return {}; }
    void notifyNotesChanged (const void*) override {}

    bool requestPlayback (bool start) override
    {
        playbackRequests.push_back (start);
        return true;
    }

    void requestPlaybackPosition (double seconds) override { positionRequests.push_back (seconds); }
    bool isAaxHost() const override { return false; }
    int getGeneration() const override { return generation; }

    std::vector<bool> playbackRequests;
    std::vector<double> positionRequests;
    int generation = -1;
};

} // namespace kaloret::testsignals
