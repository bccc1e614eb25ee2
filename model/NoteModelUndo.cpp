/*
 * Undo and redo share one path, applyRecord, and differ in which half of the record it reads: the
 * Before lists for undo, the After lists for redo. The record type picks a branch, which writes
 * the raw curves first and then refreshes what depends on them, such as note pitches. Where a
 * curve has a working and a committed copy, both are written, so the next edit starts from the
 * restored state. Splits and merges work on the note list instead, and each is undone by
 * performing the other. Frames and note indices outside the model are skipped silently.
 */
#include "model/NoteModel.h"

#include <algorithm>
#include <cstdint>

// Undo and redo of one record of a clip: the record's values go back into the curves, notes
// and bounds, and the edit counters follow.

namespace kaloret
{

namespace
{
    /** Writes values from frame start on into a curve, skipping frames the curve lacks. */
    template <typename Value>
    void writeFrom (std::vector<Value>& curve, int start, const std::vector<Value>& values)
    {
        for (size_t k = 0; k < values.size(); ++k)
        {
            // The sum is taken in 64 bits so a large start cannot overflow. With start -2, five
            // values and a curve of ten frames, the first two values are dropped and values[2] to
            // values[4] land on frames 0 to 2.
            const auto frame = static_cast<std::int64_t> (start) + static_cast<std::int64_t> (k);
            if (frame >= 0 && frame < static_cast<std::int64_t> (curve.size()))
                curve[static_cast<size_t> (frame)] = values[k];
        }
    }

    // Keeps both copies of a curve equal over the written frames. The value edits compute from the
    // committed copy, so writing only the working one would make the next edit jump back to the
    // old state.
    template <typename Value>
    void writeBoth (std::vector<Value>& working, std::vector<Value>& committed, int start, const std::vector<Value>& values)
    {
        writeFrom (working, start, values);
        writeFrom (committed, start, values);
    }

    /** Six ints of a bounds group from offset on, or nothing when the group is absent
        (it starts with -1) or the list is too short. */
    bool readBounds (const std::vector<int>& ints, size_t offset, NoteBounds& bounds)
    {
        // The size test must come first, because it is what makes reading ints[offset] valid. On
        // false, bounds keeps its former content, so callers use it only after a true result.
        if (ints.size() < offset + 6 || ints[offset] == -1)
            return false;

        bounds = { ints[offset], ints[offset + 1], ints[offset + 2], ints[offset + 3], ints[offset + 4], ints[offset + 5] };
        return true;
    }

    // The types whose values belong to the pitch curve and which share the pitch branch of
    // applyRecord.
    bool isPitchFamily (std::uint32_t type)
    {
        return type == notePitch || type == noteSlope || type == noteVibrato || type == pitchDrawing
            || type == autoPitchCorrect || type == resetPitchChanges;
    }

    // Answers true for every type not listed here. Of the listed ones, autoPitchCorrect still
    // counts, but through countEditedFrames in the pitch branch, so stepping it here too would
    // count it twice.
    bool hasCounterStep (std::uint32_t type)
    {
        return type != autoPitchCorrect && type != noteAmplitude && type != noteSibilantAmplitude
            && type != noteMute && type != noteSplit && type != noteMerge && type != noteSibilantsProcessing;
    }

    // Bounds take six ints per note. A merge needs three groups, 18 ints, and a split four, 24
    // ints; an absent neighbour still fills its group, so the offsets 6, 12 and 18 stay fixed.
    constexpr size_t mergeGroupInts = 3 * 6;
    constexpr size_t splitGroupInts = 4 * 6;

