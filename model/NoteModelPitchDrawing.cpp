#include "model/NoteModel.h"

#include "model/EditModel.h"

#include <algorithm>
#include <cstdint>

// Drawing the pitch curve by hand: live strokes while the mouse moves, one committed stroke
// when it is released.

namespace kaloret
{

namespace
{
    void copyRange (const std::vector<float>& from, std::vector<float>& to, std::int32_t first, std::int32_t end)
    {
        const auto limit = static_cast<std::int32_t> (std::min (from.size(), to.size()));
        first = std::clamp (first, 0, limit);
        end = std::clamp (end, first, limit);
        std::copy (from.begin() + first, from.begin() + end, to.begin() + first);
    }
}

void NoteModel::drawPitch (std::int32_t start, const std::vector<float>& values, bool commit, int placementId)
{
    // A stroke is kept inside the clip; frames it reaches outside are dropped.
    const auto frameCount = static_cast<std::int64_t> (std::min (pitch.size(), committedPitch.size()));
    const auto requestedEnd = static_cast<std::int64_t> (start) + static_cast<std::int64_t> (values.size());
    const auto first = std::clamp<std::int64_t> (start, 0, frameCount);
    const auto last = std::clamp<std::int64_t> (requestedEnd, first, frameCount);
    const auto skipped = static_cast<size_t> (std::max<std::int64_t> (first - start, 0));
    const auto kept = static_cast<size_t> (last - first);
    const std::vector<float> stroke (values.begin() + static_cast<std::ptrdiff_t> (std::min (skipped, values.size())),
                                     values.begin() + static_cast<std::ptrdiff_t> (std::min (skipped + kept, values.size())));

    start = static_cast<std::int32_t> (first);
    const auto end = static_cast<std::int32_t> (last);

    // The previous stroke is taken out again together with this one.
    auto from = start, to = end;
    if (drawStart != -1)
    {
        from = std::min (start, drawStart);
        to = std::max (drawEnd, end);
    }

    // The working curve first goes back to the committed one over both strokes, so that a
    // shorter stroke, live or committed, leaves nothing of its predecessor behind.
    copyRange (committedPitch, pitch, from, to);
    std::copy (stroke.begin(), stroke.end(), pitch.begin() + start);

    EditRecord committedRecord;

    if (commit)
    {
        EditRecord record;
        record.type = pitchDrawing;
        record.clipId = clipId;
        record.startFrame = start;
        record.valuesBefore.assign (committedPitch.begin() + start, committedPitch.begin() + end);
        std::copy (stroke.begin(), stroke.end(), committedPitch.begin() + start);
        record.valuesAfter.assign (committedPitch.begin() + start, committedPitch.begin() + end);

        auto groups = resetNoteBoundaries (from, to, false, true);
        record.intsBefore = std::move (groups.first);
        record.intsAfter = std::move (groups.second);

        committedRecord = std::move (record);
    }
    else
    {
        resetNoteBoundaries (from, to, false, false);
        liveEditStart = start;
        liveEditEnd = end;
    }

    updateNotePitches (from, to);
    drawStart = start;
    drawEnd = end;

    const auto deviation = findNotesOfFrames (start, end);
    updateNoteDeviation (deviation.first, deviation.second);

    // Recorded last, so that the document sees the finished state when it is told.
    if (commit && owner != nullptr)
        owner->addUndoStep ({ std::move (committedRecord) }, placementId);
}

} // namespace kaloret
