#include "model/EditModel.h"

#include "model/TimeRanges.h"

#include <algorithm>
#include <memory>

// Clip-level edits: an arriving clip landing over existing placements, and deleting notes by
// cutting their time out of the placements that show them.

namespace kaloret
{

namespace
{
    /** A placement's start, offset, end and source end, as the clip-edit records hold them. */
    void appendPlacementValues (std::vector<float>& values, const ClipPlacement& placement)
    {
        values.push_back (static_cast<float> (placement.start));
        values.push_back (static_cast<float> (placement.offset));
        values.push_back (static_cast<float> (placement.end));
        values.push_back (static_cast<float> (placement.sourceEnd));
    }

    void appendFlatRegions (std::vector<float>& values, const std::vector<TimeRange>& regions)
    {
        const auto flat = TimeRanges::flatten (regions);
        values.insert (values.end(), flat.begin(), flat.end());
    }

    /** A copy of a placement's clip for a piece cut off it. The piece's offset already holds
        the clip's time offset, so the copy has none. */
    int copyClipForPiece (EditModel& model, const ClipPlacement& placement)
    {
        const auto* clip = model.findNoteModel (placement.clipId);
        if (clip == nullptr)
            return placement.clipId;

        const auto copyId = model.addClipCopy (*clip);
        auto& copy = *model.findNoteModel (copyId);
        copy.timeOffset = 0.0f;
        copy.committedTimeOffset = 0.0f;
        return copyId;
    }

    /** Moves a placement's start to the time-line time of a frame of it, keeping every frame
        where it is. The placement's offset names its first frame and the clip's time offset T
        comes on top, so the start goes to the frame's time minus T (scaled). */
    void moveStartToTime (ClipPlacement& placement, double newStartTime)
    {
        const double scaledOffset = placement.getScaledOffset();
        const double oldStart = placement.start;
        placement.start = newStartTime - scaledOffset;
        placement.offset += (newStartTime - oldStart) - scaledOffset;
        placement.updateFrameOffset();
    }

    /** Moves a placement's end to a time-line time, its source end along with it. */
    void moveEndToTime (ClipPlacement& placement, double newEndTime)
    {
        placement.sourceEnd -= placement.end - newEndTime;
        placement.end = newEndTime;
        placement.updateFramePosition();
    }

    juce::String placementName (int placementId)
    {
        return "Clip " + juce::String (placementId + 1);
    }

