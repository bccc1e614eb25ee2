/*
 * Each edit turns a selection of note indices into new curve values and an edit record with the
 * frames before and after. Most edits have a live and a committed form. Both compute from the
 * committed curve, so repeated live calls replace each other instead of adding up, and only a
 * commit changes that curve. The make methods fix the frame range and the record, and hand each
 * note to a helper that shapes the change with the note's fades. Index -1 stands for the temporary
 * note and takes precedence over the rest of the selection in the curve edits. Mute and sibilant
 * mode have no live form and take effect at once.
 */
#include "model/NoteModel.h"

#include "model/NoteValue.h"
#include "engine/dsp/Windows.h"
#include "model/CurveFrames.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

// The value edits of the selected notes: pitch, slopes, vibrato, amplitude, mute, formants,
// sibilant amplitude and sibilant mode.

namespace kaloret
{

namespace
{
    /** One note as the edits see it: the list entry, or the temporary note for index -1. */
    struct NoteParts
    {
        // The note and its bounds are copies, so a helper keeps the values it started with even
        // while the refresh changes the model's notes. The fades are only pointed to and belong to
        // the model, so the parts must not outlive a change to its fade list.
        Note note;
        NoteBounds bounds;
        const NoteFades* fades = nullptr;
    };

    // The temporary note is always there to edit. A real one needs an entry in all three lists,
    // since getNoteParts reads each of them without a further check.
    bool isEditableNote (const NoteModel& model, int index)
    {
        if (index == -1)
            return true;

        const auto count = std::min ({ model.notes.size(), model.noteBounds.size(), model.noteFades.size() });
        return index >= 0 && static_cast<size_t> (index) < count;
    }

    // The index must have passed isEditableNote.
    NoteParts getNoteParts (const NoteModel& model, int index)
    {
        if (index == -1)
            return { model.tempNote, model.tempNoteBounds, &model.tempNoteFades };

        const auto i = static_cast<size_t> (index);
        return { model.notes[i], model.noteBounds[i], &model.noteFades[i] };
    }

    /** The notes a selection edits, ascending: the temporary note alone when the set holds
        it (the record's frame range covers only its bounds), else every real note of the set. */
    std::vector<int> getEditedNotes (const NoteModel& model, const std::set<int>& selection)
    {
        // The set iterates in ascending order, and buildSlopeSegments depends on that order to
        // find runs of neighbouring notes.
        if (selection.count (-1) != 0)
            return { -1 };

        std::vector<int> indices;
        for (const auto index : selection)
            if (index >= 0 && isEditableNote (model, index))
                indices.push_back (index);

        return indices;
    }

    /** Whether the note at a list index counts as a selected neighbour. */
    bool isSelectedNeighbour (const std::set<int>& selection, int editedIndex, int neighbour)
    {
        // Both sign tests are needed. The temporary note's index plus one is 0, which would make
        // the first real note its neighbour, and the first note's index minus one is -1, which
        // would do the same with the temporary note.
        return editedIndex >= 0 && neighbour >= 0 && selection.count (neighbour) != 0;
    }

    /** The span [start, end) cut to the frames [0, frameCount). */
    std::pair<int, int> clampSpan (int start, int end, size_t frameCount)
    {
        const auto limit = static_cast<int> (std::min<size_t> (frameCount, static_cast<size_t> (INT32_MAX)));
        // The start is cut first and then serves as the lower limit of the end, so the span never
        // has a negative length. With 100 frames, (-5, 120) becomes (0, 100) and (130, 140)
        // becomes the empty (100, 100).
        start = std::clamp (start, 0, limit);
        end = std::clamp (end, start, limit);
        return { start, end };
    }

    // The number of frames that both copies of a curve have, so that an index below it is valid in
    // either.
    size_t commonSize (const std::vector<float>& a, const std::vector<float>& b)
    {
        return std::min (a.size(), b.size());
    }

    /** Writes values from frame start on into the working curve, and with commit into the
        committed curve as well. */
    void writeFrames (std::vector<float>& working, std::vector<float>& committed, bool commit,
                      int start, const std::vector<float>& values)
    {
        // Nothing is checked here: start must not be negative and the whole block must fit into
        // both curves. Callers get this by cutting their span to commonSize first.
        std::copy (values.begin(), values.end(), working.begin() + start);
        if (commit)
            std::copy (values.begin(), values.end(), committed.begin() + start);
    }