    /** Joins note index with the next note; the bounds come from groups for index, index - 1
        and index + 1 (after the join). */
    void mergeWithNext (NoteModel& model, int index, const std::vector<int>& groups)
    {
        const auto count = static_cast<int> (model.notes.size());
        // All conditions are tested before anything changes, so a record that does not fit leaves
        // the model as it was. The equal sizes matter because one index addresses notes, bounds
        // and fades alike.
        if (groups.size() < mergeGroupInts || index < 0 || index + 1 >= count || model.noteBounds.size() != model.notes.size()
            || model.committedNoteBounds.size() != model.notes.size() || model.noteFades.size() != model.notes.size())
            return;

        auto& note = model.notes[static_cast<size_t> (index)];
        // The end must be taken over before the erase, as the next note is gone afterwards. Notes
        // of 10 to 30 and 30 to 50 become one note of 10 to 50.
        note.end = model.notes[static_cast<size_t> (index + 1)].end;
        model.notes.erase (model.notes.begin() + index + 1);
        model.removeNoteAt (index + 1);

        NoteBounds bounds;
        if (readBounds (groups, 0, bounds))
            model.setNoteBounds (index, bounds);
        // For the first note this passes index -1 if the group is present, which setNoteBounds
        // ignores.
        if (readBounds (groups, 6, bounds))
            model.setNoteBounds (index - 1, bounds);
        if (readBounds (groups, 12, bounds))
            model.setNoteBounds (index + 1, bounds);

        // Read only after the groups are applied, so the pitches are refreshed over the bounds of
        // the joined note and not over those of its former first half.
        const auto& merged = model.noteBounds[static_cast<size_t> (index)];
        model.updateNotePitches (merged.boundsStart, merged.boundsEnd);
        model.updateNoteDeviation (-1, -1);
    }

    /** Splits note index at a frame; the bounds come from groups for index, the new note
        index + 1, index - 1 and index + 2. */
    void splitAt (NoteModel& model, int index, int frame, const std::vector<int>& groups)
    {
        const auto count = static_cast<int> (model.notes.size());
        if (groups.size() < splitGroupInts || index < 0 || index >= count || model.noteBounds.size() != model.notes.size()
            || model.committedNoteBounds.size() != model.notes.size() || model.noteFades.size() != model.notes.size())
            return;

        auto& note = model.notes[static_cast<size_t> (index)];
        NoteBounds first, second;
        // The groups of the two halves are required, unlike those of the neighbours, and are read
        // before the list changes. A frame equal to the note's start or end is accepted and gives
        // one half of zero length.
        if (frame < note.start || frame > note.end || ! readBounds (groups, 0, first) || ! readBounds (groups, 6, second))
            return;

        // The second half starts as a full copy, so it inherits every other field of the note.
        // Both ends are set before the insert, since inserting can move the list and leave the
        // reference note dangling. A note of 10 to 50 split at 30 becomes 10 to 30 and 30 to 50.
        auto added = note;
        added.start = frame;
        note.end = frame;
        model.notes.insert (model.notes.begin() + index + 1, added);

        model.setNoteBounds (index, first);
        model.rebuildNoteBounds (index + 1, second);

        NoteBounds bounds;
        if (readBounds (groups, 12, bounds))
            model.setNoteBounds (index - 1, bounds);
        // The index counts the inserted note: index + 2 is the note that was index + 1 before the
        // split.
        if (readBounds (groups, 18, bounds))
            model.setNoteBounds (index + 2, bounds);

        // The halves' bounds may overlap or differ in reach, so the refresh spans from the earlier
        // start to the later end.
        model.updateNotePitches (std::min (first.boundsStart, second.boundsStart), std::max (first.boundsEnd, second.boundsEnd));
        model.updateNoteDeviation (-1, -1);
    }

    /** Writes the magnitude curves of the listed overtones; the values hold one block of equal
        length per listed overtone, in the order of the list. */
    void writeOvertones (NoteModel& model, int start, const std::vector<float>& values, const std::vector<int>& overtones)
    {
        if (overtones.empty())
            return;

        // The early return above keeps this from dividing by zero. Thirty values for three
        // overtones give blocks of ten, the second one being values 10 to 19; a remainder that
        // fills no whole block is left unused.
        const auto blockLength = values.size() / overtones.size();

        for (size_t k = 0; k < overtones.size(); ++k)
        {
            const auto overtone = overtones[k];
            // A skipped overtone still uses up its block, because blocks are located by k and not
            // by a running position. The overtones after it therefore keep their own values.
            if (overtone < 0 || static_cast<size_t> (overtone) >= model.overtoneMagnitudes.size()
                || static_cast<size_t> (overtone) >= model.committedOvertoneMagnitudes.size())
                continue;

            const std::vector<float> block (values.begin() + static_cast<std::ptrdiff_t> (k * blockLength),
                                            values.begin() + static_cast<std::ptrdiff_t> ((k + 1) * blockLength));
            writeBoth (model.overtoneMagnitudes[static_cast<size_t> (overtone)],
                       model.committedOvertoneMagnitudes[static_cast<size_t> (overtone)], start, block);
        }
    }

