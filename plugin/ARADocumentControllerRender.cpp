#include "plugin/ARADocumentController.h"

#include "plugin/ARATrack.h"

namespace kaloret
{

ARATrack* ARADocumentController::holdTrackForRender (const ara::RegionSequence* sequence) noexcept
{
    ARATrack* held = nullptr;
    activeRenders.fetch_add (1);

    // While the map changes, the track is not there for this block.
    if (! mapChanging.load())
    {
        const auto found = tracks.find (sequence);
        if (found != tracks.end())
        {
            held = found->second.get();
            held->renderHolds.fetch_add (1);
        }
    }

    activeRenders.fetch_sub (1);
    return held;
}

void ARADocumentController::releaseRenderHold (ARATrack* track) noexcept
{
    if (track != nullptr)
        track->renderHolds.fetch_sub (1);
}

} // namespace kaloret
