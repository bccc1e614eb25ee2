/*
 * Moves the model one step back or forward through its history and returns the time range that the
 * change covers. undo and redo pick the step and move currentStep; a helper holding the model and
 * a direction runs it. There applyRecord sends each record to a handler by its type, and valuesOf
 * picks the old or the new values. When several steps run in a row, last belongs on the final one,
 * since only then are the range computed, the overlaps rebuilt and all placements refreshed.
 */
#include "model/EditModel.h"
#include "model/TimeRanges.h"

#include <algorithm>
#include <limits>

// Undo and redo of whole steps: harmony rows, placements and processing regions here, every
// note-level record through the note model of its clip.

namespace kaloret
{

namespace
{
    // Number of floats stored for one placement. Entry k of a record begins at 4 * k, so the third
    // entry begins at 8, and the processing regions follow the last entry.
    constexpr int valuesPerPlacement = 4;

    // An offset at or past the end gives an empty list instead of an iterator beyond the end.
    std::vector<float> tailFrom (const std::vector<float>& values, size_t offset)
    {
        if (offset >= values.size())
            return {};
        return { values.begin() + static_cast<std::ptrdiff_t> (offset), values.end() };
    }

    /** The parts of undo and redo that differ only in direction. */
    struct EditModelUndoSteps
    {
        EditModel& model;
        // True applies the values after the edit, false the values before it.
        bool redo;

        const std::vector<float>& valuesOf (const EditRecord& record) const { return redo ? record.valuesAfter : record.valuesBefore; }

        // Hands over the regions with the render lock held, so code that takes the same lock
        // cannot run in the middle of the change.
        void setProcessingRegions (const std::vector<float>& flat)
        {
            const juce::ScopedLock lock (model.owner->getRenderLock());
            model.owner->setProcessingRegions (flat);
        }

        // Writes four values from offset on, then updates the frame fields to match the new times.
        // Does nothing when the placement is not found or fewer than four values remain. The clip
        // engine is not told here; both callers do that afterwards.
        void setPlacementTiming (int placementId, const std::vector<float>& values, size_t offset)
        {
            auto* placement = model.findPlacement (placementId);
            if (placement == nullptr || values.size() < offset + valuesPerPlacement)
                return;

            placement->start = values[offset];
            placement->offset = values[offset + 1];
            placement->end = values[offset + 2];
            placement->sourceEnd = values[offset + 3];
            placement->updateFrameOffset();
            placement->updateFramePosition();
        }

        // Moves only the right edge. Start and offset stay as they are, so the frame offset is not
        // updated, and unlike setPlacementTiming this updates the clip engine itself.
        void setPlacementEnd (int placementId, float end, float sourceEnd)
        {
            auto* placement = model.findPlacement (placementId);
            if (placement == nullptr)
                return;

            placement->end = end;
            placement->sourceEnd = sourceEnd;
            placement->updateFramePosition();
            model.owner->updateClipEngine (placementId);
        }

        void applyHarmonyRow (const EditRecord& record, UndoRange& range)
        {
            const auto row = record.index;
            // The row must exist in both lists because both are written below. The negative test
            // comes first, as the cast would turn -1 into a huge index.
            if (row < 0 || static_cast<size_t> (row) >= model.committedHarmonyRows.size()
                || static_cast<size_t> (row) >= model.harmonyRows.size())
                return;

            {
                // The harmony renderer reads the working rows under this lock.
                const juce::ScopedLock harmonyLock (model.owner->getHarmonyLock());
                model.committedHarmonyRows[static_cast<size_t> (row)] = TimeRanges::fromFlat (valuesOf (record));
                // The working row becomes a copy of the committed one, so a change to this row
                // that was not yet committed is dropped.
                model.harmonyRows[static_cast<size_t> (row)] = model.committedHarmonyRows[static_cast<size_t> (row)];
            }

            if (redo)
                range.showPitch = false;
        }