    /** The offset of the pitch and formant edits at frame j: full towards a selected
        neighbour and over the core, weighted by the fade towards an unselected one. */
    float profileOffset (const NoteParts& parts, int j, float offset, bool previousSelected, bool nextSelected)
    {
        const auto& b = parts.bounds;

        // The weights are counted from where each fade begins, so j must not lie before
        // boundsStart. With boundsStart 100 and fadeInEnd 110, frame 104 uses fade-in weight 4; a
        // weight of 0.25 turns an offset of 2 into 0.5.
        if (j < b.fadeInEnd)
            return previousSelected ? offset : offset * parts.fades->fadeInWeight (j - b.boundsStart);

        if (j < b.fadeOutStart)
            return offset;

        return nextSelected ? offset : offset * parts.fades->fadeOutWeight (j - b.fadeOutStart);
    }

    // The frames an edit covers. Towards a selected neighbour it stops at the note's own edge,
    // since the fade would reach into frames that the neighbour shifts itself. Notes of 0 to 50
    // and 50 to 100 selected together thus meet at frame 50, and no frame there is changed twice.
    std::pair<int, int> profileSpan (const NoteParts& parts, bool previousSelected, bool nextSelected)
    {
        return { previousSelected ? parts.note.start : parts.bounds.boundsStart,
                 nextSelected ? parts.note.end : parts.bounds.boundsEnd };
    }

    /** The record fields every committed value edit fills. */
    EditRecord startRecord (const NoteModel& model, std::uint32_t type, float value, int startFrame,
                            const std::set<int>& selection)
    {
        // The lists of values and ints stay empty for the caller to fill. A record counts as
        // temporary as soon as the selection holds -1, matching the choice in getEditedNotes.
        EditRecord record;
        record.type = type;
        record.clipId = model.clipId;
        record.value = value;
        record.startFrame = startFrame;
        record.temporary = selection.count (-1) != 0;
        return record;
    }
}

//==============================================================================
std::pair<std::int32_t, std::int32_t> NoteModel::getSelectionFrameRange (const std::set<int>& selection) const
{
    if (selection.empty())
        return { 0, 0 };

    if (selection.count (-1) != 0)
        return { tempNoteBounds.boundsStart, tempNoteBounds.boundsEnd };

    // The range starts inverted so that the first note sets both ends. If no index is valid it
    // stays inverted, and clampSpan later turns it into an empty span.
    std::pair<std::int32_t, std::int32_t> range { getFrameCount(), 0 };

    for (const auto index : selection)
    {
        if (index < 0 || static_cast<size_t> (index) >= noteBounds.size())
            continue;

        const auto& bounds = noteBounds[static_cast<size_t> (index)];
        range.first = std::min (range.first, bounds.boundsStart);
        range.second = std::max (range.second, bounds.boundsEnd);
    }

    return range;
}

//==============================================================================
namespace
{
    /** Refreshes the note values after a pitch write: the pitches of the notes met by
        [first, end) and the colour of every note whose frames the write reached (a fade
        reaches into the neighbours' frames), or for the temporary note its own pitch and the
        colour of the notes it lies over. */
    void refreshAfterPitchWrite (NoteModel& model, int index, int first, int end)
    {
        if (index >= 0)
        {
            model.updateNotePitches (first, end);

            // The edited note is part of the range from the start, so its colour is refreshed even
            // if the write met none of its frames.
            int firstNote = index, lastNote = index;
            for (int n = 0; n < model.getNoteCount(); ++n)
            {
                const auto& note = model.notes[static_cast<size_t> (n)];
                if (note.end > first && note.start < end)
                {
                    firstNote = std::min (firstNote, n);
                    lastNote = std::max (lastNote, n);
                }
            }

            model.updateNoteDeviation (firstNote, lastNote);
            return;
        }

        auto& temp = model.tempNote;
        // The temporary note is not in the list that updateNotePitches works from, so its pitch is
        // computed here. It reads the working curve and therefore follows live edits too.
        temp.pitch = noteMedianValue (temp.start, temp.end, temp.start, temp.end,
                                      model.pitch, model.analysedAmplitude, model.voicedFlags);
        model.updateNotePitches (first, end);

        const auto notes = model.findNotesOfFrames (model.tempNoteBounds.boundsStart, model.tempNoteBounds.boundsEnd);
        model.updateNoteDeviation (notes.first, notes.second);
    }

