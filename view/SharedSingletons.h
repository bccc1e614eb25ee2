#pragma once

#include <juce_core/juce_core.h>

namespace kaloret
{

class TrackDataRegistry;

/** Takes one reference to the objects every document of the process shares: the settings
    file, the job pool, the analysis queue, the document registry, the default look, the
    brightness, the GUI scale, the note-model snapshots and the update check. The first
    reference builds whatever is missing. Message thread only. */
void createSharedSingletons();

/** Gives one reference back; the last one deletes the objects and the projects' track
    choosers, the settings file last, after saving it. */
void releaseSharedSingletons();

/** The number of references now held. */
int getSharedSingletonsReferenceCount() noexcept;

/** The shared record of note-model snapshots, or null outside a reference. */
TrackDataRegistry* getSharedTrackDataRegistry() noexcept;

//==============================================================================
/** A member whose life is one reference to the shared objects: construct it before any
    member that uses them. */
class SharedSingletonsHolder
{
public:
    SharedSingletonsHolder()    { createSharedSingletons(); }
    ~SharedSingletonsHolder()   { releaseSharedSingletons(); }

private:
    JUCE_DECLARE_NON_COPYABLE (SharedSingletonsHolder)
};

} // namespace kaloret
