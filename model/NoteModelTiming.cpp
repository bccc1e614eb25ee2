#include "model/AdjacentKeys.h"
#include "model/CurveFrames.h"
#include "model/EditModel.h"
#include "model/EditRecord.h"
#include "model/NoteModel.h"
#include "model/TimingCorrectionItem.h"
#include "model/TimingLimits.h"
#include "model/TimingRamp.h"

#include <algorithm>
#include <cmath>

// Timing edits: a clip's timing is the output step of each analysis frame (samples) and the
// output time of each frame (seconds). Moving a boundary stretches the frames on one side and
// compresses or moves those on the other.

namespace kaloret
{
namespace
{
    constexpr std::int32_t smallestFrameStep = 32;

    /** Frames that all four timing lists hold; they agree unless the state was damaged. */
    std::int32_t getTimingFrameCount (const NoteModel& model)
    {
        const auto count = std::min ({ model.frameTimes.size(), model.committedFrameTimes.size(),
                                       model.frameSteps.size(), model.committedFrameSteps.size() });
        return static_cast<std::int32_t> (count);
    }

    /** The working timing goes back to the committed timing, so that every call starts afresh. */
    void restoreWorkingTiming (NoteModel& model)
    {
        model.frameTimes = model.committedFrameTimes;
        model.frameSteps = model.committedFrameSteps;
        model.timeOffset = model.committedTimeOffset;
    }

    bool isRealNote (const NoteModel& model, int index)
    {
        return index >= 0 && index < model.getNoteCount();
    }

    /** The selected notes directly below index and those from index upwards; only real notes
        (the set may hold -1, the temporary note, where a run must end at note 0). */
    void collectRuns (const NoteModel& model, const std::set<int>& selection, int index, std::set<int>& lower, std::set<int>& upper)
    {
        collectAdjacentKeys (selection, index, lower, upper);

        const auto isOutside = [&model] (int key) { return ! isRealNote (model, key); };
        for (auto* run : { &lower, &upper })
            for (auto it = run->begin(); it != run->end();)
                it = isOutside (*it) ? run->erase (it) : std::next (it);
    }

    std::int32_t smallestStart (const NoteModel& model, const std::set<int>& run, std::int32_t start)
    {
        for (auto index : run)
            start = std::min (start, model.notes[static_cast<size_t> (index)].start);
        return start;
    }

    std::int32_t largestEnd (const NoteModel& model, const std::set<int>& run, std::int32_t end)
    {
        for (auto index : run)
            end = std::max (end, model.notes[static_cast<size_t> (index)].end);
        return end;
    }

    std::int32_t clampFrame (std::int32_t frame, std::int32_t frameCount)
    {
        return std::clamp (frame, 0, frameCount);
    }

    float finiteOrZero (float value)
    {
        return std::isfinite (value) ? value : 0.0f;
    }

    /** (shrink, grow) in seconds of the steps over [from, to): how far their smallest step may
        fall to 32 and their largest rise to the block. Never negative; 0 for an empty span. */
    std::pair<float, float> getSpanLimits (const std::vector<std::int32_t>& steps, std::int32_t from, std::int32_t to,
                                           std::int32_t block, double sampleRate)
    {
        if (to <= from)
            return { 0.0f, 0.0f };

        const auto first = steps.begin() + from;
        const auto last = steps.begin() + to;
        const std::int64_t lowest = *std::min_element (first, last);
        const std::int64_t highest = *std::max_element (first, last);
        const std::int64_t length = to - from;
        const auto rate = static_cast<float> (sampleRate);

        // A span whose steps already lie beyond a bound may not move further that way.
        const auto shrink = std::max<std::int64_t> (0, (lowest - smallestFrameStep) * length);
        const auto grow = std::max<std::int64_t> (0, (block - highest) * length);
        return { static_cast<float> (shrink) / rate, static_cast<float> (grow) / rate };
    }

    /** Adds (k - 1) * step to frame k of [from, to), the offsets summed in single precision. */
    void addTimeRamp (std::vector<float>& times, std::int32_t from, std::int32_t to, float step)
    {
        float offset = 0.0f;
        for (auto j = from; j < to; ++j)
        {
            times[static_cast<size_t> (j)] += offset;
            offset += step;
        }
    }

