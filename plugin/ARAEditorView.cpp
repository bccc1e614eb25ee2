/*
 * Turns the host's selection into what the bound editor shows. Under AAX a repeated selection is
 * dropped first; then the track step picks the document, and the region step scrolls and zooms.
 * The track step has to run first, because the zoom, and a region found by time range, act on
 * whichever document the editor then holds. The last selected sequence is kept in the controller,
 * not in the view, and an empty selection falls back on it.
 */
#include "plugin/ARAEditorView.h"

#include "engine/document/TrackDataRegistry.h"
#include "platform/HostKind.h"
#include "platform/WrapperKind.h"
#include "platform/ara/PlaybackRegion.h"
#include "platform/ara/RegionSequence.h"
#include "plugin/ARADocumentController.h"
#include "plugin/ARATrack.h"
#include "plugin/PluginEditor.h"
#include "plugin/PluginProcessor.h"
#include "view/MainComponent.h"
#include "view/SharedSingletons.h"

#include <algorithm>
#include <cstdio>

namespace kaloret
{

namespace
{
// A switch this soon after the track's transport changed is the host's answer to that change.
constexpr double transportSettleSeconds = 0.4;
// How much of a region's span a selected range must share with it to stand for the region.
constexpr double regionRangeMatch = 0.95;

bool isAax()   { return getWrapperKind() == WrapperKind::aax; }

// Builds a comparison key from object addresses and the time range. Two selections give the same
// text when they list the same objects in the same order and their ranges agree to four decimals;
// a change inside a selected object does not show in it.
std::string selectionText (const ara::ViewSelection& selection)
{
    std::string text;
    char buffer[64];
    for (const auto* region : selection.playbackRegions)
    {
        std::snprintf (buffer, sizeof (buffer), "%p", static_cast<const void*> (region));
        text += buffer;
    }
    for (const auto* sequence : selection.regionSequences)
    {
        std::snprintf (buffer, sizeof (buffer), "%p", static_cast<const void*> (sequence));
        text += buffer;
    }
    if (selection.timeRange)
    {
        std::snprintf (buffer, sizeof (buffer), "%.4f%.4f", selection.timeRange->start, selection.timeRange->duration);
        text += buffer;
    }
    return text;
}
} // namespace

ARAEditorView::ARAEditorView (ARADocumentController& controllerToUse)
    : ara::EditorView (controllerToUse), araController (controllerToUse)
{
}

void ARAEditorView::setEditor (PluginEditor* editorToUse)
{
    // Stored before the selection is replayed, since the steps that follow the selection read this
    // member.
    editor = editorToUse;
    if (editor != nullptr)
        doNotifySelection (getViewSelection());
}

std::vector<ara::RegionSequence*> ARAEditorView::getEffectiveRegionSequences (const ara::ViewSelection& selection)
{
    if (! selection.regionSequences.empty())
        return selection.regionSequences;

    std::vector<ara::RegionSequence*> sequences;
    // Regions without a sequence are left out. For regions on sequences B, A, B the result is B,
    // A.
    for (const auto* region : selection.playbackRegions)
        if (auto* sequence = region->getRegionSequence();
            sequence != nullptr && std::find (sequences.begin(), sequences.end(), sequence) == sequences.end())
            sequences.push_back (sequence);
    return sequences;
}

void ARAEditorView::doNotifySelection (const ara::ViewSelection& selection)
{
    // The text is recorded only while an editor is bound, so a selection that arrives without one
    // is not marked as handled.
    if (editor != nullptr && isAax())
    {
        auto text = selectionText (selection);
        if (text == lastSelectionText)
            return;
        lastSelectionText = std::move (text);
    }

    followSelectedTrack (selection, true);
    followSelectedRegion (selection);
}

void ARAEditorView::followSelectedTrack (const ara::ViewSelection& selection, bool force)
{
    const auto sequences = getEffectiveRegionSequences (selection);

    if (editor != nullptr)
    {
        if (selection.playbackRegions.empty() && sequences.empty())
        {
            // doNotifySelection passes force as true, so the AAX exception applies only to a
            // caller that passes false.
            if (auto* last = araController.getLastSelectedSequence(); last != nullptr && (force || ! isAax()))
                switchToSequence (last);
        }
        else
        {
            // A selected region outranks the selected sequences. With sequences A, B and C alone
            // the editor goes to the last, C, while the registry below takes the order index of
            // the first, A.
            auto* target = selection.playbackRegions.empty() ? sequences.back()
                                                             : selection.playbackRegions.front()->getRegionSequence();
            switchToSequence (target);
            // Remembered even if the switch was held back by the settle time, so a later empty
            // selection still leads to this sequence.
            if (target != nullptr)
                araController.setLastSelectedSequence (target);
        }
    }

    // The host's undo of a track deletion finds the notes of the track in view.
    if (! sequences.empty())
        if (auto* registry = getSharedTrackDataRegistry())
            registry->currentGeneration = sequences.front()->getOrderIndex();
}

void ARAEditorView::switchToSequence (ara::RegionSequence* sequence)
{
    auto* track = araController.findTrack (sequence);
    if (track == nullptr || editor == nullptr)
        return;

    auto& processor = static_cast<PluginProcessor&> (editor->processor);
    const bool aax = isAax();

    // The placeholder the editor showed before its renderer knew a track is no longer needed.
    if (processor.isViewEmbedded() || aax)
        if (auto* renderer = processor.getEditorRenderer(); renderer != nullptr && araController.findPendingTrack (renderer) != nullptr)
            araController.deletePendingTrack (renderer);

    if (aax)
    {
        // Ticks divided by ticks per second give seconds: at 10,000,000 ticks per second,
        // 3,000,000 ticks are 0.3 s, which is under 0.4, so the editor stays on its document. The
        // pending track has already been deleted by then.
        const auto sinceChange = (double) (tickClock() - track->document.playStartTime.load())
                                 / (double) juce::Time::getHighResolutionTicksPerSecond();
        if (sinceChange < transportSettleSeconds)
            return;
    }

    editor->setCurrentDocument (&track->document, false);
}

void ARAEditorView::followSelectedRegion (const ara::ViewSelection& selection)
{
    const auto& range = selection.timeRange;

    if (! selection.playbackRegions.empty())
    {
        // The document is reached through the region's track, not through the editor, so this
        // branch also works while no editor is bound.
        auto* region = selection.playbackRegions.front();
        if (auto* track = araController.findTrack (region->getRegionSequence()))
            track->document.showRegionClip (region);
    }
    else if (selection.regionSequences.size() == 1 && range && range->duration > 0.0 && editor != nullptr)
    {
        const double r = range->start, l = range->duration;
        for (auto* region : selection.regionSequences.front()->getPlaybackRegions())
        {
            const double s = region->getStartInPlaybackTime(), d = region->getDurationInPlaybackTime();
            // Overlap is measured against the joint extent of both spans. A range of 10 to 20 s
            // and a region of 10 to 20.4 s share 10 of 10.4 s, about 0.96, and match; a region
            // ending at 21 s gives about 0.91 and does not. Spans that lie apart make the shared
            // part negative and cannot match.
            const double shared = std::min (r + l, s + d) - std::max (r, s);
            const double spanned = std::max (r + l, s + d) - std::min (r, s);
            if (spanned > 0.0 && shared / spanned > regionRangeMatch)
            {
                if (auto* document = editor->getCurrentDocument())
                    document->showRegionClip (region);
                // The first match in the sequence's own order ends the search, even if a later
                // region would fit better.
                break;
            }
        }
    }

    // Reached after either branch above, and also when neither ran, so a bare time range can still
    // zoom. A range that starts before zero is ignored.
    if (! range || editor == nullptr || range->start < 0.0 || ! (isAax() || getHostKind() == HostKind::luna))
        return;

    auto* document = editor->getCurrentDocument();
    if (document != nullptr && document->hasAraTrack() && document->sideBar.followHostZoomToggle.getToggleState())
        document->trackPanel.zoomToTimeRange (range->start, range->start + range->duration);
}

} // namespace kaloret
