#include "ResetAndSplitFixture.h"

#include "model/TimingLimits.h"

#include <gtest/gtest.h>

#include <numeric>

namespace kaloret
{
namespace
{
    constexpr int hop = 256;
    constexpr double rate = 44100.0;
    const float frameLength = static_cast<float> (hop / rate);

    /** Where an unedited frame sits with the clip's offset. */
    float uneditedTime (int frame, float offset) { return static_cast<float> (frame) * frameLength - offset; }

    struct StepSpan
    {
        int from, to, step;
    };

    /** Gives the frames of each span the step and moves every later frame by the samples
        gained, as committed timing edits would leave them; the clip offset is set too. */
    void setEditedTiming (NoteModel& clip, const std::vector<StepSpan>& spans, float offset = 0.0f)
    {
        const auto frameCount = clip.getFrameCount();
        clip.frameSteps.assign (static_cast<size_t> (frameCount), hop);
        for (const auto& span : spans)
            for (int j = span.from; j < span.to; ++j)
                clip.frameSteps[static_cast<size_t> (j)] = span.step;

        std::int64_t extra = 0;
        clip.frameTimes.resize (static_cast<size_t> (frameCount));
        for (int j = 0; j < frameCount; ++j)
        {
            clip.frameTimes[static_cast<size_t> (j)] = uneditedTime (j, offset) + static_cast<float> (extra / rate);
            extra += clip.frameSteps[static_cast<size_t> (j)] - hop;
        }

        clip.committedFrameTimes = clip.frameTimes;
        clip.committedFrameSteps = clip.frameSteps;
        clip.timeOffset = clip.committedTimeOffset = offset;
    }

    float outputTime (const NoteModel& clip, int frame)
    {
        return clip.committedFrameTimes[static_cast<size_t> (frame)] + clip.committedTimeOffset;
    }

    std::int64_t sumSteps (const NoteModel& clip, int from, int to)
    {
        return std::accumulate (clip.committedFrameSteps.begin() + from, clip.committedFrameSteps.begin() + to, std::int64_t { 0 });
    }

    void expectUnedited (const NoteModel& clip, int from, int to)
    {
        for (int j = from; j < to; ++j)
        {
            EXPECT_NEAR (clip.committedFrameTimes[static_cast<size_t> (j)], uneditedTime (j, clip.committedTimeOffset), 2.0e-6f) << j;
            EXPECT_EQ (clip.committedFrameSteps[static_cast<size_t> (j)], hop) << j;
        }
    }