    /** Adds start - (k - 1) * (start / count) to frame k of [from, to), falling in single precision. */
    void addFallingTimeRamp (std::vector<float>& times, std::int32_t from, std::int32_t to, float start, std::int32_t count)
    {
        const float fall = start / static_cast<float> (count);
        float offset = start;
        for (auto j = from; j < to; ++j)
        {
            times[static_cast<size_t> (j)] += offset;
            offset -= fall;
        }
    }

    /** Spreads total samples over the frames [from, to) of the steps. */
    void addStepRamp (std::vector<std::int32_t>& steps, std::int32_t from, std::int32_t to, std::int64_t total,
                      RampOrder order = RampOrder::shareFirst)
    {
        if (to <= from)
            return;

        const auto ramp = spreadSampleShift (total, to - from, order);
        for (auto j = from; j < to; ++j)
            steps[static_cast<size_t> (j)] += ramp[static_cast<size_t> (j - from)];
    }

    /** Writes the working timing over [from, to) into the committed timing. */
    void commitTiming (NoteModel& model, std::int32_t from, std::int32_t to)
    {
        for (auto j = from; j < to; ++j)
        {
            model.committedFrameTimes[static_cast<size_t> (j)] = model.frameTimes[static_cast<size_t> (j)];
            model.committedFrameSteps[static_cast<size_t> (j)] = model.frameSteps[static_cast<size_t> (j)];
        }
        model.committedTimeOffset = model.timeOffset;
    }

    /** Takes the committed timing over [from, until) into the record as its before-values. */
    void takeTimingBefore (const NoteModel& model, EditRecord& record, std::int32_t from, std::int32_t until)
    {
        record.startFrame = from;
        record.auxBefore = model.committedTimeOffset;
        record.valuesBefore = copyFrames (model.committedFrameTimes, from, until);
        record.intsBefore = copyFrames (model.committedFrameSteps, from, until);
    }

    /** The "Timing Change" record of a drag, its before-values taken over [from, until). */
    EditRecord beginTimingRecord (const NoteModel& model, float shift, int index, std::int32_t from, std::int32_t until,
                                  std::int32_t endFrame)
    {
        EditRecord record;
        record.type = timingChange;
        record.clipId = model.clipId;
        record.value = shift;
        record.index = index;
        record.endFrame = endFrame;
        takeTimingBefore (model, record, from, until);
        return record;
    }

    /** Commits the working timing over [record.startFrame, until) and takes the after-values. */
    void commitTimingRecord (NoteModel& model, EditRecord& record, std::int32_t until)
    {
        commitTiming (model, record.startFrame, until);
        record.auxAfter = model.committedTimeOffset;
        record.valuesAfter = copyFrames (model.committedFrameTimes, record.startFrame, until);
        record.intsAfter = copyFrames (model.committedFrameSteps, record.startFrame, until);
    }

