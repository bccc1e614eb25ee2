#include "model/NoteModel.h"

#include "model/CurveFrames.h"
#include "model/TimingLimits.h"
#include "model/TimingRamp.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

// The timing reset of the selected notes. An unedited frame j sits at j * b - timeOffset,
// b being the unedited duration of a frame; a run of notes goes back there, and the change at
// each end of the run is spread over the note next to it, or the run takes in that note when
// its frame steps cannot absorb the change.

namespace kaloret
{

namespace
{
    constexpr float smallestDisplacement = 1.0e-5f;

    /** The runs of consecutive selected notes, [first, last] each, ascending. */
    std::vector<std::pair<int, int>> collectNoteRuns (const NoteModel& model, const std::set<int>& selection)
    {
        std::vector<std::pair<int, int>> runs;

        for (const auto index : selection)
        {
            if (index < 0 || index >= model.getNoteCount())
                continue;

            if (! runs.empty() && runs.back().second + 1 == index)
                runs.back().second = index;
            else
                runs.emplace_back (index, index);
        }

        return runs;
    }

    bool leftSpanAbsorbs (float t, const TimingLimits& limits)
    {
        return (t < 0.0f && t > -limits.leftShrink) || (t >= 0.0f && t < limits.leftGrow);
    }

    bool rightSpanAbsorbs (float g, const TimingLimits& limits)
    {
        return (g < 0.0f && g > -limits.rightGrow) || (g >= 0.0f && g < limits.rightShrink);
    }
}

//==============================================================================
EditRecord NoteModel::resetTimingOfSelection (const std::set<int>& selection)
{
    EditRecord record;
    record.type = resetTimingChanges;
    record.clipId = clipId;
    record.auxBefore = committedTimeOffset;

    const auto frameCount = static_cast<std::int32_t> (std::min ({ frameTimes.size(), committedFrameTimes.size(),
                                                                   frameSteps.size(), committedFrameSteps.size() }));
    const auto timesBefore = committedFrameTimes;
    const auto stepsBefore = committedFrameSteps;
    const auto noteCount = getNoteCount();
    const auto b = static_cast<float> (hopSize / sampleRate);

    auto clampFrame = [frameCount] (std::int32_t frame) { return std::clamp (frame, 0, frameCount); };
    // The distance of a frame from its unedited place, positive when it now sits too early.
    auto displacementAt = [&] (std::int32_t frame)
    {
        const auto j = std::clamp (frame, 0, std::max (frameCount - 1, 0));
        return static_cast<float> (frame) * b - (committedFrameTimes[static_cast<size_t> (j)] + timeOffset);
    };

    auto lo = frameCount, hi = 0;

    for (const auto& run : frameCount > 0 ? collectNoteRuns (*this, selection) : std::vector<std::pair<int, int>> {})
    {
        const auto i = run.first, k = run.second;
        const bool endsAtLastNote = k == noteCount - 1;

        const auto start = notes[static_cast<size_t> (i)].start;
        const auto startFrame = static_cast<size_t> (std::clamp (start, 0, frameCount - 1));
        const auto startOffset = timeOffset + frameTimes[startFrame] - static_cast<float> (start) * b;
        auto v = start;
        std::int32_t w = 0; // set by the first pass of the left loop, which always runs
        auto n = notes[static_cast<size_t> (k)].end + (endsAtLastNote ? 1 : 0);
        auto s = endsAtLastNote ? frameCount : notes[static_cast<size_t> (k + 1)].end;

        // A later start is taken up by the clip's offset first, less half of what the notes
        // before the run could be compressed by; the frames after the run keep their time.
        if (startOffset > smallestDisplacement && timeOffset > 0.0f)
        {
            float reserve = 0.0f;
            if (i > 0)
            {
                std::set<int> before;
                for (int note = 0; note <= i; ++note)
                    before.insert (before.end(), note);
                reserve = 0.5f * getTimingLimits (before, i - 1, false, 0, true).leftShrink;
            }

            const auto takenUp = std::max (0.0f, std::min (startOffset, timeOffset) - reserve);
            timeOffset = committedTimeOffset = timeOffset - takenUp;

            for (auto j = clampFrame (n); j < frameCount; ++j)
            {
                frameTimes[static_cast<size_t> (j)] += takenUp;
                committedFrameTimes[static_cast<size_t> (j)] += takenUp;
            }
            hi = frameCount;
        }

        float t = 0.0f;
        for (auto note = i - 1; note >= -1; --note)
        {
            const auto anchor = std::max (note, 0);
            const auto limits = getTimingLimits ({ note + 1, anchor }, anchor, note == -1, 0, true);
            w = notes[static_cast<size_t> (anchor)].start;
            t = displacementAt (v);

            if (leftSpanAbsorbs (t, limits))
                break;
            v = w;
        }

        float g = 0.0f;
        for (auto note = k; note < noteCount - 1; ++note)
        {
            const auto limits = getTimingLimits ({ note, note + 1 }, note, false, 0, true);
            s = notes[static_cast<size_t> (note + 1)].end;
            g = displacementAt (n);

            if (rightSpanAbsorbs (g, limits))
                break;
            n = s;
        }

        const auto r = n + (n + 1 == frameCount ? 1 : 0);
        v = clampFrame (v);
        w = clampFrame (w);
        s = clampFrame (s);
        const auto restoredEnd = clampFrame (r);

        for (auto j = v; j < restoredEnd; ++j)
        {
            const auto unedited = static_cast<float> (j) * b - timeOffset;
            frameTimes[static_cast<size_t> (j)] = committedFrameTimes[static_cast<size_t> (j)] = unedited;
            frameSteps[static_cast<size_t> (j)] = committedFrameSteps[static_cast<size_t> (j)] = hopSize;
        }

        if (std::abs (t) > smallestDisplacement && w < v)
        {
            const auto count = v - w;
            const auto steps = spreadSampleShift (shiftToSamples (t, sampleRate), count, RampOrder::productFirst);

            for (auto q = 1; q <= count; ++q)
            {
                const auto j = static_cast<size_t> (w + q - 1);
                const auto shift = static_cast<float> (q - 1) * t / static_cast<float> (count);
                frameTimes[j] = committedFrameTimes[j] += shift;
                frameSteps[j] = committedFrameSteps[j] += steps[static_cast<size_t> (q - 1)];
            }
        }

        if (std::abs (g) > smallestDisplacement && restoredEnd < s)
        {
            const auto count = s - restoredEnd;
            const auto steps = spreadSampleShift (-shiftToSamples (g, sampleRate), count);

            for (auto q = 1; q <= count; ++q)
            {
                const auto j = static_cast<size_t> (restoredEnd + q - 1);
                const auto shift = g - static_cast<float> (q - 1) * g / static_cast<float> (count);
                frameTimes[j] = committedFrameTimes[j] += shift;
                frameSteps[j] = committedFrameSteps[j] += steps[static_cast<size_t> (q - 1)];
            }
        }

        lo = std::min ({ lo, v, w });
        hi = std::max ({ hi, restoredEnd, s });
    }

    record.auxAfter = committedTimeOffset;
    record.startFrame = lo;

    if (lo < hi)
    {
        record.valuesBefore = copyFrames (timesBefore, lo, hi);
        record.intsBefore = copyFrames (stepsBefore, lo, hi);
        record.valuesAfter = copyFrames (committedFrameTimes, lo, hi);
        record.intsAfter = copyFrames (committedFrameSteps, lo, hi);
    }

    return record;
}

} // namespace kaloret