    /** What a live edit does with the live edit range. */
    enum class LiveRange { mark, keep };

    /** Shared by the builders that rewrite one curve: the record around the per-note work,
        its values read from the committed curve before and after. A live edit marks its
        frames as the live edit range or leaves the range as it was. */
    template <typename PerNote>
    EditRecord makeCurveEdit (NoteModel& model, const std::vector<float>& committed, std::uint32_t type,
                              const std::set<int>& selection, float value, bool commit, LiveRange live,
                              PerNote&& perNote)
    {
        // The range is cut to the curve before use, so the record's start frame is the frame of
        // its first value. Undo relies on that when it writes the values back.
        const auto selected = model.getSelectionFrameRange (selection);
        const auto range = clampSpan (selected.first, selected.second, committed.size());

        EditRecord record;
        if (commit)
        {
            record = startRecord (model, type, value, range.first, selection);
            record.valuesBefore = copyFrames (committed, range.first, range.second);
        }

        // The work has to sit between the two copies. The committed curve is held by reference, so
        // the copy taken afterwards sees what the notes wrote into it.
        perNote();

        if (commit)
        {
            record.valuesAfter = copyFrames (committed, range.first, range.second);
            return record;
        }

        // Only live edits get here, so a commit leaves the live edit range untouched. The record
        // returned is an empty one, as there is nothing to undo yet.
        if (live == LiveRange::mark)
        {
            model.liveEditStart = range.first;
            model.liveEditEnd = range.second;
        }

        return {};
    }
}

EditRecord NoteModel::makePitchEdit (const std::set<int>& selection, float offset, bool commit)
{
    return makeCurveEdit (*this, committedPitch, notePitch, selection, offset, commit, LiveRange::mark, [&]
    {
        for (const auto i : getEditedNotes (*this, selection))
            shiftNotePitch (i, offset, commit, isSelectedNeighbour (selection, i, i - 1),
                            isSelectedNeighbour (selection, i, i + 1));
    });
}

// Adds the offset to the note's committed pitch, with fades towards unselected neighbours. A live
// call with 1 followed by one with 2 leaves the note 2 higher, not 3, because both start from the
// committed curve.
void NoteModel::shiftNotePitch (int index, float offset, bool commit, bool previousSelected, bool nextSelected)
{
    if (! isEditableNote (*this, index))
        return;

    const auto parts = getNoteParts (*this, index);
    const auto wanted = profileSpan (parts, previousSelected, nextSelected);
    const auto span = clampSpan (wanted.first, wanted.second, commonSize (pitch, committedPitch));

    std::vector<float> values;
    values.reserve (static_cast<size_t> (span.second - span.first));

    for (int j = span.first; j < span.second; ++j)
        values.push_back (committedPitch[static_cast<size_t> (j)]
                          + profileOffset (parts, j, offset, previousSelected, nextSelected));

    writeFrames (pitch, committedPitch, commit, span.first, values);
    refreshAfterPitchWrite (*this, index, span.first, span.second);
}

//==============================================================================
std::map<int, std::pair<float, float>> NoteModel::buildSlopeSegments (const std::set<int>& selection) const
{
    // Gives each note its share of a ramp from 0 to 1 that runs across a whole group of adjacent
    // notes, so a slope over several notes is one line and not a sawtooth. The temporary note
    // takes the full ramp alone.
    std::map<int, std::pair<float, float>> segments;

    if (selection.count (-1) != 0)
    {
        segments[-1] = { 0.0f, 1.0f };
        return segments;
    }

    const auto indices = getEditedNotes (*this, selection);

    for (size_t runStart = 0; runStart < indices.size();)
    {
        // A run is extended while the indices follow each other without a gap. Selecting 2, 3 and
        // 7 gives two runs, and note 7 gets a ramp of its own.
        auto runEnd = runStart + 1;
        while (runEnd < indices.size() && indices[runEnd] == indices[runEnd - 1] + 1)
            ++runEnd;

        const auto base = notes[static_cast<size_t> (indices[runStart])].start;
        auto length = notes[static_cast<size_t> (indices[runEnd - 1])].end - base;
        // Keeps a run without frames from dividing by zero.
        if (length <= 0)
            length = 1;

        for (auto k = runStart; k < runEnd; ++k)
        {
            const auto& note = notes[static_cast<size_t> (indices[k])];
            // Positions are measured in frames from the run's start. Notes of 100 to 150 and 150
            // to 200 get 0 to 0.5 and 0.5 to 1, and a longer note gets a larger share.
            segments[indices[k]] = { static_cast<float> (note.start - base) / static_cast<float> (length),
                                     static_cast<float> (note.end - base) / static_cast<float> (length) };
        }

        runStart = runEnd;
    }

    return segments;
}

// Tilts each run around its start: the offset grows from 0 at the first frame to value at the end.
// With value 2, two notes of equal length get 0 to 1 and 1 to 2, so they join without a step.
EditRecord NoteModel::makeEndSlopeEdit (const std::set<int>& selection, float value, bool commit)
{
    return makeCurveEdit (*this, committedPitch, noteSlope, selection, value, commit, LiveRange::mark, [&]
    {
        for (const auto& segment : buildSlopeSegments (selection))
        {
            const auto i = segment.first;
            slopeNoteEnd (i, segment.second.first * value, segment.second.second * value, commit,
                          isSelectedNeighbour (selection, i, i + 1));
        }
    });
}

// The mirror of makeEndSlopeEdit, with the run's end as the fixed point. With value 2, two notes
// of equal length get 2 to 1 and 1 to 0.
EditRecord NoteModel::makeStartSlopeEdit (const std::set<int>& selection, float value, bool commit)
{
    return makeCurveEdit (*this, committedPitch, noteSlope, selection, value, commit, LiveRange::mark, [&]
    {
        for (const auto& segment : buildSlopeSegments (selection))
        {
            const auto i = segment.first;
            slopeNoteStart (i, (1.0f - segment.second.first) * value, (1.0f - segment.second.second) * value,
                            commit, isSelectedNeighbour (selection, i, i - 1));
        }
    });
}

// Needs no fade at the front, since the ramp begins at startOffset, which is 0 for the first note
// of a run and the previous note's end offset for the others.
void NoteModel::slopeNoteEnd (int index, float startOffset, float endOffset, bool commit, bool nextSelected)
{
    if (! isEditableNote (*this, index))
        return;

    const auto parts = getNoteParts (*this, index);
    const auto& n = parts.note;
    const auto& b = parts.bounds;

    // The ramp ends where the fade-out begins, so the fade takes over from the full endOffset.
    // With a start of 100, fadeOutStart 140 and offsets 0 to 2, the step is 0.05 and the offset is
    // 2 at frame 140. Towards a selected neighbour the ramp runs to the note's end. The lower
    // limit of 1 prevents a division by zero.
    const auto rampLength = std::max ((nextSelected ? n.end : b.fadeOutStart) - n.start, 1);
    const auto step = (endOffset - startOffset) / static_cast<float> (rampLength);

    const auto span = clampSpan (n.start, nextSelected ? n.end : b.boundsEnd, commonSize (pitch, committedPitch));
    std::vector<float> values;
    values.reserve (static_cast<size_t> (span.second - span.first));

    // The ramp is accumulated frame by frame from the note's start, also over frames that
    // lie before the curve.
    auto offset = startOffset;
    for (int j = n.start; j < span.second; ++j)
    {
        float frameOffset;
        if (j < b.fadeOutStart || nextSelected)
        {
            frameOffset = offset;
            offset += step;
        }
        else
        {
            frameOffset = endOffset * parts.fades->fadeOutWeight (j - b.fadeOutStart);
        }

        // Frames before the curve only advance the ramp. Storing them would shift the block
        // against span.first, where it is written.
        if (j >= span.first)
            values.push_back (committedPitch[static_cast<size_t> (j)] + frameOffset);
    }

    writeFrames (pitch, committedPitch, commit, span.first, values);
    refreshAfterPitchWrite (*this, index, n.start, b.boundsEnd);
}

// Mirrors slopeNoteEnd: an unselected neighbour in front gets a fade up to startOffset, and the
// ramp then leads to endOffset at the note's end. No fade is needed there, as the last note of a
// run ends on offset 0.
void NoteModel::slopeNoteStart (int index, float startOffset, float endOffset, bool commit, bool previousSelected)
{
    if (! isEditableNote (*this, index))
        return;

    const auto parts = getNoteParts (*this, index);
    const auto& n = parts.note;
    const auto& b = parts.bounds;

    const auto rampLength = std::max (previousSelected ? n.end - n.start : n.end - b.fadeInEnd, 1);
    // The step is taken as start minus end and subtracted below, so it is positive when the offset
    // falls. From 1.8 to 0 over 90 frames it is 0.02.
    const auto step = (startOffset - endOffset) / static_cast<float> (rampLength);
    const auto first = previousSelected ? n.start : b.boundsStart;

    const auto span = clampSpan (first, n.end, commonSize (pitch, committedPitch));
    std::vector<float> values;
    values.reserve (static_cast<size_t> (span.second - span.first));

    auto offset = startOffset;
    for (int j = first; j < span.second; ++j)
    {
        float frameOffset;
        if (j < b.fadeInEnd && ! previousSelected)
        {
            // The ramp does not advance during the fade, so it still holds startOffset when the
            // first frame after the fade uses it.
            frameOffset = startOffset * parts.fades->fadeInWeight (j - b.boundsStart);
        }
        else
        {
            frameOffset = offset;
            offset -= step;
        }

        if (j >= span.first)
            values.push_back (committedPitch[static_cast<size_t> (j)] + frameOffset);
    }

    writeFrames (pitch, committedPitch, commit, span.first, values);
    refreshAfterPitchWrite (*this, index, b.boundsStart, n.end);
}

//==============================================================================
EditRecord NoteModel::makeVibratoEdit (const std::set<int>& selection, float factor, bool commit)
{
    return makeCurveEdit (*this, committedPitch, noteVibrato, selection, factor, commit, LiveRange::mark, [&]
    {
        // Neighbours are not looked at: every note is scaled around its own centre, so there is no
        // common change to carry across a border.
        for (const auto i : getEditedNotes (*this, selection))
            scaleNoteVibrato (i, factor, commit);
    });
}

// Scales the distance of each frame from the note's centre pitch. Factor 1 changes nothing, 0
// flattens the core to the centre and 2 doubles the swing. With centre 60, a frame at 60.4 and
// factor 0.5, the result is 60.2.
void NoteModel::scaleNoteVibrato (int index, float factor, bool commit)
{
    if (! isEditableNote (*this, index))
        return;

    const auto parts = getNoteParts (*this, index);
    const auto& n = parts.note;

    // The outer half of each fade is cut off, so the edit reaches less far into the neighbours
    // than a pitch shift does. With boundsStart 90 and fadeInEnd 110 it begins at 100. The fades
    // are rebuilt because the model's own ones fit the longer span.
    auto shortened = parts.bounds;
    shortened.boundsStart = (parts.bounds.boundsStart + parts.bounds.fadeInEnd) / 2;
    shortened.boundsEnd = (parts.bounds.fadeOutStart + parts.bounds.boundsEnd) / 2;
    const auto fades = makeNoteFades (shortened);

    const auto frameCount = commonSize (pitch, committedPitch);
    const auto& c = committedPitch;
    // Taken from the committed curve, so the centre stays put while live edits change the working
    // one.
    const auto centre = noteMedianValue (shortened.pitchWindowStart, shortened.pitchWindowEnd, n.start, n.end,
                                         committedPitch, analysedAmplitude, voicedFlags);
    const auto k = 1.0f - factor;

    // The fade edges can lie outside the curve and are pulled to its nearest frame. This is only
    // called from the loop below, which runs only if the curve has frames, so the upper limit is
    // not negative.
    auto valueAt = [&] (int frame)
    {
        const auto clamped = std::clamp (frame, 0, static_cast<int> (frameCount) - 1);
        return c[static_cast<size_t> (clamped)];
    };

    const auto span = clampSpan (shortened.boundsStart, shortened.boundsEnd, frameCount);
    std::vector<float> values;
    values.reserve (static_cast<size_t> (span.second - span.first));

    for (int j = span.first; j < span.second; ++j)
    {
        const auto cj = c[static_cast<size_t> (j)];

        // Inside a fade the change of the frame at its edge is added, scaled by the weight, rather
        // than each frame being drawn to the centre. The glide between the notes keeps its shape
        // and joins the core's new level.
        if (j < shortened.fadeInEnd)
            values.push_back (cj + (centre - valueAt (shortened.fadeInEnd)) * k
                                       * fades.fadeInWeight (j - shortened.boundsStart));
        else if (j < shortened.fadeOutStart)
            values.push_back (cj + (centre - cj) * k);
        else
            values.push_back (cj + (centre - valueAt (shortened.fadeOutStart)) * k
                                       * fades.fadeOutWeight (j - shortened.fadeOutStart));
    }

    writeFrames (pitch, committedPitch, commit, span.first, values);
    refreshAfterPitchWrite (*this, index, span.first, span.second);
}

//==============================================================================
EditRecord NoteModel::makeAmplitudeEdit (const std::set<int>& selection, float gainDecibels, bool commit)
{
    return makeCurveEdit (*this, committedAmplitude, noteAmplitude, selection, gainDecibels, commit, LiveRange::keep, [&]
    {
        for (const auto i : getEditedNotes (*this, selection))
            scaleNoteAmplitude (i, gainDecibels, commit, isSelectedNeighbour (selection, i, i - 1),
                                isSelectedNeighbour (selection, i, i + 1));
    });
}

// Multiplies the note's core by the gain and lets the change run out over the fades towards
// unselected neighbours. Like the pitch edits it reads the committed curve, so a live gain
// replaces the one before it.
void NoteModel::scaleNoteAmplitude (int index, float gainDecibels, bool commit, bool previousSelected, bool nextSelected)
{
    if (! isEditableNote (*this, index))
        return;

    const auto parts = getNoteParts (*this, index);
    const auto& b = parts.bounds;
    // Decibels become an amplitude factor, ten to the power of dB / 20: 0 gives 1, 20 gives 10 and
    // -6 gives about 0.5.
    const auto gain = std::pow (10.0f, gainDecibels * 0.05f);
    const auto frameCount = commonSize (amplitude, committedAmplitude);
    const auto& a = committedAmplitude;

    auto valueAt = [&] (int frame)
    {
        const auto clamped = std::clamp (frame, 0, static_cast<int> (frameCount) - 1);
        return a[static_cast<size_t> (clamped)];
    };

    const auto wanted = profileSpan (parts, previousSelected, nextSelected);
    const auto span = clampSpan (wanted.first, wanted.second, frameCount);
    // The new values are collected before any is written. A commit changes the curve that valueAt
    // reads, and the fade-out would otherwise start from an edge level that is already scaled.
    std::vector<float> values;
    values.reserve (static_cast<size_t> (span.second - span.first));

    // Unselected sides fade by the change of the first or last core frame, so the
    // neighbour's own level is never scaled.
    for (int j = span.first; j < span.second; ++j)
    {
        const auto aj = a[static_cast<size_t> (j)];

        // Subtracting a share of the edge level can go below zero on a quiet frame, hence the
        // limit. With gain 0.5, an edge level of 0.4, weight 0.5 and a frame at 0.05, the sum is
        // -0.05 and becomes 0.
        if (j < b.fadeInEnd && ! previousSelected)
            values.push_back (std::max (0.0f, aj - (1.0f - gain) * valueAt (b.fadeInEnd)
                                                       * parts.fades->fadeInWeight (j - b.boundsStart)));
        else if (j >= b.fadeOutStart && ! nextSelected)
            values.push_back (std::max (0.0f, aj - (1.0f - gain) * valueAt (b.fadeOutStart)
                                                       * parts.fades->fadeOutWeight (j - b.fadeOutStart)));
        else
            values.push_back (gain * aj);
    }

    writeFrames (amplitude, committedAmplitude, commit, span.first, values);
    updateAmplitudeCurve (span.first, span.second);
}

//==============================================================================
EditRecord NoteModel::makeMuteEdit (const std::set<int>& selection)
{
    const auto selected = getSelectionFrameRange (selection);
    const auto range = clampSpan (selected.first, selected.second, muteGain.size());

    float sum = 0.0f;
    for (int j = range.first; j < range.second; ++j)
        sum += muteGain[static_cast<size_t> (j)];

    const auto length = range.second - range.first;
    // The mean gain over the whole selection decides once for all its notes, so a mixed selection
    // ends up in one state. With 60 of 100 frames at 1 and the rest at 0, the mean is 0.6 and
    // everything is muted; the next call finds a low mean and unmutes. An empty range counts as
    // unmute and changes nothing.
    const bool mute = length > 0 && sum / static_cast<float> (length) > 0.5f;

    auto record = startRecord (*this, noteMute, 0.0f, range.first, selection);
    record.valuesBefore = copyFrames (muteGain, range.first, range.second);

    for (const auto i : getEditedNotes (*this, selection))
        setNoteMute (i, mute, isSelectedNeighbour (selection, i, i - 1), isSelectedNeighbour (selection, i, i + 1));

    record.valuesAfter = copyFrames (muteGain, range.first, range.second);
    return record;
}

// Moves the note's gain to 0 or 1, with fades that start from the gain found at its outer bounds.
// The empty check protects the reads at lastFrame, which would be -1.
void NoteModel::setNoteMute (int index, bool mute, bool previousSelected, bool nextSelected)
{
    if (! isEditableNote (*this, index) || muteGain.empty())
        return;

    const auto parts = getNoteParts (*this, index);
    const auto& b = parts.bounds;
    const auto target = mute ? 0.0f : 1.0f;
    const auto& m = muteGain;
    const auto lastFrame = static_cast<int> (m.size()) - 1;

    // The gains the fades start from: at the note's reach, read before anything is written.
    const auto h = m[static_cast<size_t> (std::clamp (b.boundsStart, 0, lastFrame))];
    const auto o = m[static_cast<size_t> (std::clamp (b.boundsEnd, 0, lastFrame))];

    // Weight 0 keeps the starting gain and weight 1 reaches the target. From 0.8 at weight 0.5,
    // muting gives 0.4 and unmuting 0.9, so a neighbour's partly muted edge is met without a jump.
    auto towards = [mute] (float from, float w) { return mute ? (1.0f - w) * from : (1.0f - from) * w + from; };

    const auto wanted = profileSpan (parts, previousSelected, nextSelected);
    const auto span = clampSpan (wanted.first, wanted.second, m.size());
    std::vector<float> values;
    values.reserve (static_cast<size_t> (span.second - span.first));

    for (int j = span.first; j < span.second; ++j)
    {
        if (j < b.fadeInEnd && ! previousSelected)
            values.push_back (towards (h, parts.fades->fadeInWeight (j - b.boundsStart)));
        else if (j >= b.fadeOutStart && ! nextSelected)
            values.push_back (towards (o, parts.fades->fadeOutWeight (j - b.fadeOutStart)));
        else
            values.push_back (target);
    }

    std::copy (values.begin(), values.end(), muteGain.begin() + span.first);
}

//==============================================================================
EditRecord NoteModel::makeFormantEdit (const std::set<int>& selection, float offset, bool commit)
{
    return makeCurveEdit (*this, committedFormantShift, noteFormants, selection, offset, commit, LiveRange::mark, [&]
    {
        for (const auto i : getEditedNotes (*this, selection))
            shiftNoteFormants (i, offset, commit, isSelectedNeighbour (selection, i, i - 1),
                               isSelectedNeighbour (selection, i, i + 1));
    });
}

// Uses the same profile and span as shiftNotePitch, but on the formant curve. No note values are
// refreshed afterwards, because the pitch curve they come from is unchanged.
void NoteModel::shiftNoteFormants (int index, float offset, bool commit, bool previousSelected, bool nextSelected)
{
    if (! isEditableNote (*this, index))
        return;

    const auto parts = getNoteParts (*this, index);
    const auto wanted = profileSpan (parts, previousSelected, nextSelected);
    const auto span = clampSpan (wanted.first, wanted.second, commonSize (formantShift, committedFormantShift));

    std::vector<float> values;
    values.reserve (static_cast<size_t> (span.second - span.first));

    // A positive offset lowers the stored shift.
    for (int j = span.first; j < span.second; ++j)
        values.push_back (committedFormantShift[static_cast<size_t> (j)]
                          - profileOffset (parts, j, offset, previousSelected, nextSelected));

    writeFrames (formantShift, committedFormantShift, commit, span.first, values);
}

//==============================================================================
EditRecord NoteModel::makeSibilantAmplitudeEdit (const std::set<int>& selection, float gainDecibels, bool commit)
{
    // The frames come from the unvoiced segments of the notes and not from their bounds, so this
    // edit builds its record itself instead of using makeCurveEdit.
    const auto frameCount = static_cast<int> (commonSize (amplitude, committedAmplitude));

    std::vector<std::pair<int, int>> ranges;
    for (const auto& segment : collectUnvoicedSegmentsOfNotes (*this, selection, false))
    {
        const auto range = clampSpan (segment.first, segment.last, static_cast<size_t> (frameCount));
        if (range.first < range.second)
            ranges.push_back (range);
    }

    // Without any sibilant frames a commit also returns an empty record, and neither the curve nor
    // anything else is touched.
    if (ranges.empty())
        return {};

    // One record spans all segments, from the earliest start to the latest end. Frames between
    // them are stored as well, with equal values before and after.
    int first = ranges.front().first, end = ranges.front().second;
    for (const auto& range : ranges)
    {
        first = std::min (first, range.first);
        end = std::max (end, range.second);
    }

    // The command reports sibilants even live, so the type-8 record goes back either way.
    auto record = startRecord (*this, noteSibilantAmplitude, gainDecibels, first, selection);
    if (commit)
        record.valuesBefore = copyFrames (committedAmplitude, first, end);

    constexpr int fadeLength = 4;
    // One window of eight entries serves both fades: entries 0 to 3 rise for the start of a
    // segment, 4 to 7 fall for its end.
    const auto window = makeHannWindow (2 * fadeLength, false);
    const auto gain = std::pow (10.0f, gainDecibels * 0.05f);

    for (const auto& range : ranges)
    {
        const auto s = range.first, e = range.second;
        // A range shorter than both fades (only at the curve's ends) gets shorter fades that
        // keep to its own frames: the steepest end of each ramp.
        const auto fade = std::min (fadeLength, (e - s) / 2);
        const auto& a = committedAmplitude;

        std::vector<float> values;
        values.reserve (static_cast<size_t> (e - s));

        for (int j = s; j < e; ++j)
        {
            const auto aj = a[static_cast<size_t> (j)];

            if (j < s + fade)
            {
                const auto w = window[static_cast<size_t> (fadeLength - fade + (j - s))];
                // As in scaleNoteAmplitude, the change of the edge frame is what fades, limited so
                // that a quiet frame does not turn negative.
                values.push_back (std::max (0.0f, aj - (1.0f - gain) * a[static_cast<size_t> (s + fade)] * w));
            }
            else if (j >= e - fade)
            {
                const auto w = window[static_cast<size_t> (fadeLength + j - (e - fade))];
                values.push_back (std::max (0.0f, aj - (1.0f - gain) * a[static_cast<size_t> (e - fade)] * w));
            }
            else
            {
                values.push_back (gain * aj);
            }
        }

        writeFrames (amplitude, committedAmplitude, commit, s, values);
    }

    if (commit)
        record.valuesAfter = copyFrames (committedAmplitude, first, end);

    // Needed for live edits as well, since the working amplitude has changed in both cases. It
    // runs once for all segments.
    updateAmplitudeCurve (first, end);
    return record;
}

//==============================================================================
EditRecord NoteModel::makeSibilantModeEdit (const std::set<int>& selection, int mode)
{
    // Sets the mode on the notes themselves, so the record carries pairs of index and mode in its
    // int lists and no curve values. The temporary note is skipped, as are indices past the list.
    EditRecord record;
    record.type = noteSibilantsProcessing;
    record.clipId = clipId;

    std::int64_t smallestStart = 0, largestStart = 0;
    bool any = false;

    for (const auto index : selection)
    {
        if (index < 0 || static_cast<size_t> (index) >= notes.size())
            continue;

        auto& note = notes[static_cast<size_t> (index)];
        // The old mode has to be stored before it is overwritten. Both lists get their pairs in
        // the same order.
        record.intsBefore.insert (record.intsBefore.end(), { index, note.sibilantMode });
        note.sibilantMode = mode;
        record.intsAfter.insert (record.intsAfter.end(), { index, mode });

        // The first note sets both limits, so the initial zeros never count as a start frame.
        smallestStart = any ? std::min<std::int64_t> (smallestStart, note.start) : note.start;
        largestStart = any ? std::max<std::int64_t> (largestStart, note.start) : note.start;
        any = true;
    }

    // The record is placed midway between the first and last note start: 100 and 300 give 200.
    // With a single note or equal starts, startFrame keeps its default. The 64-bit sum cannot
    // overflow.
    if (smallestStart < largestStart)
        record.startFrame = static_cast<int> ((smallestStart + largestStart) / 2);

    return record;
}

} // namespace kaloret