    void recordStep (NoteModel& model, EditRecord record, int placementId)
    {
        if (model.owner != nullptr)
            model.owner->addUndoStep ({ std::move (record) }, placementId);
    }
} // namespace

//==============================================================================
TimingLimits NoteModel::getTimingLimits (const std::set<int>& selection, int index, bool wholeClip, int frame, bool useCommitted) const
{
    TimingLimits limits;
    if (! wholeClip && ! isRealNote (*this, index))
        return limits;

    const auto& steps = useCommitted ? committedFrameSteps : frameSteps;
    const auto frameCount = static_cast<std::int32_t> (steps.size());
    const std::int32_t block = isHighRate ? 2048 : 1024;

    std::set<int> lower, upper;
    collectRuns (*this, selection, index, lower, upper);

    const auto start = wholeClip ? frame : notes[static_cast<size_t> (index)].start;
    const auto boundary = clampFrame (wholeClip ? frame : notes[static_cast<size_t> (index)].end, frameCount);
    const auto left = std::min (boundary, clampFrame (smallestStart (*this, lower, start), frameCount));
    const auto right = clampFrame (largestEnd (*this, upper, boundary), frameCount);

    if (wholeClip)
    {
        // The clip's start may move back only as far as time 0.
        limits.leftShrink = std::max (0.0f, committedTimeOffset);
        limits.leftGrow = TimingLimits::unbounded;
    }
    else
    {
        std::tie (limits.leftShrink, limits.leftGrow) = getSpanLimits (steps, left, boundary, block, sampleRate);
    }

    if (boundary + 1 == frameCount)
    {
        limits.rightShrink = TimingLimits::unbounded;
        limits.rightGrow = TimingLimits::unbounded;
    }
    else
    {
        std::tie (limits.rightShrink, limits.rightGrow) = getSpanLimits (steps, boundary, right, block, sampleRate);
    }

    return limits;
}

//==============================================================================
EditRecord NoteModel::makeAutoTimingCorrectEdit (EditRecord record, const std::vector<TimingCorrectionItem>& items, bool commit)
{
    record.type = autoTimingCorrect;
    record.clipId = clipId;
    record.auxBefore = committedTimeOffset;

    restoreWorkingTiming (*this);
    const auto frameCount = getTimingFrameCount (*this);

    const auto isValid = [this] (const TimingCorrectionItem& item)
    {
        return isRealNote (*this, item.firstNote) && isRealNote (*this, item.lastNote)
            && item.firstNote <= item.anchorNote && item.anchorNote <= item.lastNote;
    };

    // The range runs from the first group's start to the last group's end; taken over all
    // groups, so that items out of order still commit every frame they change.
    auto rangeStart = frameCount;
    auto rangeEnd = 0;
    bool anyValid = false;
    for (const auto& item : items)
    {
        if (! isValid (item))
            continue;
        anyValid = true;
        rangeStart = std::min (rangeStart, clampFrame (notes[static_cast<size_t> (item.firstNote)].start, frameCount));
        rangeEnd = std::max (rangeEnd, clampFrame (notes[static_cast<size_t> (item.lastNote)].end, frameCount));
    }

    // Nothing to move is nothing to record.
    if (! anyValid)
        return {};

    for (const auto& item : items)
    {
        if (! isValid (item))
            continue;

        std::set<int> group;
        for (auto note = item.firstNote; note <= item.lastNote; ++note)
            group.insert (group.end(), note);

        const auto wholeClip = item.mode == 1;
        const auto limits = getTimingLimits (group, std::max (item.anchorNote - 1, 0), wholeClip, 0, false);
        const auto shift = finiteOrZero (item.shift);
        const auto moved = shift < 0.0f ? std::max (shift, -std::min (limits.leftShrink, limits.rightGrow))
                                        : std::min ({ shift, limits.leftGrow, limits.rightShrink });

        if (wholeClip)
        {
            timeOffset = committedTimeOffset + moved;
            for (auto j = 0; j < frameCount; ++j)
                frameTimes[static_cast<size_t> (j)] -= moved;
            rangeStart = 0;
            rangeEnd = frameCount;
        }

        const auto groupStart = clampFrame (notes[static_cast<size_t> (item.firstNote)].start, frameCount);
        const auto anchorStart = std::max (groupStart, clampFrame (notes[static_cast<size_t> (item.anchorNote)].start, frameCount));
        const auto groupEnd = std::max (anchorStart, clampFrame (notes[static_cast<size_t> (item.lastNote)].end, frameCount));
        const auto samples = shiftToSamples (moved, sampleRate);

        if (groupStart < anchorStart)
        {
            const auto count = anchorStart - groupStart;
            addTimeRamp (frameTimes, groupStart, anchorStart, moved / static_cast<float> (count));
            addStepRamp (frameSteps, groupStart, anchorStart, samples, RampOrder::productFirst);
        }

        addFallingTimeRamp (frameTimes, anchorStart, groupEnd, moved, std::max (groupEnd - anchorStart, 1));
        if (groupEnd - anchorStart > 1)
            addStepRamp (frameSteps, anchorStart, groupEnd, -samples);
    }

    if (commit)
    {
        takeTimingBefore (*this, record, rangeStart, rangeEnd);
        commitTimingRecord (*this, record, rangeEnd);
    }

    liveEditStart = rangeStart;
    liveEditEnd = rangeEnd;
    return record;
}

//==============================================================================
void NoteModel::applyTimingDrag (const std::set<int>& selection, int index, bool noNoteOnLeft, std::int32_t leftFrame,
                                 float shift, bool commit, int placementId)
{
    if (! noNoteOnLeft && ! isRealNote (*this, index))
        return;

    restoreWorkingTiming (*this);
    shift = finiteOrZero (shift);

    const auto frameCount = getTimingFrameCount (*this);
    const auto samples = shiftToSamples (shift, sampleRate);

    std::set<int> below, above;
    collectRuns (*this, selection, index, below, above);

    if (noNoteOnLeft)
    {
        // The frames from v to e spread over a span shift seconds shorter; every later frame
        // falls by the shift, which the clip's time offset gains back.
        const auto first = clampFrame (smallestStart (*this, above, leftFrame), frameCount);
        const auto end = std::max (first, clampFrame (largestEnd (*this, above, leftFrame), frameCount));
        const auto span = std::max (1, end - first);

        timeOffset = committedTimeOffset + shift;
        addTimeRamp (frameTimes, first, end, -shift / static_cast<float> (span));
        addStepRamp (frameSteps, first, end, -samples);
        for (auto j = end; j < frameCount; ++j)
            frameTimes[static_cast<size_t> (j)] -= shift;

        if (! commit)
        {
            liveEditStart = first;
            liveEditEnd = end;
            return;
        }

        auto record = beginTimingRecord (*this, shift, -1, first, frameCount, end);
        commitTimingRecord (*this, record, frameCount);
        recordStep (*this, std::move (record), placementId);
        return;
    }

    // The boundary at the end of note index moves by the shift while v and D keep their
    // times: the left side stretches and the right side compresses by the same amount.
    const auto& note = notes[static_cast<size_t> (index)];
    const auto first = std::min (clampFrame (note.start, frameCount), clampFrame (smallestStart (*this, below, note.start), frameCount));
    auto boundary = std::max (first, clampFrame (note.end, frameCount));
    auto end = std::max (boundary, clampFrame (largestEnd (*this, above, note.end), frameCount));

    // A run that stops one frame short of the clip's end takes the last frame along.
    if (end + 1 == frameCount)
        end = frameCount;
    if (boundary + 1 == frameCount)
        boundary = frameCount;

    const auto leftCount = std::max (1, boundary - first);
    const auto rightCount = std::max (1, end - boundary);

    addTimeRamp (frameTimes, first, boundary, shift / static_cast<float> (leftCount));
    addStepRamp (frameSteps, first, boundary, samples);
    addFallingTimeRamp (frameTimes, boundary, end, shift, rightCount);
    if (end - boundary > 1)
        addStepRamp (frameSteps, boundary, end, -samples);

    if (! commit)
    {
        liveEditStart = first;
        liveEditEnd = end;
        return;
    }

    auto record = beginTimingRecord (*this, shift, index, first, end, -1);
    commitTimingRecord (*this, record, end);
    recordStep (*this, std::move (record), placementId);
}

//==============================================================================
void NoteModel::makeTimingChangeEdit (const std::set<int>& selection, int index, bool noNoteOnLeft, std::int32_t leftFrame,
                                      float shift, bool commit, int placementId)
{
    if (! noNoteOnLeft && ! isRealNote (*this, index))
        return;

    restoreWorkingTiming (*this);
    shift = finiteOrZero (shift);

    const auto frameCount = getTimingFrameCount (*this);

    std::set<int> below, above;
    collectRuns (*this, selection, index, below, above);

    std::int32_t first = 0;
    std::int32_t boundary = 0;
    if (noNoteOnLeft)
    {
        boundary = clampFrame (leftFrame, frameCount);
        first = std::min (boundary, clampFrame (smallestStart (*this, below, leftFrame), frameCount));
    }
    else
    {
        const auto& note = notes[static_cast<size_t> (index)];
        boundary = clampFrame (note.end, frameCount);
        first = std::min (boundary, clampFrame (smallestStart (*this, below, note.start), frameCount));
    }

    const auto span = std::max (1, boundary - first);
    const auto samples = shiftToSamples (shift, sampleRate);

    // Stretch the run up to the boundary, then move everything after it: the frames when a
    // note is on the left, the whole clip through its time offset when none is.
    addTimeRamp (frameTimes, first, boundary, shift / static_cast<float> (span));
    addStepRamp (frameSteps, first, boundary, samples);

    if (noNoteOnLeft)
        timeOffset = committedTimeOffset + shift;
    else
        for (auto j = boundary; j < frameCount; ++j)
            frameTimes[static_cast<size_t> (j)] += shift;

    if (! commit)
    {
        liveEditStart = noNoteOnLeft ? -1 : first;
        liveEditEnd = noNoteOnLeft ? -1 : frameCount;
        return;
    }

    auto record = beginTimingRecord (*this, shift, noNoteOnLeft ? -1 : index, first, frameCount, noNoteOnLeft ? 0 : boundary);
    commitTimingRecord (*this, record, frameCount);
    recordStep (*this, std::move (record), placementId);
}

} // namespace kaloret