        /** "Audio Transfer": the arriving placement leaves or comes back, and the placements it
            cut or covered get their timing back. */
        void applyAudioTransfer (const UndoStep& step, const EditRecord& record)
        {
            // The arriving placement is named by the step, not by the record, whose ids are those
            // of the placements it affected.
            if (redo)
                model.restorePlacement (step.placementId);
            else
                model.archivePlacement (step.placementId);

            const auto& values = valuesOf (record);
            // One placement id per entry here, and a pair (action, piece id) per entry in actions.
            // Entry 2 reads actions[4] and actions[5], and its values begin at 8.
            const auto& affected = record.intsBefore;
            const auto& actions = record.intsAfter;

            for (size_t k = 0; k < affected.size(); ++k)
            {
                // Ends at the first entry whose pair is incomplete; entry 1 needs four integers in
                // actions.
                if (actions.size() < 2 * k + 2)
                    break;

                const auto id = affected[k];
                const auto action = actions[2 * k];
                const auto piece = actions[2 * k + 1];
                const auto offset = valuesPerPlacement * k;

                // Action 0 is a placement that was covered whole: the edit archived it, so undo
                // restores it. Its piece id and values are not read.
                if (action == 0)
                {
                    if (redo)
                        model.archivePlacement (id);
                    else
                        model.restorePlacement (id);
                }
                else if (action == 1)
                {
                    // Action 1 shortens the placement and adds a piece. The two value lists are
                    // laid out differently, so the end pair sits at offset + 2 for undo and at
                    // offset for redo: 6 and 4 for entry 1.
                    if (values.size() >= offset + valuesPerPlacement)
                    {
                        // Before: (start, offset, end, sourceEnd); after: (end, sourceEnd, piece start, piece offset).
                        const auto first = redo ? offset : offset + 2;
                        setPlacementEnd (id, values[first], values[first + 1]);
                    }

                    // The piece exists only after the edit, so it goes on undo and returns on
                    // redo, even when the values above were too short to use.
                    if (redo)
                        model.restorePlacement (piece);
                    else
                        model.archivePlacement (piece);
                }
                else if (action == 2)
                {
                    // Action 2 keeps the same four-value layout before and after the edit, so no
                    // direction test is needed here.
                    if (model.findPlacement (id) != nullptr && values.size() >= offset + valuesPerPlacement)
                    {
                        setPlacementTiming (id, values, offset);
                        model.owner->updateClipEngine (id);
                    }
                }
            }

            // With three affected placements the regions start at value 12. Exactly 12 values set
            // an empty region list, while fewer leave the current regions alone.
            const auto regionsOffset = valuesPerPlacement * affected.size();
            if (values.size() >= regionsOffset)
                setProcessingRegions (tailFrom (values, regionsOffset));
        }

        /** "Delete Notes": the trimmed placement gets its timing back and its split-off pieces go
            (or come back), or the removed placement comes back (or goes). */
        void applyDeleteNotes (const EditRecord& record, bool setsRegions)
        {
            const auto placementId = record.clipId;
            const auto& values = valuesOf (record);
            // A leading 1 marks a trimmed placement. An empty list or another number means that
            // the whole placement was removed.
            const bool trimmed = ! record.intsBefore.empty() && record.intsBefore[0] == 1;

            if (trimmed)
            {
                setPlacementTiming (placementId, values, 0);

                for (const auto piece : record.intsAfter)
                {
                    if (redo)
                        model.restorePlacement (piece);
                    else
                        model.archivePlacement (piece);
                }
            }
            else if (redo)
            {
                model.archivePlacement (placementId);
            }
            else
            {
                model.restorePlacement (placementId);
            }

            // Comes after the timing and the pieces are in place, since setPlacementTiming does
            // not update the engine.
            model.owner->updateClipEngine (placementId);

            // The four leading values are skipped for a removed placement too, so its record must
            // also keep its regions from value 4 on.
            if (setsRegions && values.size() >= valuesPerPlacement)
                setProcessingRegions (tailFrom (values, valuesPerPlacement));
        }

        // A record whose clip is not found is passed over, and the rest of the step still runs.
        void applyNoteRecord (const EditRecord& record)
        {
            auto* clip = model.findNoteModel (record.clipId);
            if (clip == nullptr)
                return;

            if (redo)
                clip->redoEditRecord (record);
            else
                clip->undoEditRecord (record);

            // These types change note timing, so the clip's placements are refreshed, and only
            // after the note model holds the new state.
            if (record.type == autoTimingCorrect || record.type == timingChange || record.type == resetTimingChanges)
                model.refreshPlacementsOfClip (record.clipId);
        }

