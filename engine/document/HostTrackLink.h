#pragma once

#include <juce_core/juce_core.h>

namespace kaloret
{

/** What a document bound to a host track (ARA) uses of the host side: the persistent ids of
    its audio sources, content notifications and the host's playback controller. The plug-in
    fills it in; documents without a host track have none.
*/
class HostTrackLink
{
public:
    virtual ~HostTrackLink() = default;

    /** The persistent id of the audio source behind a clip's host object, empty when the
        track holds none for it. */
    virtual juce::String getSourcePersistentId (const void* hostObject) const = 0;

    /** Tells the host that only the notes of the host object's content changed. */
    virtual void notifyNotesChanged (const void* hostObject) = 0;

    /** Asks the host to start or stop playback; false when it offers no playback controller. */
    virtual bool requestPlayback (bool start) = 0;

    /** Asks the host to move its playback position (seconds). */
    virtual void requestPlaybackPosition (double seconds) = 0;

    /** The process runs under the AAX wrapper. */
    virtual bool isAaxHost() const = 0;

    /** The generation the track-data registry compares with its current one: the order index
        of the track's region sequence, -1 without one. */
    virtual int getGeneration() const = 0;
};

} // namespace kaloret
