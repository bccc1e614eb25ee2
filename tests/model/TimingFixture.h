#pragma once

#include "RecordingDocumentServices.h"

#include "model/EditModel.h"
#include "model/NoteModel.h"
#include "model/TimingCorrectionItem.h"
#include "model/TimingLimits.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <utility>
#include <vector>

namespace kaloret
{

/** An edit model with clips whose timing is plain: every frame one hop of samples long and
    at hop / rate seconds from the previous one, working and committed alike. */
struct TimingClips : ModelFixture
{
    /** Adds a clip of frameCount frames with the notes given as (start, end) frame pairs. */
    NoteModel& addTimedClip (int clipId, int frameCount, std::vector<std::pair<int, int>> noteRanges,
                             double rate = 44100.0, int hop = 256)
    {
        auto& clip = addClip (clipId, frameCount);
        clip.sampleRate = rate;
        clip.isHighRate = rate > 60000.0;
        clip.hopSize = hop;
        clip.frameTimes.clear();
        clip.frameSteps.assign (static_cast<size_t> (frameCount), hop);
        for (int j = 0; j < frameCount; ++j)
            clip.frameTimes.push_back (static_cast<float> (j * hop / rate));
        clip.committedFrameTimes = clip.frameTimes;
        clip.committedFrameSteps = clip.frameSteps;

        for (const auto& range : noteRanges)
            clip.notes.push_back ({ range.first, range.second, 60.0f, true, true, 0 });
        return clip;
    }

    /** The frame steps over [from, to) added up. */
    static std::int64_t sumSteps (const std::vector<std::int32_t>& steps, int from, int to)
    {
        return std::accumulate (steps.begin() + from, steps.begin() + to, std::int64_t { 0 });
    }

    /** The timing as it was, for comparisons after an edit. */
    struct Timing
    {
        explicit Timing (const NoteModel& clip)
            : times (clip.frameTimes), committedTimes (clip.committedFrameTimes),
              steps (clip.frameSteps), committedSteps (clip.committedFrameSteps),
              offset (clip.timeOffset), committedOffset (clip.committedTimeOffset)
        {
        }

        std::vector<float> times, committedTimes;
        std::vector<std::int32_t> steps, committedSteps;
        float offset, committedOffset;
    };

    static void expectCommittedUnchanged (const NoteModel& clip, const Timing& before)
    {
        EXPECT_EQ (clip.committedFrameTimes, before.committedTimes);
        EXPECT_EQ (clip.committedFrameSteps, before.committedSteps);
        EXPECT_EQ (clip.committedTimeOffset, before.committedOffset);
    }

    static void expectWorkingEqualsCommitted (const NoteModel& clip)
    {
        EXPECT_EQ (clip.frameTimes, clip.committedFrameTimes);
        EXPECT_EQ (clip.frameSteps, clip.committedFrameSteps);
        EXPECT_EQ (clip.timeOffset, clip.committedTimeOffset);
    }

    /** Frames [from, to) of times lie exactly at those of before plus an offset that starts at
        first and grows by step per frame, summed in single precision as the edits sum it. */
    static void expectRamp (const std::vector<float>& times, const std::vector<float>& before, int from, int to,
                            float first, float step)
    {
        float offset = first;
        for (int j = from; j < to; ++j, offset += step)
            EXPECT_EQ (times[(size_t) j], before[(size_t) j] + offset) << j;
    }

    /** The record's value lists hold the committed timing over [from, to) as it was before
        the edit and as the clip has it now. */
    static void expectRecordedTiming (const EditRecord& record, const Timing& before, const NoteModel& clip, int from, int to)
    {
        const auto slice = [from, to] (const auto& values) { return std::vector (values.begin() + from, values.begin() + to); };
        EXPECT_EQ (record.valuesBefore, slice (before.committedTimes));
        EXPECT_EQ (record.intsBefore, slice (before.committedSteps));
        EXPECT_EQ (record.valuesAfter, slice (clip.committedFrameTimes));
        EXPECT_EQ (record.intsAfter, slice (clip.committedFrameSteps));
    }
};

/** One move of the auto timing correction. */
inline TimingCorrectionItem correctionItem (int first, int anchor, int last, float shift, int mode = 0)
{
    TimingCorrectionItem result;
    result.firstNote = first;
    result.anchorNote = anchor;
    result.lastNote = last;
    result.mode = mode;
    result.shift = shift;
    return result;
}

/** The base of the timing tests. */
struct TimingFixture : ::testing::Test, TimingClips
{
};

} // namespace kaloret