    /** Takes the record's frames off the edit counters (undo, never below 0) or counts them
        again (redo). */
    void stepEditCounts (NoteModel& model, const EditRecord& record, bool redo)
    {
        // The length comes from valuesAfter in both directions, so an undo and the redo after it
        // step the same frames. A timingChange may name its own end instead, with -1 meaning that
        // it does not.
        std::int64_t end = static_cast<std::int64_t> (record.startFrame) + static_cast<std::int64_t> (record.valuesAfter.size());
        if (record.type == timingChange && record.endFrame != -1)
            end = record.endFrame;

        auto& counts = model.editCounts;
        const auto from = std::max<std::int64_t> (record.startFrame, 0);
        const auto to = std::min<std::int64_t> (end, static_cast<std::int64_t> (counts.size()));

        for (auto frame = from; frame < to; ++frame)
        {
            auto& count = counts[static_cast<size_t> (frame)];
            count = redo ? count + 1 : std::max (count - 1, 0);
        }
    }

    /** The frames covered by the working bounds of the notes that junction groups name, or
        an empty range (INT32_MAX, INT32_MIN) for none. */
    std::pair<int, int> findFramesOfJunctions (const NoteModel& model, const std::vector<int>& groups)
    {
        // The inverted start range lets the first note found set both ends. If none is found, the
        // caller's min and max with it change nothing.
        std::pair<int, int> reach { INT32_MAX, INT32_MIN };
        const auto count = static_cast<int> (model.noteBounds.size());

        // A junction takes eight ints, with the left note's index at 0 and the right note's at 4.
        // An incomplete group at the end is ignored.
        for (size_t g = 0; g + 8 <= groups.size(); g += 8)
            for (const auto index : { groups[g], groups[g + 4] })
                if (index >= 0 && index < count)
                {
                    const auto& bounds = model.noteBounds[static_cast<size_t> (index)];
                    reach.first = std::min (reach.first, bounds.boundsStart);
                    reach.second = std::max (reach.second, bounds.boundsEnd);
                }

        return reach;
    }

