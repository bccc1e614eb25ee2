/*
 * Adds and removes the regions to render, refusing unknown ones and duplicates. The will hook runs
 * before the list changes and the did hook after it; a refused call runs neither.
 */
#include "platform/ara/PlaybackRenderer.h"

#include "platform/ara/DocumentController.h"

#include <algorithm>

namespace kaloret::ara
{

void PlaybackRenderer::addPlaybackRegion (PlaybackRegion* region)
{
    if (! controller.isKnownPlaybackRegion (region)
         || std::find (playbackRegions.begin(), playbackRegions.end(), region) != playbackRegions.end())
        return;

    willAddPlaybackRegion (region);
    playbackRegions.push_back (region);
    didAddPlaybackRegion (region);
}

void PlaybackRenderer::removePlaybackRegion (PlaybackRegion* region)
{
    auto found = std::find (playbackRegions.begin(), playbackRegions.end(), region);

    if (found == playbackRegions.end())
        return;

    willRemovePlaybackRegion (region);
    // Searched again, because a hook that changed the list could have invalidated the first
    // iterator.
    playbackRegions.erase (std::find (playbackRegions.begin(), playbackRegions.end(), region));
    didRemovePlaybackRegion (region);
}

} // namespace kaloret::ara
