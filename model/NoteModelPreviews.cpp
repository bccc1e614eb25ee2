#include "model/NoteModel.h"

#include "model/BoundaryZone.h"
#include "model/NoteValue.h"

#include <algorithm>

// What a merge or a split would give, for the Notes +/- tool to draw before the click. The
// boundaries are refined where splitNote and makeMergeEdit refine them, so that the preview
// shows the notes the edit makes.

namespace kaloret
{
namespace
{
    /** The working bounds of a note, or its own frames when the bounds list is short. */
    NoteBounds boundsOf (const NoteModel& model, int index)
    {
        const auto i = static_cast<size_t> (index);
        if (i < model.noteBounds.size())
            return model.noteBounds[i];

        const auto& note = model.notes[i];
        return { note.start, note.start, note.end, note.end, note.start, note.end };
    }

    BoundaryZone refineAt (const NoteModel& model, std::int32_t frame, std::int32_t lengthBefore, std::int32_t lengthAfter)
    {
        return refineNoteBoundary (model.pitch, model.voicedFlags, frame, lengthBefore, lengthAfter);
    }

    /** The note starts at a refined boundary: its fade-in and pitch window follow it. */
    void startAt (NoteBounds& b, const BoundaryZone& z)
    {
        b.boundsStart = z.crossStart;
        b.fadeInEnd = z.crossEnd;
        b.pitchWindowStart = z.zoneEnd;
    }

    /** The note ends at a refined boundary: its fade-out and pitch window follow it. */
    void endAt (NoteBounds& b, const BoundaryZone& z)
    {
        b.fadeOutStart = z.crossStart;
        b.boundsEnd = z.crossEnd;
        b.pitchWindowEnd = z.zoneStart;
    }

    /** Normalises the bounds and measures the note's pitch over them, as the edits do. */
    void measure (const NoteModel& model, Note& note, NoteBounds bounds)
    {
        bounds.normalise();
        note.pitch = noteMedianValue (bounds.pitchWindowStart, bounds.pitchWindowEnd, note.start, note.end, model.pitch,
                                      model.analysedAmplitude, model.voicedFlags);
    }
} // namespace

//==============================================================================
Note NoteModel::previewMergedNote (int index) const
{
    const auto count = getNoteCount();
    if (index < 0 || index >= count)
        return {};
    if (index + 1 >= count)
        return notes[static_cast<size_t> (index)];

    const auto& next = notes[static_cast<size_t> (index + 1)];
    auto merged = notes[static_cast<size_t> (index)];
    merged.end = next.end;

    const auto first = boundsOf (*this, index), second = boundsOf (*this, index + 1);
    NoteBounds bounds { first.boundsStart, first.fadeInEnd, second.fadeOutStart, second.boundsEnd,
                        first.pitchWindowStart, second.pitchWindowEnd };

    // The earlier neighbour's boundary is refined at its own end, as the merge edit does.
    if (index > 0)
    {
        const auto& previous = notes[static_cast<size_t> (index - 1)];
        startAt (bounds, refineAt (*this, previous.end, previous.getLength(), merged.getLength()));
    }

    if (index + 2 < count)
        endAt (bounds, refineAt (*this, merged.end, merged.getLength(), notes[static_cast<size_t> (index + 2)].getLength()));

    measure (*this, merged, bounds);
    return merged;
}

std::pair<Note, Note> NoteModel::previewSplitNotes (int index, std::int32_t frame) const
{
    const auto count = getNoteCount();
    if (index < 0 || index >= count)
        return {};

    const auto& note = notes[static_cast<size_t> (index)];
    frame = std::clamp (frame, note.start, note.end);

    auto first = note, second = note;
    first.end = frame;
    second.start = frame;

    const auto old = boundsOf (*this, index);
    const auto split = refineAt (*this, frame, frame - note.start, note.end - frame);

    auto firstBounds = old, secondBounds = old;
    endAt (firstBounds, split);
    startAt (secondBounds, split);

    if (index > 0)
    {
        const auto& previous = notes[static_cast<size_t> (index - 1)];
        startAt (firstBounds, refineAt (*this, previous.end, previous.getLength(), first.getLength()));
    }

    if (index + 1 < count)
        endAt (secondBounds, refineAt (*this, note.end, second.getLength(), notes[static_cast<size_t> (index + 1)].getLength()));

    measure (*this, first, firstBounds);
    measure (*this, second, secondBounds);
    return { first, second };
}

} // namespace kaloret
