/*
 * Replaces an editor view's stored selection and hidden sequences with what the host sends,
 * keeping just the objects the controller knows. Each hook then receives the filtered, stored
 * copy.
 */
#include "platform/ara/EditorView.h"

#include "platform/ara/DocumentController.h"

namespace kaloret::ara
{

void EditorView::notifySelection (const ViewSelection& newSelection)
{
    selection = {};
    selection.timeRange = newSelection.timeRange;

    for (auto* region : newSelection.playbackRegions)
        if (controller.isKnownPlaybackRegion (region))
            selection.playbackRegions.push_back (region);

    for (auto* sequence : newSelection.regionSequences)
        if (controller.isKnownRegionSequence (sequence))
            selection.regionSequences.push_back (sequence);

    // Runs even if every object was left out, so an override must cope with empty lists.
    doNotifySelection (selection);
}

void EditorView::notifyHideRegionSequences (const std::vector<RegionSequence*>& sequences)
{
    // The list is a full replacement, so an empty one from the host means that no sequence is
    // hidden any more.
    hiddenRegionSequences.clear();

    for (auto* sequence : sequences)
        if (controller.isKnownRegionSequence (sequence))
            hiddenRegionSequences.push_back (sequence);

    doNotifyHideRegionSequences (hiddenRegionSequences);
}

} // namespace kaloret::ara
