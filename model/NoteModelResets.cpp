#include "model/NoteModel.h"

#include "model/BoundaryZone.h"
#include "model/CurveFrames.h"

#include <algorithm>
#include <cstdint>

// The resets of the selected notes: pitch (with the boundaries around each note), formant
// shift and amplitude. The timing reset lives with the other timing edits.

namespace kaloret
{

namespace
{
    /** The selected indices that name real notes, ascending. */
    std::vector<int> getResetNotes (const NoteModel& model, const std::set<int>& selection)
    {
        const auto count = std::min ({ model.notes.size(), model.noteBounds.size(), model.noteFades.size() });

        std::vector<int> indices;
        for (const auto index : selection)
            if (index >= 0 && static_cast<size_t> (index) < count)
                indices.push_back (index);

        return indices;
    }

    std::set<int> toSet (const std::vector<int>& indices)
    {
        return { indices.begin(), indices.end() };
    }

    /** Takes one note back to a target curve, in the working and committed curve at once:
        the target across the core and towards selected neighbours; towards an unselected
        neighbour the note starts (or ends) at the committed value there and reaches the
        target through its own fade. Returns the span written, [start, end). */
    template <typename Target>
    std::pair<int, int> applyResetProfile (const NoteModel& model, int index, const std::set<int>& selection,
                                           Target&& target, std::vector<float>& committed, std::vector<float>& working)
    {
        const auto& note = model.notes[static_cast<size_t> (index)];
        const auto& b = model.noteBounds[static_cast<size_t> (index)];
        const auto& fades = model.noteFades[static_cast<size_t> (index)];
        const bool previousSelected = selection.count (index - 1) != 0;
        const bool nextSelected = selection.count (index + 1) != 0;

        const auto frameCount = static_cast<int> (std::min (committed.size(), working.size()));
        const auto spanStart = previousSelected ? note.start : b.boundsStart;
        const auto spanEnd = nextSelected ? note.end : b.boundsEnd;

        if (frameCount == 0)
            return { spanStart, spanEnd };

        const auto first = std::max (spanStart, 0);
        const auto end = std::min (spanEnd, frameCount);

        auto write = [&] (int j, float value)
        {
            if (j >= first && j < end)
                committed[static_cast<size_t> (j)] = working[static_cast<size_t> (j)] = value;
        };

        auto committedOffsetAt = [&] (int j)
        {
            j = std::clamp (j, 0, frameCount - 1);
            return committed[static_cast<size_t> (j)] - target (j);
        };

        // Both offsets are taken before anything of this note is written.
        const auto startOffset = committedOffsetAt (b.boundsStart);
        const auto endOffset = committedOffsetAt (std::max (b.boundsEnd - 1, 0));

        if (previousSelected)
            for (int j = note.start; j < b.fadeInEnd; ++j)
                write (j, target (j));
        else
            for (int j = b.boundsStart; j < b.fadeInEnd; ++j)
                write (j, (1.0f - fades.fadeInWeight (j - b.boundsStart)) * startOffset + target (j));

        for (int j = std::max (b.fadeInEnd, first); j < std::min (b.fadeOutStart, end); ++j)
            write (j, target (j));

        if (nextSelected)
            for (int j = b.fadeOutStart; j < note.end; ++j)
                write (j, target (j));
        else
            for (int j = b.fadeOutStart; j < b.boundsEnd; ++j)
                write (j, (1.0f - fades.fadeOutWeight (j - b.fadeOutStart)) * endOffset + target (j));

        return { spanStart, spanEnd };
    }

    EditRecord startResetRecord (const NoteModel& model, std::uint32_t type)
    {
        EditRecord record;
        record.type = type;
        record.clipId = model.clipId;
        return record;
    }

    /** The eight ints of the boundary between note i and note i + 1 in a bounds list. */
    void appendBoundaryEntry (std::vector<int>& entries, const std::vector<NoteBounds>& bounds, int i)
    {
        const auto& before = bounds[static_cast<size_t> (i)];
        const auto& after = bounds[static_cast<size_t> (i + 1)];
        entries.insert (entries.end(), { i, before.fadeOutStart, before.boundsEnd, before.pitchWindowEnd,
                                         i + 1, after.boundsStart, after.fadeInEnd, after.pitchWindowStart });
    }

    /** Rewrites every boundary entry of a list from one bounds list, so that entries of the
        same boundary agree whatever order they are applied in. */
    void rewriteBoundaryEntries (std::vector<int>& entries, const std::vector<NoteBounds>& bounds)
    {
        std::vector<int> rewritten;
        rewritten.reserve (entries.size());

        for (size_t g = 0; g + 8 <= entries.size(); g += 8)
            appendBoundaryEntry (rewritten, bounds, entries[g]);

        entries = std::move (rewritten);
    }

