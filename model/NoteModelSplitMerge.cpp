/*
 * Divides notes in two or joins neighbours while keeping the fades and pitch windows around each
 * junction consistent. A split or merge first saves the old bounds, then refines the affected
 * boundaries against the new note lengths, re-bounds the outer neighbours, and finally changes the
 * note list and saves the new bounds in an edit record. The selection edits choose where to cut or
 * join, call these single operations repeatedly, and correct for the index shifts they cause.
 * Their records stand latest operation first, and the analysed notes are rebuilt once at the end.
 */
#include "model/NoteModel.h"

#include "model/BoundaryZone.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

// Split and merge of notes, one at a time and over a selection.

namespace kaloret
{

namespace
{
    /** The bounds of the note that ends at a refined boundary. */
    void applyBoundaryBefore (NoteBounds& b, const BoundaryZone& z)
    {
        // Only the end side comes from the zone; this line just keeps boundsStart from lying after
        // fadeInEnd.
        b.boundsStart = std::min (b.boundsStart, b.fadeInEnd);
        // The fade-out runs from crossStart to crossEnd, the same span applyBoundaryAfter gives
        // the next note as its fade-in, so the two notes cross over the same frames.
        b.fadeOutStart = z.crossStart;
        b.boundsEnd = std::max (z.crossStart, z.crossEnd);
        b.pitchWindowEnd = z.zoneStart;
    }

    /** The bounds of the note that starts at a refined boundary. */
    void applyBoundaryAfter (NoteBounds& b, const BoundaryZone& z)
    {
        b.boundsStart = std::min (z.crossStart, z.crossEnd);
        b.fadeInEnd = z.crossEnd;
        // The earlier note's pitch window stops at zoneStart and this one begins at zoneEnd, which
        // leaves the frames of the zone between them out of both windows.
        b.pitchWindowStart = z.zoneEnd;
        b.boundsEnd = std::max (b.fadeOutStart, b.boundsEnd);
    }

    void appendBounds (std::vector<int>& ints, const NoteBounds& b)
    {
        // This order of six is the stored layout of a note's bounds in a record, so whatever reads
        // the record depends on it.
        ints.insert (ints.end(), { b.boundsStart, b.fadeInEnd, b.fadeOutStart, b.boundsEnd,
                                   b.pitchWindowStart, b.pitchWindowEnd });
    }

    /** The stored form of a missing neighbour. */
    void appendMissingBounds (std::vector<int>& ints)
    {
        // Six values of -1 fill the place of a real entry, so the groups behind it keep their
        // positions. A split always stores 18 ints before and 24 after, a merge 24 before and 18
        // after.
        ints.insert (ints.end(), 6, -1);
    }

    void appendBoundsOf (std::vector<int>& ints, const std::vector<NoteBounds>& bounds, int index)
    {
        if (index >= 0 && static_cast<size_t> (index) < bounds.size())
            appendBounds (ints, bounds[static_cast<size_t> (index)]);
        else
            appendMissingBounds (ints);
    }

    /** The frame of the strongest local maximum of a boundary strength curve inside the
        note [start, end), keeping 6 frames from each end; -1 when there is none above 0. */
    std::int32_t findStrongestBoundary (const std::vector<float>& x, std::int32_t start, std::int32_t end)
    {
        // For a note [100, 120) on a long enough curve, k runs from 106 to 113. A note of 12
        // frames or fewer gives an empty loop and -1. The margin also keeps the reads at k - 1 and
        // k + 1 inside the curve.
        const auto limit = std::min (static_cast<std::int64_t> (x.size()), static_cast<std::int64_t> (end)) - 6;
        std::int32_t found = -1;
        float best = 0.0f;

        for (std::int64_t k = std::max<std::int64_t> (start, 0) + 6; k < limit; ++k)
        {
            const auto value = x[static_cast<size_t> (k)];

            // Flat tops count as maxima because the neighbours are compared with >=, while the
            // strict test against best lets the earliest of equal peaks win.
            if (value >= x[static_cast<size_t> (k - 1)] && value >= x[static_cast<size_t> (k + 1)] && value > best)
            {
                best = value;
                found = static_cast<std::int32_t> (k);
            }
        }

        return found;
    }

    /** Writes one note's bounds, after the spacing repair, into both lists and rebuilds its fades. */
    void setRepairedBounds (NoteModel& model, int index, NoteBounds bounds)
    {
        // The bounds came by value, so the repair does not reach the caller's variable. A caller
        // that needs the repaired values must repair its own copy or read them back from the
        // model.
        bounds.repairSpacing();
        model.setNoteBounds (index, bounds);
    }