    /** A piece cut off a placement, from start to end on the time line and to sourceEnd in the
        placement's clip time, showing a copy of the clip with every frame where it was. */
    std::unique_ptr<ClipPlacement> makePiece (EditModel& model, const ClipPlacement& placement, double start,
                                              double end, double sourceEnd, int pieceId)
    {
        const double scaledOffset = placement.getScaledOffset();
        const auto copyId = copyClipForPiece (model, placement);
        const double pieceOffset = (start - placement.start) + placement.offset - scaledOffset;
        return std::make_unique<ClipPlacement> (&model, copyId, start, end, pieceOffset, sourceEnd - scaledOffset,
                                                1.0, placementName (pieceId));
    }
} // namespace

//==============================================================================
int EditModel::addTransferredClip (int clipId, double start, double end, double offset, double sourceEnd,
                                   double scale, juce::String& name, bool record)
{
    const auto newId = getNextPlacementId();
    if (name.isEmpty())
        name = placementName (newId);

    auto arriving = std::make_unique<ClipPlacement> (this, clipId, start, end, offset, sourceEnd, scale, name);

    const auto regionsBefore = owner->getProcessingRegions();
    if (! owner->isStandalone() && ! isHostTrackDocument())
        owner->addProcessingRegion (static_cast<float> (start), static_cast<float> (end));

    struct Piece
    {
        int id = 0;
        int cutFrom = 0;
        std::unique_ptr<ClipPlacement> placement;
    };
    std::vector<Piece> pieces;
    std::vector<int> covered;

    if (record)
    {
        EditRecord change;
        change.type = audioTransfer;
        change.auxBefore = static_cast<float> (start);
        change.auxAfter = static_cast<float> (end);

        for (auto& entry : placements)
        {
            const auto id = entry.first;
            auto& existing = *entry.second;
            if (! (start <= existing.end && end >= existing.start))
                continue;

            change.intsBefore.push_back (id);

            if (start <= existing.start && end >= existing.end)
            {
                change.intsAfter.insert (change.intsAfter.end(), { 0, -1 });
                change.valuesBefore.insert (change.valuesBefore.end(), 4, 0.0f);
                change.valuesAfter.insert (change.valuesAfter.end(), 4, 0.0f);
                covered.push_back (id);
            }
            else if (start > existing.start && end < existing.end)
            {
                // The arriving clip splits this one: the left part stays under its id, the
                // right part becomes a new placement showing a copy of the clip.
                const auto pieceId = newId + static_cast<int> (pieces.size()) + 1;
                change.intsAfter.insert (change.intsAfter.end(), { 1, pieceId });
                appendPlacementValues (change.valuesBefore, existing);

                const double oldEnd = existing.end;
                const double oldSourceEnd = existing.sourceEnd;
                moveEndToTime (existing, start);
                owner->updateClipEngine (id);

                change.valuesAfter.push_back (static_cast<float> (existing.end));
                change.valuesAfter.push_back (static_cast<float> (existing.sourceEnd));

                auto piece = makePiece (*this, existing, end, oldEnd, oldSourceEnd, pieceId);
                change.valuesAfter.push_back (static_cast<float> (piece->start));
                change.valuesAfter.push_back (static_cast<float> (piece->offset));
                pieces.push_back ({ pieceId, id, std::move (piece) });
            }
            else
            {
                change.intsAfter.insert (change.intsAfter.end(), { 2, -1 });
                appendPlacementValues (change.valuesBefore, existing);

                if (start <= existing.start)
                    moveStartToTime (existing, end);
                else
                    moveEndToTime (existing, start);
                owner->updateClipEngine (id);
                appendPlacementValues (change.valuesAfter, existing);
            }
        }

        appendFlatRegions (change.valuesBefore, regionsBefore);
        appendFlatRegions (change.valuesAfter, owner->getProcessingRegions());
        addUndoStep ({ change }, newId);
    }

    placements[newId] = std::move (arriving);
    for (auto& piece : pieces)
    {
        placements[piece.id] = std::move (piece.placement);
        owner->createRenderSlot (piece.cutFrom, piece.id);
    }
    for (const auto id : covered)
        archivePlacement (id);

    owner->syncParkedSlots();
    rebuildClipOverlaps();
    refreshClip (newId, true);

    if (placements.size() == 1 && ! stateLoaded)
        setHarmonyRow (0, false);

    return newId;
}

//==============================================================================
std::vector<std::pair<int, int>> EditModel::collectNoteRuns (int firstFrame, int lastFrame, int clipId,
                                                             const std::set<int>& noteIndices) const
{
    std::vector<std::pair<int, int>> runs;
    const auto* clip = findNoteModel (clipId);
    if (clip == nullptr)
        return runs;

    const auto& notes = clip->notes;
    const auto noteCount = static_cast<int> (notes.size());
    int runFirst = -1;
    int previous = -1;

    const auto closeRun = [&]
    {
        runs.emplace_back (std::max (notes[static_cast<size_t> (runFirst)].start, firstFrame),
                           std::min (notes[static_cast<size_t> (previous)].end, lastFrame));
        runFirst = -1;
    };

    for (const auto index : noteIndices)
    {
        if (index < 0 || index >= noteCount)
            continue;

        if (runFirst >= 0 && index - previous > 1)
            closeRun();
        if (runFirst < 0)
            runFirst = index;
        previous = index;
    }

    if (runFirst >= 0)
        closeRun();

    return runs;
}

void EditModel::deleteNotes (std::map<int, std::set<int>> selection)
{
    std::vector<EditRecord> records;

    for (const auto& entry : selection)
    {
        const auto placementId = entry.first;
        auto* placement = findPlacement (placementId);
        if (placement == nullptr)
            continue;

        const auto firstFrame = placement->startFrame;
        const auto lastFrame = placement->getEndFrame();
        auto runs = collectNoteRuns (firstFrame, lastFrame, placement->clipId, entry.second);

        // A run clamped to nothing lies outside the shown frames; taking it as a cut would
        // grow the placement over frames it never showed.
        runs.erase (std::remove_if (runs.begin(), runs.end(), [] (const auto& run) { return run.second <= run.first; }),
                    runs.end());
        if (runs.empty())
            continue;

        std::vector<std::pair<int, int>> kept;
        auto current = firstFrame;
        for (const auto& run : runs)
        {
            if (current != run.first)
                kept.emplace_back (current, run.first);
            current = run.second;
        }
        if (lastFrame != current)
            kept.emplace_back (current, lastFrame);

        EditRecord change;
        change.type = deleteNotesAction;
        change.clipId = placementId;
        const auto regionsBefore = owner->getProcessingRegions();

        if (kept.empty())
        {
            change.intsBefore = { 0 };
            change.valuesBefore.assign (4, 0.0f);
            change.valuesAfter.assign (4, 0.0f);
            archivePlacement (placementId);
            owner->subtractProcessingRange (static_cast<float> (placement->start), static_cast<float> (placement->end), false);
        }
        else
        {
            change.intsBefore = { 1 };
            appendPlacementValues (change.valuesBefore, *placement);

            const double oldStart = placement->start;
            const double oldEnd = placement->end;
            const double oldSourceEnd = placement->sourceEnd;

            const auto t0 = placement->frameToTime (kept.front().first);
            if (t0 - placement->start > 0.0)
                owner->subtractProcessingRange (static_cast<float> (oldStart), t0, false);
            moveStartToTime (*placement, t0);

            const auto t1 = placement->frameToTime (kept.front().second);
            moveEndToTime (*placement, t1);
            appendPlacementValues (change.valuesAfter, *placement);

            auto previousEnd = t1;
            for (size_t i = 1; i < kept.size(); ++i)
            {
                const auto u0 = placement->frameToTime (kept[i].first);
                const auto u1 = placement->frameToTime (kept[i].second);
                const auto pieceId = getNextPlacementId();
                placements[pieceId] = makePiece (*this, *placement, u0, u1, oldSourceEnd - (oldEnd - u1), pieceId);
                change.intsAfter.push_back (pieceId);
                owner->createRenderSlot (placementId, pieceId);
                owner->subtractProcessingRange (previousEnd, u0, false);
                previousEnd = u1;
            }

            if (kept.back().second != lastFrame)
                owner->subtractProcessingRange (previousEnd, static_cast<float> (oldEnd), false);
        }

        appendFlatRegions (change.valuesBefore, regionsBefore);
        appendFlatRegions (change.valuesAfter, owner->getProcessingRegions());
        change.auxBefore = placement->frameToTime (runs.front().first);
        change.auxAfter = placement->frameToTime (runs.back().second);
        records.push_back (std::move (change));
        owner->updateClipEngine (placementId);
    }

    if (records.empty())
        return;

    // Redo sets the regions from one record's after-values, so every record carries the
    // regions as they are after the whole step, not after its own placement.
    const auto regionsAfter = owner->getProcessingRegions();
    for (auto& record : records)
    {
        record.valuesAfter.resize (4);
        appendFlatRegions (record.valuesAfter, regionsAfter);
    }

    addUndoStep (std::move (records), -1);
    owner->syncParkedSlots();
    rebuildClipOverlaps();
    refreshPlacements (true);
}

} // namespace kaloret
