/*
 * Keeps the two lists of what an editor renderer previews in step with the host's calls. Additions
 * are checked against the controller's document and against the list, then announced; removals are
 * announced first and then carried out.
 */
#include "platform/ara/EditorRenderer.h"

#include "platform/ara/DocumentController.h"

#include <algorithm>

namespace kaloret::ara
{

namespace
{
    template <typename Object>
    bool contains (const std::vector<Object*>& list, Object* object)
    {
        return std::find (list.begin(), list.end(), object) != list.end();
    }
}

void EditorRenderer::addPlaybackRegion (PlaybackRegion* region)
{
    // Refusing duplicates keeps a region in the list at most once, so a single erase removes it
    // completely.
    if (! controller.isKnownPlaybackRegion (region) || contains (playbackRegions, region))
        return;

    playbackRegions.push_back (region);
    didAddPlaybackRegion (region);
}

void EditorRenderer::removePlaybackRegion (PlaybackRegion* region)
{
    // Besides ignoring strangers, this guarantees that the find below succeeds; erasing the end
    // iterator would be undefined behaviour.
    if (! contains (playbackRegions, region))
        return;

    willRemovePlaybackRegion (region);
    playbackRegions.erase (std::find (playbackRegions.begin(), playbackRegions.end(), region));
}

void EditorRenderer::addRegionSequence (RegionSequence* sequence)
{
    if (! controller.isKnownRegionSequence (sequence) || contains (regionSequences, sequence))
        return;

    regionSequences.push_back (sequence);
    didAddRegionSequence (sequence);
}

void EditorRenderer::removeRegionSequence (RegionSequence* sequence)
{
    if (! contains (regionSequences, sequence))
        return;

    // Runs before the erase, so the hook still finds the sequence in getRegionSequences.
    willRemoveRegionSequence (sequence);
    regionSequences.erase (std::find (regionSequences.begin(), regionSequences.end(), sequence));
}

} // namespace kaloret::ara