    /** Refines the boundary at the end of note `previous` against a note of lengthAfter frames
        after it, and re-bounds note `previous` on it. */
    BoundaryZone reboundNoteBefore (NoteModel& model, int previous, std::int32_t lengthAfter)
    {
        const auto i = static_cast<size_t> (previous);
        const auto& note = model.notes[i];
        // The length after the boundary is passed in because the model still holds the old
        // following note when this runs.
        const auto zone = refineNoteBoundary (model.pitch, model.voicedFlags, note.end, note.getLength(), lengthAfter);

        auto bounds = model.noteBounds[i];
        applyBoundaryBefore (bounds, zone);
        setRepairedBounds (model, previous, bounds);
        // The caller applies the same zone to the note on the other side, so both sides of the
        // boundary agree.
        return zone;
    }

    /** Refines the boundary at a frame between a note of lengthBefore frames and note `next`,
        and re-bounds note `next` on it. */
    BoundaryZone reboundNoteAfter (NoteModel& model, int next, std::int32_t frame, std::int32_t lengthBefore)
    {
        const auto i = static_cast<size_t> (next);
        const auto zone = refineNoteBoundary (model.pitch, model.voicedFlags, frame, lengthBefore, model.notes[i].getLength());

        auto bounds = model.noteBounds[i];
        applyBoundaryAfter (bounds, zone);
        setRepairedBounds (model, next, bounds);
        return zone;
    }

    /** The record of a split or merge of note index at a frame, before its values. */
    EditRecord startJunctionRecord (const NoteModel& model, std::uint32_t type, int index, std::int32_t frame)
    {
        EditRecord record;
        record.type = type;
        record.clipId = model.clipId;
        record.index = index;
        record.startFrame = frame;
        record.endFrame = frame;
        return record;
    }