    /** The reset of the formant or amplitude curve: every selected note's profile, over the
        frames the selection's edits reach. */
    template <typename Target>
    EditRecord resetCurve (NoteModel& model, std::uint32_t type, const std::set<int>& selection, Target&& target,
                           std::vector<float>& committed, std::vector<float>& working)
    {
        const auto indices = getResetNotes (model, selection);
        const auto notes = toSet (indices);
        const auto range = model.getSelectionFrameRange (notes);

        auto record = startResetRecord (model, type);
        record.startFrame = range.first;
        record.valuesBefore = copyFrames (committed, range.first, range.second);

        for (const auto index : indices)
            applyResetProfile (model, index, notes, target, committed, working);

        record.valuesAfter = copyFrames (committed, range.first, range.second);
        return record;
    }
}

//==============================================================================
EditRecord NoteModel::resetPitchOfSelection (const std::set<int>& selection)
{
    const auto indices = getResetNotes (*this, selection);
    const auto notesToReset = toSet (indices);
    const auto pitchBefore = committedPitch;
    const auto boundsBefore = committedNoteBounds;

    auto record = startResetRecord (*this, resetPitchChanges);
    auto lo = getFrameCount(), hi = 0;

    for (const auto index : indices)
    {
        const auto note = notes[static_cast<size_t> (index)];
        auto entries = resetNoteBoundaries (note.start, note.end, true, true);

        // A later note's block stands before the blocks of earlier notes.
        record.intsBefore.insert (record.intsBefore.begin(), entries.first.begin(), entries.first.end());
        record.intsAfter.insert (record.intsAfter.begin(), entries.second.begin(), entries.second.end());

        const auto span = applyResetProfile (*this, index, notesToReset,
                                             [this] (int j) { return analysedPitch[static_cast<size_t> (j)]; },
                                             committedPitch, pitch);

        // The span reaches into unselected neighbours, whose frames need their colour too.
        updateNotePitches (span.first, span.second);
        updateNoteDeviation (std::max (index - 1, 0), index + 1);

        lo = std::min (lo, span.first);
        hi = std::max (hi, span.second);
    }

    // A boundary between two selected notes is refined once per note; both of its entries
    // hold the state before the command, and both the state after it, so that undo and redo
    // end on the right bounds whichever entry they apply last.
    rewriteBoundaryEntries (record.intsBefore, boundsBefore);
    rewriteBoundaryEntries (record.intsAfter, committedNoteBounds);

    record.startFrame = lo;
    if (lo < hi)
    {
        record.valuesBefore = copyFrames (pitchBefore, lo, hi);
        record.valuesAfter = copyFrames (committedPitch, lo, hi);
    }

    return record;
}

EditRecord NoteModel::resetFormantsOfSelection (const std::set<int>& selection)
{
    return resetCurve (*this, resetFormantChanges, selection, [] (int) { return 0.0f; },
                       committedFormantShift, formantShift);
}

EditRecord NoteModel::resetAmplitudeOfSelection (const std::set<int>& selection)
{
    auto record = resetCurve (*this, resetAmplitude, selection,
                              [this] (int j) { return analysedAmplitude[static_cast<size_t> (j)]; },
                              committedAmplitude, amplitude);

    updateAmplitudeCurve (record.startFrame, record.startFrame + static_cast<int> (record.valuesAfter.size()));
    return record;
}

std::pair<std::vector<int>, std::vector<int>> NoteModel::resetNoteBoundaries (std::int32_t firstFrame, std::int32_t lastFrame,
                                                                              bool useAnalysedPitch, bool commit)
{
    std::pair<std::vector<int>, std::vector<int>> entries;
    const auto& x = useAnalysedPitch ? analysedPitch : pitch;
    const auto count = static_cast<int> (std::min ({ notes.size(), noteBounds.size(),
                                                     committedNoteBounds.size(), noteFades.size() }));

    for (int i = 0; i + 1 < count; ++i)
    {
        auto& before = noteBounds[static_cast<size_t> (i)];

        if (before.boundsEnd < firstFrame || before.fadeOutStart > lastFrame)
            continue;

        if (commit)
            appendBoundaryEntry (entries.first, committedNoteBounds, i);

        const auto& left = notes[static_cast<size_t> (i)];
        const auto& right = notes[static_cast<size_t> (i + 1)];
        const auto zone = refineNoteBoundary (x, voicedFlags, left.end, left.getLength(), right.getLength());

        before.fadeOutStart = zone.crossStart;
        before.boundsEnd = zone.crossEnd;
        before.pitchWindowEnd = zone.zoneStart;
        before.normalise();

        auto& after = noteBounds[static_cast<size_t> (i + 1)];
        const auto& committedAfter = committedNoteBounds[static_cast<size_t> (i + 1)];
        after.boundsStart = zone.crossStart;
        after.fadeInEnd = zone.crossEnd;
        after.pitchWindowStart = zone.zoneEnd;
        after.fadeOutStart = committedAfter.fadeOutStart;
        after.boundsEnd = committedAfter.boundsEnd;
        after.pitchWindowEnd = committedAfter.pitchWindowEnd;
        after.normalise();

        if (commit)
        {
            for (const auto k : { i, i + 1 })
                setNoteBounds (k, noteBounds[static_cast<size_t> (k)]);

            appendBoundaryEntry (entries.second, committedNoteBounds, i);
        }
    }

    return entries;
}

} // namespace kaloret