    // Puts one half of a record into the model. The branches are exclusive, and a type that none
    // of them handles changes no curve or note but can still step the counters.
    void applyRecord (NoteModel& model, const EditRecord& record, bool redo)
    {
        const auto& values = redo ? record.valuesAfter : record.valuesBefore;
        const auto& ints = redo ? record.intsAfter : record.intsBefore;
        const auto aux = redo ? record.auxAfter : record.auxBefore;
        const auto type = record.type;
        const auto start = record.startFrame;
        const auto end = static_cast<int> (std::min<std::int64_t> (static_cast<std::int64_t> (start) + static_cast<std::int64_t> (values.size()), INT32_MAX));

        if (isPitchFamily (type))
        {
            writeBoth (model.pitch, model.committedPitch, start, values);

            // Restored junctions may move the pitch windows of notes past the written frames:
            // their pitches and colours are refreshed as well.
            auto first = start, last = end;
            if (type == pitchDrawing || type == resetPitchChanges)
            {
                // The bounds must be restored before the search, which reads the reach of the
                // named notes from the working bounds. In the other order the refresh would cover
                // the old reach.
                model.restoreJunctionBounds (ints);
                const auto reach = findFramesOfJunctions (model, ints);
                first = std::min (first, reach.first);
                last = std::max (last, reach.second);
            }

            model.updateNotePitches (first, last);

            const auto notes = model.findNotesOfFrames (first, last);
            model.updateNoteDeviation (notes.first, notes.second);

            if (type == autoPitchCorrect)
                model.countEditedFrames (record, redo);
        }
        else if (type == autoTimingCorrect || type == timingChange || type == resetTimingChanges)
        {
            // Timing records use all three stores: values hold the frame times, ints the frame
            // steps, and aux the single time offset.
            writeBoth (model.frameTimes, model.committedFrameTimes, start, values);
            writeBoth (model.frameSteps, model.committedFrameSteps, start, ints);
            model.timeOffset = model.committedTimeOffset = aux;
        }
        else if (type == noteFormants || type == resetFormantChanges)
        {
            writeBoth (model.formantShift, model.committedFormantShift, start, values);
        }
        else if (type == noteAmplitude || type == noteSibilantAmplitude || type == resetAmplitude)
        {
            writeBoth (model.amplitude, model.committedAmplitude, start, values);
            model.updateAmplitudeCurve (start, end);
        }
        else if (type == noteMute)
        {
            // The mute gain has no committed copy, so one write is enough.
            writeFrom (model.muteGain, start, values);
        }
        else if (type == noteSplit || type == noteMerge)
        {
            // Undoing a split merges, redoing it splits again; a merge the other way round.
            if ((type == noteSplit) == redo)
                splitAt (model, record.index, record.endFrame, ints);
            else
                mergeWithNext (model, record.index, ints);
        }
        else if (type == noteSibilantsProcessing)
        {
            // The list holds pairs of note index and mode, as makeSibilantModeEdit stores them.
            // Indices past the note list are skipped.
            for (size_t k = 0; k + 1 < ints.size(); k += 2)
                if (ints[k] >= 0 && static_cast<size_t> (ints[k]) < model.notes.size())
                    model.notes[static_cast<size_t> (ints[k])].sibilantMode = ints[k + 1];
        }
        else if (type == overtoneMagnitude)
        {
            // The list of overtones is the same for undo and redo; only the values change with the
            // direction. It is taken from intsBefore, or from intsAfter if that is empty.
            writeOvertones (model, start, values, record.intsBefore.empty() ? record.intsAfter : record.intsBefore);
        }

        if (hasCounterStep (type))
            stepEditCounts (model, record, redo);
    }
}

//==============================================================================
void NoteModel::undoEditRecord (EditRecord record)
{
    applyRecord (*this, record, false);
}

void NoteModel::redoEditRecord (EditRecord record)
{
    applyRecord (*this, record, true);
}

// Each group describes the border between two notes: index, fadeOutStart, boundsEnd and
// pitchWindowEnd of the left one, then index, boundsStart, fadeInEnd and pitchWindowStart of the
// right one. Either side is skipped on its own if its index names no note.
void NoteModel::restoreJunctionBounds (const std::vector<int>& groups)
{
    const auto count = static_cast<int> (std::min ({ notes.size(), noteBounds.size(), committedNoteBounds.size(), noteFades.size() }));
    auto isNote = [count] (int index) { return index >= 0 && index < count; };

    for (size_t g = 0; g + 8 <= groups.size(); g += 8)
    {
        const auto a = groups[g], b = groups[g + 4];

        if (isNote (a))
        {
            // Starting from the current bounds keeps the three fields of the note's other side. A
            // note that is right in one group and left in the next thus ends up with both sides
            // restored.
            auto bounds = noteBounds[static_cast<size_t> (a)];
            bounds.fadeOutStart = groups[g + 1];
            bounds.boundsEnd = groups[g + 2];
            bounds.pitchWindowEnd = groups[g + 3];
            setNoteBounds (a, bounds);
        }

        if (isNote (b))
        {
            auto bounds = noteBounds[static_cast<size_t> (b)];
            bounds.boundsStart = groups[g + 5];
            bounds.fadeInEnd = groups[g + 6];
            bounds.pitchWindowStart = groups[g + 7];
            setNoteBounds (b, bounds);
        }
    }
}

// Writes working bounds, committed bounds and fades together, because the fades are derived from
// the bounds and would weight the wrong frames if left behind. An index outside any of the three
// lists is ignored, which callers rely on when they address the neighbours of the first or last
// note.
void NoteModel::setNoteBounds (int index, const NoteBounds& bounds)
{
    const auto count = std::min ({ noteBounds.size(), committedNoteBounds.size(), noteFades.size() });
    if (index < 0 || static_cast<size_t> (index) >= count)
        return;

    const auto i = static_cast<size_t> (index);
    noteBounds[i] = bounds;
    committedNoteBounds[i] = bounds;
    noteFades[i] = makeNoteFades (bounds);
}

} // namespace kaloret