    void expectRecordCovers (const EditRecord& record, const NoteModel& before, const NoteModel& after, int from, int to)
    {
        EXPECT_EQ (record.type, resetTimingChanges);
        EXPECT_EQ (record.startFrame, from);
        const auto n = static_cast<size_t> (to - from);
        ASSERT_EQ (record.valuesBefore.size(), n);
        ASSERT_EQ (record.valuesAfter.size(), n);
        ASSERT_EQ (record.intsBefore.size(), n);
        ASSERT_EQ (record.intsAfter.size(), n);
        for (size_t k = 0; k < n; ++k)
        {
            const auto j = static_cast<size_t> (from) + k;
            EXPECT_EQ (record.valuesBefore[k], before.committedFrameTimes[j]) << j;
            EXPECT_EQ (record.intsBefore[k], before.committedFrameSteps[j]) << j;
            EXPECT_EQ (record.valuesAfter[k], after.committedFrameTimes[j]) << j;
            EXPECT_EQ (record.intsAfter[k], after.committedFrameSteps[j]) << j;
        }
        EXPECT_EQ (record.auxBefore, before.committedTimeOffset);
        EXPECT_EQ (record.auxAfter, after.committedTimeOffset);
    }
} // namespace

//==============================================================================
TEST (TimingReset, ANoteDisplacedByAStretchedNeighbourGoesBackAndTheNeighboursTakeUpTheChange)
{
    ModelFixture fixture;
    auto& clip = addSungClip (fixture, 0);
    setEditedTiming (clip, { { 40, 70, 300 } }); // note 1 stretched: every later frame 30 x 44 samples late
    const NoteModel before (clip);

    const auto record = clip.resetTimingOfSelection ({ 2 });

    // Note 2 is back where the analysis put it; note 1 is compressed back and note 3
    // stretched by the same amount, so everything from note 4 on keeps its place.
    expectUnedited (clip, 40, 100);
    for (int j = 100; j < 130; ++j)
        EXPECT_EQ (clip.committedFrameSteps[static_cast<size_t> (j)], 300) << j;
    for (int j = 130; j < 180; ++j)
        EXPECT_NEAR (outputTime (clip, j), outputTime (before, j), 1.0e-6f) << j;
    EXPECT_EQ (sumSteps (clip, 40, 130), sumSteps (before, 40, 130));
    for (int j = 1; j < 180; ++j)
        EXPECT_GT (clip.committedFrameTimes[static_cast<size_t> (j)], clip.committedFrameTimes[static_cast<size_t> (j - 1)]) << j;

    EXPECT_EQ (clip.frameTimes, clip.committedFrameTimes);
    EXPECT_EQ (clip.frameSteps, clip.committedFrameSteps);
    expectRecordCovers (record, before, clip, 40, 130);
}

TEST (TimingReset, TheLeftNeighboursStretchMultipliesBeforeItDivides)
{
    // Frame 10 one step of 61 samples long, so note 1 starts 61 samples late; its reset
    // spreads -61 samples over the 14 frames of note 0, a case where q * D / n and
    // q * (D / n) round apart.
    ModelFixture fixture;
    auto& clip = addSungClip (fixture, 0, { { 10, 24 }, { 24, 60 }, { 60, 100 } }, 120);
    setEditedTiming (clip, { { 10, 11, hop + 61 } });
    const NoteModel before (clip);

    clip.resetTimingOfSelection ({ 1 });

    const std::vector<std::int32_t> stretch { -4, -5, -4, -4, -5, -4, -5, -4, -4, -5, -4, -4, -5, -4 };
    for (int k = 0; k < 14; ++k)
        EXPECT_EQ (clip.committedFrameSteps[(size_t) (10 + k)] - before.committedFrameSteps[(size_t) (10 + k)],
                   stretch[(size_t) k]) << "frame " << 10 + k;
    expectUnedited (clip, 24, 60);
    EXPECT_EQ (sumSteps (clip, 60, 100) - sumSteps (before, 60, 100), 61);
}

TEST (TimingReset, ANeighbourThatCannotAbsorbTheChangeIsResetWithTheRun)
{
    ModelFixture fixture;
    auto& clip = addSungClip (fixture, 0);
    // Note 1 stretched almost to the block, note 2 compressed almost to the smallest step.
    setEditedTiming (clip, { { 40, 70, 1000 }, { 70, 100, 50 } });
    const NoteModel before (clip);

    const auto record = clip.resetTimingOfSelection ({ 3 });

    // Note 2 cannot be compressed by another 0.37 s, so it goes back as well and note 1
    // takes up the change on the left; note 4 is stretched by the 16140 samples that every
    // later frame was late, so the frames after it keep their place.
    expectUnedited (clip, 40, 130);
    for (int j = 130; j < 160; ++j)
        EXPECT_EQ (clip.committedFrameSteps[static_cast<size_t> (j)], 256 + 16140 / 30) << j;
    for (int j = 160; j < 180; ++j)
        EXPECT_NEAR (outputTime (clip, j), outputTime (before, j), 2.0e-6f) << j;
    EXPECT_EQ (record.startFrame, 40);
    EXPECT_EQ (record.valuesBefore.size(), 160u - 40u);
}

TEST (TimingReset, ALaterStartIsTakenUpByThePositiveClipOffsetFirst)
{
    ModelFixture fixture;
    auto& clip = addSungClip (fixture, 0);
    // The lead-in stretched, note 0 compressed close to the smallest step: note 1 starts
    // 960 samples late in a clip placed 0.1 s early.
    setEditedTiming (clip, { { 0, 10, 1000 }, { 10, 40, 40 } }, 0.1f);
    const NoteModel before (clip);

    const auto displacement = 0.1f + before.frameTimes[40] - 40.0f * frameLength;
    const auto reserve = 0.5f * before.getTimingLimits ({ 0, 1 }, 0, false, 0, true).leftShrink;
    ASSERT_GT (displacement, reserve);

    const auto record = clip.resetTimingOfSelection ({ 1 });

    const auto expectedOffset = 0.1f - (displacement - reserve);
    EXPECT_NEAR (clip.committedTimeOffset, expectedOffset, 1.0e-6f);
    EXPECT_EQ (clip.timeOffset, clip.committedTimeOffset);

    // Note 1 sits where the analysis put it on the time line; the frames after the run keep
    // their place.
    expectUnedited (clip, 40, 70);
    EXPECT_NEAR (outputTime (clip, 40), 40.0f * frameLength, 1.0e-6f);
    for (int j = 100; j < 180; ++j)
        EXPECT_NEAR (outputTime (clip, j), outputTime (before, j), 2.0e-6f) << j;

    // What the offset did not take up compressed note 0 a little further.
    EXPECT_LT (sumSteps (clip, 10, 40), sumSteps (before, 10, 40));
    EXPECT_GE (*std::min_element (clip.committedFrameSteps.begin() + 10, clip.committedFrameSteps.begin() + 40), 32);

    EXPECT_EQ (record.auxBefore, 0.1f);
    EXPECT_EQ (record.auxAfter, clip.committedTimeOffset);
    EXPECT_EQ (record.startFrame, 10);
    EXPECT_EQ (record.valuesAfter.size(), 170u); // to the end: the offset moved every frame
}

TEST (TimingReset, TheLastNoteTakesTheLastFrameAlong)
{
    ModelFixture fixture;
    auto& clip = addSungClip (fixture, 0, { { 10, 40 }, { 40, 70 }, { 70, 100 }, { 100, 130 }, { 130, 178 } });
    setEditedTiming (clip, { { 100, 130, 300 }, { 178, 180, 400 } });
    const NoteModel before (clip);

    const auto record = clip.resetTimingOfSelection ({ 4 });

    expectUnedited (clip, 100, 180);
    EXPECT_EQ (record.startFrame, 100);
    EXPECT_EQ (record.valuesAfter.size(), 80u);
}

TEST (TimingReset, WithoutDisplacementTheRunIsStillRestored)
{
    ModelFixture fixture;
    auto& clip = addSungClip (fixture, 0);
    // Inside note 2 the first half is stretched as much as the second is compressed.
    setEditedTiming (clip, { { 70, 85, 300 }, { 85, 100, 212 } });
    const NoteModel before (clip);

    const auto record = clip.resetTimingOfSelection ({ 2 });

    expectUnedited (clip, 70, 100);
    for (int j = 0; j < 180; ++j)
        if (j < 70 || j >= 100)
        {
            EXPECT_EQ (clip.committedFrameTimes[static_cast<size_t> (j)], before.committedFrameTimes[static_cast<size_t> (j)]) << j;
            EXPECT_EQ (clip.committedFrameSteps[static_cast<size_t> (j)], before.committedFrameSteps[static_cast<size_t> (j)]) << j;
        }

    // The record reaches over both neighbours.
    expectRecordCovers (record, before, clip, 40, 130);
}

TEST (TimingReset, RunsOfTheSelectionAreResetInTurnAndNothingSelectedChangesNothing)
{
    ModelFixture fixture;
    auto& clip = addSungClip (fixture, 0);
    setEditedTiming (clip, { { 10, 40, 280 }, { 70, 100, 230 }, { 130, 160, 270 } });
    const NoteModel before (clip);

    const auto none = clip.resetTimingOfSelection ({ -1, 9 });
    EXPECT_EQ (none.startFrame, 180);
    EXPECT_TRUE (none.valuesBefore.empty() && none.intsAfter.empty());
    EXPECT_EQ (clip.committedFrameTimes, before.committedFrameTimes);

    clip.resetTimingOfSelection ({ 0, 1, 3, 4 });

    // Both runs are unedited, the run at the end up to the frame after the last note; note 2
    // between them takes up both changes.
    expectUnedited (clip, 0, 40 + 30);
    expectUnedited (clip, 100, 161);
    // Note 2 gains the 720 samples by which note 0 was late and the 60 by which note 3 was early.
    EXPECT_EQ (sumSteps (clip, 70, 100), sumSteps (before, 70, 100) + 720 + 60);
}

} // namespace kaloret
