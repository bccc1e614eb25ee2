#include "model/NoteModel.h"

#include "model/NoteValue.h"

#include <algorithm>

// The temporary note: a span of frames the user marks by hand and edits like a note.

namespace kaloret
{

namespace
{
    /** How far the temporary note's edits reach beyond its frames, and fade there. */
    constexpr std::int32_t temporaryNoteMargin = 10;
}

void NoteModel::updateTemporaryNote (std::int32_t start, std::int32_t end)
{
    const auto frames = getFrameCount();
    start = std::clamp (start, 0, frames);
    end = std::clamp (end, start, frames);

    tempNote.start = start;
    tempNote.end = end;
    tempNote.flag1 = tempNote.flag2 = true;
    tempNote.pitch = noteMedianValue (start, end, start, end, pitch, analysedAmplitude, voicedFlags);

    NoteBounds bounds;
    bounds.boundsStart = std::max (0, start - temporaryNoteMargin);
    bounds.fadeInEnd = start;
    bounds.fadeOutStart = end;
    bounds.boundsEnd = std::min (frames, end + temporaryNoteMargin);
    bounds.pitchWindowStart = start;
    bounds.pitchWindowEnd = end;
    tempNoteBounds = bounds;
    tempNoteFades = makeNoteFades (bounds);
}

} // namespace kaloret
