#include "model/NoteModel.h"

#include "model/NoteValue.h"
#include "model/AutoPitchCorrection.h"
#include "model/CurveFrames.h"
#include "model/EditModel.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

// The automatic pitch correction of one clip: which notes are corrected, by how much, and how
// the shift is written into the working pitch curve with each note's own fades.

namespace kaloret
{

namespace
{
    /** A note chosen for correction: its index, measured pitch and shift. */
    struct CorrectedNote
    {
        int index = 0;
        float pitch = 0.0f;
        float shift = 0.0f;
    };

    /** The output time of a frame. A note may end at the frame count, which has no entry of
        its own: that is the time at which the last frame ends. */
    float frameTimeOf (const NoteModel& model, std::int32_t frame)
    {
        const auto& times = model.frameTimes;
        if (times.empty())
            return 0.0f;

        const auto count = static_cast<std::int64_t> (times.size());
        if (frame < 0)
            return times.front();
        if (frame < count)
            return times[static_cast<size_t> (frame)];

        float step = model.frameDuration;
        if (! (step > 0.0f) && model.sampleRate > 0.0)
            step = static_cast<float> (model.hopSize / model.sampleRate);

        return times.back() + step;
    }

    /** Writes committed + offset (k) into the working pitch over [from, to), within the clip,
        and keeps the segment for the record. */
    template <typename Offset>
    void writeSegment (NoteModel& model, std::vector<int>& segments, int from, int to, Offset&& offset)
    {
        const auto limit = static_cast<std::int64_t> (std::min (model.pitch.size(), model.committedPitch.size()));

        for (auto k = std::max<std::int64_t> (from, 0); k < std::min<std::int64_t> (to, limit); ++k)
            model.pitch[static_cast<size_t> (k)] = model.committedPitch[static_cast<size_t> (k)] + offset (k);

        segments.push_back (from);
        segments.push_back (to);
    }
}

//==============================================================================
EditRecord NoteModel::makeAutoPitchCorrectEdit (const std::set<int>& noteSet, float minDeviation, float maxDeviation,
                                                float minLength, float amount, const std::vector<int>& targetNotes,
                                                bool useReference, bool commit, std::set<int>& correctedNotes)
{
    EditRecord record;

    // Every run starts from the committed state, so previews never pile up.
    pitch = committedPitch;

    const auto noteCount = static_cast<int> (std::min ({ notes.size(), noteBounds.size(), noteFades.size() }));

    auto targetOf = [&] (float p, const Note& note)
    {
        float target = -1.0f;

        if (useReference)
        {
            if (owner != nullptr)
                target = owner->findReferenceNotePitch (frameTimeOf (*this, note.start), frameTimeOf (*this, note.end), p).second;
        }
        else
        {
            target = targetNotes.empty() ? std::round (p) : nearestTargetNote (p, targetNotes);
        }

        if (target < 0.0f)
            target = std::round (p);

        return (target - p) * amount;
    };

    std::vector<CorrectedNote> chosen;

    for (const auto n : noteSet)
    {
        if (n < 0 || n >= noteCount)
            continue;

        const auto& note = notes[static_cast<size_t> (n)];
        const auto& bounds = noteBounds[static_cast<size_t> (n)];
        const auto p = noteMedianValue (bounds.pitchWindowStart, bounds.pitchWindowEnd, note.start, note.end,
                                        committedPitch, analysedAmplitude, voicedFlags);
        const auto deviation = std::abs (p - std::round (p));
        const auto length = frameTimeOf (*this, note.end) - frameTimeOf (*this, note.start);

        if (minDeviation <= deviation && deviation <= maxDeviation && length >= minLength)
        {
            chosen.push_back ({ n, p, targetOf (p, note) });
            correctedNotes.insert (n);
        }
    }

    std::vector<int> segments;

    for (size_t i = 0; i < chosen.size(); ++i)
    {
        const auto c = chosen[i].index;
        const auto s = chosen[i].shift;
        const auto& note = notes[static_cast<size_t> (c)];
        const auto& b = noteBounds[static_cast<size_t> (c)];
        const auto& fades = noteFades[static_cast<size_t> (c)];

        // Entry: blend from a corrected previous note's shift, else fade in from the curve.
        if (i > 0 && chosen[i - 1].index == c - 1)
        {
            const auto t = chosen[i - 1].shift;
            const auto a = noteBounds[static_cast<size_t> (c - 1)].fadeOutStart;

            // The ramp starts where both the previous fade-out and this note's bounds have begun,
            // so it is read inside its length and the frames before it keep the previous shift.
            const auto rampStart = std::max (a, b.boundsStart);
            writeSegment (*this, segments, a, b.fadeInEnd,
                          [&] (std::int64_t k) { return t + (s - t) * fades.fadeInWeight (k - rampStart); });
        }
        else if (c > 0)
        {
            writeSegment (*this, segments, b.boundsStart, b.fadeInEnd,
                          [&] (std::int64_t k) { return s * fades.fadeInWeight (k - b.boundsStart); });
        }
        else
        {
            writeSegment (*this, segments, note.start, b.fadeInEnd, [s] (std::int64_t) { return s; });
        }

        writeSegment (*this, segments, b.fadeInEnd, b.fadeOutStart, [s] (std::int64_t) { return s; });

        // Exit: a corrected next note blends on its own entry.
        if (i + 1 < chosen.size() && chosen[i + 1].index == c + 1)
            continue;

        if (c < getNoteCount() - 1)
            writeSegment (*this, segments, b.fadeOutStart, b.boundsEnd,
                          [&] (std::int64_t k) { return s * fades.fadeOutWeight (k - b.fadeOutStart); });
        else
            writeSegment (*this, segments, b.fadeOutStart, note.end, [s] (std::int64_t) { return s; });
    }

    auto range = getSelectionFrameRange (noteSet);
    range.second = std::max (range.first, range.second);

    if (commit)
    {
        record.type = autoPitchCorrect;
        record.clipId = clipId;
        record.startFrame = range.first;
        record.valuesBefore = copyFrames (committedPitch, range.first, range.second);
        record.valuesAfter = copyFrames (pitch, range.first, range.second);
        record.intsBefore = std::move (segments);

        committedPitch = pitch;
    }

    liveEditStart = range.first;
    liveEditEnd = range.second;

    updateNotePitches (0, getFrameCount());
    updateNoteDeviation (-1, -1);
    return record;
}

} // namespace kaloret