        void applyRecord (const UndoStep& step, size_t index, UndoRange& range)
        {
            const auto& record = step.records[index];

            if (record.type == harmonyTimeline)
            {
                applyHarmonyRow (record, range);
            }
            else if (record.type == audioTransfer)
            {
                applyAudioTransfer (step, record);
            }
            else if (record.type == deleteNotesAction)
            {
                // Undo ends at the state before the first placement was cut, redo at the state
                // after the last one: the regions come from the first record, or the last.
                const auto regionRecord = redo ? step.records.size() - 1 : 0;
                applyDeleteNotes (record, index == regionRecord);
            }
            else if (getEditCategory (static_cast<int> (record.type)) == 0)
            {
                applyNoteRecord (record);
            }
            // Harmony voices, the main channel and processing-region edits are undone by the document.
        }

        // Tries up to three sources in turn: times stored in the first record, the spread of start
        // frames for splits and merges, then the first record of the placement's clip.
        void computeRange (const UndoStep& step, UndoRange& range) const
        {
            if (step.records.empty())
                return;

            const auto& first = step.records.front();
            const auto type = first.type;

            if (type == harmonyTimeline || type == audioTransfer || type == deleteNotesAction || type == processingRegion)
            {
                range.startTime = first.auxBefore;
                range.endTime = first.auxAfter;
            }

            // Stored times need no placement, but frames become seconds only through one. Without
            // it the range stays as set so far.
            const auto* placement = model.findPlacement (step.placementId);
            if (placement == nullptr)
                return;

            if (type == splitTrills || type == splitNotes || type == mergeNotes)
            {
                auto earliest = std::numeric_limits<float>::max();
                auto latest = std::numeric_limits<float>::min();

                for (const auto& record : step.records)
                {
                    // Frames of another clip mean nothing to this placement. The test also passes
                    // over a list command's header, whose clip id is -1.
                    if (record.clipId != placement->clipId)
                        continue;

                    const auto time = placement->frameToTime (record.startFrame);
                    earliest = std::min (earliest, time);
                    latest = std::max (latest, time);
                }

                // With no matching record, or with all of them on one start frame, there is no
                // span and the range is left alone.
                if (! (earliest < latest))
                    return;

                range.startTime = earliest;
                range.endTime = latest;
            }

            // A start of zero or more counts as already set; only a negative one lets the search
            // below go on.
            if (range.startTime >= 0.0f)
                return;

            for (const auto& record : step.records)
            {
                if (record.clipId != placement->clipId)
                    continue;

                // The number of old values gives the length: start frame 100 with 50 values covers
                // frames 100 to 150.
                range.startTime = placement->frameToTime (record.startFrame);
                range.endTime = placement->frameToTime (record.startFrame + static_cast<int> (record.valuesBefore.size()));
                range.showPitch = record.type != autoTimingCorrect && record.type != timingChange;
                break;
            }
        }

        // Applies all records of one step before announcing the changed clips once. Without last,
        // the returned range has no computed times. The caller must pass a valid step index, as it
        // is not checked here.
        UndoRange run (int stepIndex, bool last)
        {
            UndoRange range;

            // A copy: the records must stay valid while the document is called.
            const auto step = model.undoSteps[static_cast<size_t> (stepIndex)];
            const auto count = step.records.size();

            for (size_t i = 0; i < count; ++i)
                applyRecord (step, redo ? count - 1 - i : i, range);

            model.notifyClipsChanged (step.records);

            if (last)
            {
                computeRange (step, range);
                model.rebuildClipOverlaps();
                model.refreshPlacements (true);
            }

            return range;
        }
    };

} // namespace

//==============================================================================
UndoRange EditModel::undo (bool last)
{
    // currentStep is the index of the newest applied step, and -1 means that none is applied. With
    // three steps and currentStep at 2, undo reverts step 2 and leaves 1.
    if (undoSteps.empty() || currentStep < 0 || currentStep >= static_cast<int> (undoSteps.size()))
        return {};

    auto range = EditModelUndoSteps { *this, false }.run (currentStep, last);
    --currentStep;
    return range;
}

UndoRange EditModel::redo (bool last)
{
    const auto next = currentStep + 1;
    // Nothing lies ahead once currentStep is the last index. From -1, next is 0 and the first step
    // is applied again.
    if (next < 0 || next >= static_cast<int> (undoSteps.size()))
        return {};

    auto range = EditModelUndoSteps { *this, true }.run (next, last);
    ++currentStep;
    return range;
}

} // namespace kaloret
