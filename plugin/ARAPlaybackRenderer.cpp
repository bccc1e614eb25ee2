/*
 * Passes each region added to a playback renderer on to the track of its region sequence, which
 * then resets its rendering.
 */
#include "plugin/ARAPlaybackRenderer.h"

#include "plugin/ARADocumentController.h"
#include "plugin/ARATrack.h"

namespace kaloret
{

void ARAPlaybackRenderer::didAddPlaybackRegion (ara::PlaybackRegion* region)
{
    if (auto* controller = ARADocumentController::of (getDocumentController()))
        if (auto* track = controller->findTrack (region->getRegionSequence()))
            track->resetRenderingForAax();
}

} // namespace kaloret
