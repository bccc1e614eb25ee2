/*
 * Keeps one beat grid per musical context and answers time questions from it. Host callbacks on
 * the message thread build, replace and remove the grids, taking musicalContextLock for writing
 * only while the map changes. quarterToSeconds may be called from another thread and only tries
 * the lock, while getTrackTimeGrid reads on the message thread without it. A grid is rebuilt when
 * its context changed or when the document has outgrown the length it covers.
 */
#include "plugin/ARADocumentController.h"

#include "platform/ara/Document.h"
#include "platform/ara/MusicalContext.h"
#include "platform/ara/PlaybackRegion.h"
#include "platform/ara/RegionSequence.h"
#include "plugin/ARATrack.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kaloret
{

namespace
{
// The shortest document a grid covers, and the margin past the last region's end.
constexpr float shortestDocumentLength = 60.0f;
constexpr float documentLengthMargin = 5.0f;
} // namespace

//==============================================================================
void ARADocumentController::updateMusicalContext (const ara::MusicalContext* changed)
{
    const auto* document = getDocument();
    if (document == nullptr)
        return;

    // The document reaches as far as the last region of a context that has a grid.
    float length = shortestDocumentLength;
    // Ends that are infinite or not a number are skipped, and huge ones are capped at the largest
    // float, so the conversion stays in range.
    for (const auto& [context, grid] : musicalContextGrids)
        for (const auto* sequence : context->getRegionSequences())
            for (const auto* region : sequence->getPlaybackRegions())
                if (const auto end = region->getEndInPlaybackTime(); std::isfinite (end))
                    length = std::max (length, (float) std::min (end, (double) std::numeric_limits<float>::max()));
    // With a last region end of 30 the length is 60 + 5 = 65; with 90 it is 95.
    length += documentLengthMargin;

    for (const auto* context : document->getMusicalContexts())
    {
        auto entry = musicalContextGrids.find (context);
        if (entry == musicalContextGrids.end())
        {
            // Inserting changes the map that quarterToSeconds searches, so it needs the lock,
            // which is released again before the host is asked.
            const juce::ScopedWriteLock writing (musicalContextLock);
            entry = musicalContextGrids.emplace (context, MusicalContextGrid {}).first;
        }

        // Grids only grow here: with a coveredLength of 85, a length of 65 leaves an unchanged
        // context's grid as it is.
        if (context != changed && ! (length > entry->second.coveredLength))
            continue;

        // The host is asked outside the lock; the old grid goes after the lock is left.
        auto built = buildAraBeatGrid (*context, length);
        // Declared after built, the lock is destroyed before it, so the old grid is freed once
        // readers can get in again.
        const juce::ScopedWriteLock writing (musicalContextLock);
        std::swap (entry->second, built);
    }
}

std::optional<double> ARADocumentController::quarterToSeconds (const ara::MusicalContext* context, double quarters) const noexcept
{
    // The caller never waits for a writer. No value means the grids are busy at this moment,
    // whereas 0.0 means that the context has no grid.
    const juce::ScopedTryReadLock reading (musicalContextLock);
    if (! reading.isLocked())
        return std::nullopt;

    const auto entry = musicalContextGrids.find (context);
    return entry != musicalContextGrids.end() ? entry->second.quarterToSeconds (quarters) : 0.0;
}

TimeGrid ARADocumentController::getTrackTimeGrid (const ARATrack& track) const
{
    const ara::MusicalContext* context = nullptr;
    if (const auto* sequence = track.getRegionSequence())
        context = sequence->getMusicalContext();
    else if (const auto& contexts = getDocument()->getMusicalContexts(); ! contexts.empty())
        context = contexts.front();

    // The message thread is the grids' only writer: it reads them without the lock.
    const auto entry = musicalContextGrids.find (context);
    // A context that is null or has no grid yields a default TimeGrid.
    return entry != musicalContextGrids.end() ? entry->second.grid : TimeGrid {};
}

//==============================================================================
void ARADocumentController::didAddMusicalContextToDocument (ara::Document*, ara::MusicalContext* context)
{
    updateMusicalContext (context);
}

void ARADocumentController::willRemoveMusicalContextFromDocument (ara::Document*, ara::MusicalContext* context)
{
    // Declared outside the locked block so that the removed grid is freed after the lock is
    // released.
    MusicalContextGrid leaving;
    {
        const juce::ScopedWriteLock writing (musicalContextLock);
        const auto entry = musicalContextGrids.find (context);
        if (entry == musicalContextGrids.end())
            return;

        std::swap (leaving, entry->second);
        musicalContextGrids.erase (entry);
    }
}

void ARADocumentController::didUpdatePlaybackRegionProperties (ara::PlaybackRegion*)
{
    // Null matches no context, so only grids that have become too short are rebuilt. If a region's
    // end moves from 50 to 80, the length goes from 65 to 85 and a grid covering 65 is replaced.
    updateMusicalContext (nullptr);
}

} // namespace kaloret