    /** The selected indices that name notes, ascending. */
    std::vector<int> getListedNotes (const NoteModel& model, const std::set<int>& selection)
    {
        // The set iterates in ascending order, which the callers rely on for counting earlier
        // splits and for taking the first and last note.
        std::vector<int> indices;
        for (const auto index : selection)
            if (index >= 0 && index < model.getNoteCount())
                indices.push_back (index);
        return indices;
    }
}

//==============================================================================
EditRecord NoteModel::splitNote (int index, std::int32_t frame)
{
    // Neither index nor frame is checked here. The selection edits pass an existing note and a
    // frame at least 6 frames inside it.
    const auto i = static_cast<size_t> (index);
    // Copies, not references: the insertion below can move the elements of the list.
    const auto note = notes[i];
    const auto old = noteBounds[i];
    const bool hasPrevious = index >= 1;
    const bool hasNext = index + 1 < getNoteCount();

    auto record = startJunctionRecord (*this, noteSplit, index, frame);

    // The stored order is the note itself, the previous note, then the next one, taken before any
    // neighbour is re-bounded.
    appendBounds (record.intsBefore, old);
    appendBoundsOf (record.intsBefore, noteBounds, index - 1);
    appendBoundsOf (record.intsBefore, noteBounds, index + 1);

    const auto split = refineNoteBoundary (pitch, voicedFlags, frame, frame - note.start, note.end - frame);
    BoundaryZone previousZone, nextZone;

    // The previous note's end stays put, but its neighbour is now shorter. If [100, 160) is split
    // at 130, the boundary is refined against 30 frames instead of 60; the next note likewise sees
    // 30 frames before it.
    if (hasPrevious)
        previousZone = reboundNoteBefore (*this, index - 1, frame - note.start);

    if (hasNext)
        nextZone = reboundNoteAfter (*this, index + 1, note.end, note.end - frame);

    // Each part starts from the old bounds and replaces the sides that meet a refined boundary. At
    // the clip's first or last note the outer side keeps its old values, apart from the ordering
    // of its two fade frames.
    auto firstBounds = old;
    if (hasPrevious)
        applyBoundaryAfter (firstBounds, previousZone);
    else
        firstBounds.boundsStart = std::min (firstBounds.boundsStart, firstBounds.fadeInEnd);
    applyBoundaryBefore (firstBounds, split);
    // Repaired here as well, since the pitch update and the record below read this variable and
    // not the model's copy.
    firstBounds.repairSpacing();

    auto secondBounds = old;
    applyBoundaryAfter (secondBounds, split);
    if (hasNext)
        applyBoundaryBefore (secondBounds, nextZone);
    else
        secondBounds.boundsEnd = std::max (old.fadeOutStart, old.boundsEnd);
    secondBounds.repairSpacing();

    auto firstPart = note;
    firstPart.end = frame;
    firstPart.pitch = 0.0f;
    auto secondPart = note;
    secondPart.start = frame;
    secondPart.pitch = 0.0f;

    notes[i] = firstPart;
    // The first part takes over the existing slot before the insertion, so index still addresses
    // it and the second part lands at index + 1.
    setRepairedBounds (*this, index, firstBounds);
    notes.insert (notes.begin() + index + 1, secondPart);
    rebuildNoteBounds (index + 1, secondBounds);

    updateNotePitches (firstBounds.boundsStart, secondBounds.boundsEnd);
    updateNoteDeviation (-1, -1);

    appendBounds (record.intsAfter, firstBounds);
    appendBounds (record.intsAfter, secondBounds);
    appendBoundsOf (record.intsAfter, noteBounds, index - 1);
    // The former next note has moved up by one and is now at index + 2.
    appendBoundsOf (record.intsAfter, noteBounds, index + 2);
    return record;
}

EditRecord NoteModel::makeMergeEdit (int index)
{
    // The note at index + 1 must exist, as it is read without a check.
    const auto i = static_cast<size_t> (index);
    const auto note = notes[i];
    const auto absorbed = notes[i + 1];
    const auto oldBounds = noteBounds[i];
    const auto absorbedBounds = noteBounds[i + 1];
    // Measured from the first start to the last end, so it would include a gap between the two
    // notes.
    const auto mergedLength = absorbed.end - note.start;
    const bool hasPrevious = index >= 1;
    const bool hasNext = index + 2 < getNoteCount();

    // The record's frame is the old end of the first note, where the junction was.
    auto record = startJunctionRecord (*this, noteMerge, index, note.end);

    appendBounds (record.intsBefore, oldBounds);
    appendBounds (record.intsBefore, absorbedBounds);
    appendBoundsOf (record.intsBefore, noteBounds, index - 1);
    appendBoundsOf (record.intsBefore, noteBounds, index + 2);

    BoundaryZone previousZone, nextZone;

    if (hasPrevious)
        previousZone = reboundNoteBefore (*this, index - 1, mergedLength);

    // Must run before the erase below, while index + 2 still names the note after the absorbed
    // one.
    if (hasNext)
        nextZone = reboundNoteAfter (*this, index + 2, absorbed.end, mergedLength);

    notes[i].end = absorbed.end;
    notes.erase (notes.begin() + index + 1);

    auto merged = oldBounds;
    if (hasPrevious)
        applyBoundaryAfter (merged, previousZone);
    else
        merged.boundsStart = std::min (merged.boundsStart, merged.fadeInEnd);

    if (hasNext)
    {
        applyBoundaryBefore (merged, nextZone);
    }
    else
    {
        // With no note behind, there is no boundary to refine, so the merged note inherits the end
        // side of the absorbed note.
        merged.fadeOutStart = absorbedBounds.fadeOutStart;
        merged.pitchWindowEnd = absorbedBounds.pitchWindowEnd;
        merged.boundsEnd = std::max (absorbedBounds.fadeOutStart, absorbedBounds.boundsEnd);
    }

    setRepairedBounds (*this, index, merged);
    removeNoteAt (index + 1);

    // Read back from the model because merged itself was not repaired. With the absorbed entry
    // gone, the next note is found at index + 1.
    const auto& mergedBounds = noteBounds[i];
    updateNotePitches (mergedBounds.boundsStart, mergedBounds.boundsEnd);
    updateNoteDeviation (-1, -1);

    appendBounds (record.intsAfter, mergedBounds);
    appendBoundsOf (record.intsAfter, noteBounds, index - 1);
    appendBoundsOf (record.intsAfter, noteBounds, index + 1);
    return record;
}

//==============================================================================
std::vector<EditRecord> NoteModel::makeSplitNotesEdit (const std::set<int>& selection)
{
    std::vector<EditRecord> records;
    int splitsDone = 0;

    for (const auto selected : getListedNotes (*this, selection))
    {
        // Every earlier split added one note below this one. With notes 2 and 5 selected, a split
        // of note 2 makes the old note 5 number 6.
        const auto index = selected + splitsDone;
        const auto note = notes[static_cast<size_t> (index)];

        // The second strength curve is consulted only when the first has no usable peak; a note
        // with none in either stays whole.
        auto frame = findStrongestBoundary (boundaryStrength, note.start, note.end);
        if (frame < 0)
            frame = findStrongestBoundary (boundaryStrengthAlt, note.start, note.end);

        if (frame < 0)
            continue;

        // Each record's index refers to the list as it was at that split, so undoing has to begin
        // with the latest one, which stands at the front.
        records.insert (records.begin(), splitNote (index, frame));
        ++splitsDone;
    }

    rebuildAnalysedNotes();
    return records;
}

std::vector<EditRecord> NoteModel::makeSplitTrillsEdit (const std::set<int>& selection)
{
    std::vector<EditRecord> records;
    int splitsDone = 0;

    for (const auto selected : getListedNotes (*this, selection))
    {
        auto index = selected + splitsDone;
        const auto note = notes[static_cast<size_t> (index)];

        // Each split leaves the later part to split again.
        for (const auto frame : splitNotesAtFrames (committedPitch, voicedFlags, note.start, note.end))
        {
            records.insert (records.begin(), splitNote (index, frame));
            ++index;
            ++splitsDone;
        }
    }

    // Runs once for the whole selection, even when nothing was split; splitNote does not do it
    // itself.
    rebuildAnalysedNotes();
    return records;
}

std::vector<EditRecord> NoteModel::makeMergeNotesEdit (const std::set<int>& selection)
{
    const auto indices = getListedNotes (*this, selection);
    std::vector<EditRecord> records;

    // Without a first and a last note there is nothing to merge.
    if (indices.empty())
        return records;

    const auto first = indices.front();
    const auto last = indices.back();

    // Everything between the first and last selected note is joined, selected or not. Selecting 2
    // and 5 merges at 4, 3 and 2; going downwards leaves the lower indices unchanged. A single
    // selected note gives no records.
    for (auto k = last - 1; k >= first; --k)
        records.insert (records.begin(), makeMergeEdit (k));

    rebuildAnalysedNotes();
    return records;
}

//==============================================================================
std::vector<std::int32_t> splitNotesAtFrames (const std::vector<float>& x, const std::vector<bool>& voiced,
                                              std::int32_t start, std::int32_t end)
{
    const auto frameCount = static_cast<std::int64_t> (std::min (x.size(), voiced.size()));
    // The 8 frames kept at both ends let the slope read i - 8 and i + 7 within the note; start
    // must not be negative, since it is not clamped.
    const auto first = static_cast<std::int64_t> (start) + 8;
    const auto limit = std::min (static_cast<std::int64_t> (end), frameCount) - 8;

    // The rise over the 15 frames from i - 8 to i + 7, divided by 16.
    std::vector<float> slopes;
    for (auto i = first; i < limit; ++i)
        slopes.push_back (std::abs (x[static_cast<size_t> (i + 7)] - x[static_cast<size_t> (i - 8)]) * 0.0625f);

    std::vector<size_t> candidates;
    // A slope above 0.025 means a change of more than 0.4 across the window, up or down. The first
    // and last slopes lack a neighbour and cannot be candidates, and writing d + 1 avoids an
    // unsigned underflow when there are none.
    for (size_t d = 1; d + 1 < slopes.size(); ++d)
        if (slopes[d] >= slopes[d - 1] && slopes[d] >= slopes[d + 1] && slopes[d] > 0.025f
            && voiced[static_cast<size_t> (first) + d])
            candidates.push_back (d);

    // Of two consecutive candidates closer than 10 frames only the steeper stays; the earlier
    // one wins a tie.
    std::vector<bool> dropped (candidates.size(), false);
    for (size_t c = 0; c + 1 < candidates.size(); ++c)
    {
        // A dropped candidate still takes part in the next comparison: at 20, 26 and 32 with
        // falling slopes, 26 loses to 20 and 32 loses to 26, so only 20 stays.
        if (candidates[c + 1] - candidates[c] >= 10)
            continue;

        if (slopes[candidates[c + 1]] > slopes[candidates[c]])
            dropped[c] = true;
        else
            dropped[c + 1] = true;
    }

    std::vector<std::int32_t> frames;
    // Candidates are offsets from first, so adding it back gives clip frames, in ascending order
    // as the trill split needs.
    for (size_t c = 0; c < candidates.size(); ++c)
        if (! dropped[c])
            frames.push_back (static_cast<std::int32_t> (first + static_cast<std::int64_t> (candidates[c])));

    return frames;
}

} // namespace kaloret
