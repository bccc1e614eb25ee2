#include "TimingFixture.h"

namespace kaloret
{
namespace
{

struct TimingLimitsTest : TimingFixture
{
};

TEST_F (TimingLimitsTest, HundredFramesAtHop256LeaveHalfASecondToShrinkAndMoreToGrow)
{
    // Note 0 is not selected, so its span ends at its own end and no span lies to the right.
    auto& clip = addTimedClip (0, 300, { { 50, 150 }, { 150, 250 } });

    const auto limits = clip.getTimingLimits ({}, 0, false, 0, true);

    EXPECT_FLOAT_EQ (limits.leftShrink, 224.0f * 100.0f / 44100.0f);
    EXPECT_NEAR (limits.leftShrink, 0.508f, 0.0005f);
    EXPECT_FLOAT_EQ (limits.leftGrow, 768.0f * 100.0f / 44100.0f);
    EXPECT_NEAR (limits.leftGrow, 1.741f, 0.0005f);
    EXPECT_EQ (limits.rightShrink, 0.0f);
    EXPECT_EQ (limits.rightGrow, 0.0f);
}

TEST_F (TimingLimitsTest, TheGrowLimitUsesTheBlockOfTheClipsRate)
{
    struct Case
    {
        double rate;
        int hop;
        float shrink, grow;
    };
    const Case cases[] = {
        { 44100.0, 256, 224.0f * 100.0f / 44100.0f, 768.0f * 100.0f / 44100.0f },
        { 48000.0, 256, 224.0f * 100.0f / 48000.0f, 768.0f * 100.0f / 48000.0f },
        { 88200.0, 512, 480.0f * 100.0f / 88200.0f, 1536.0f * 100.0f / 88200.0f }, // block 2048
        { 96000.0, 512, 480.0f * 100.0f / 96000.0f, 1536.0f * 100.0f / 96000.0f },
    };

    for (const auto& c : cases)
    {
        TimingClips fixture;
        auto& clip = fixture.addTimedClip (0, 300, { { 50, 150 } }, c.rate, c.hop);
        const auto limits = clip.getTimingLimits ({}, 0, false, 0, true);
        EXPECT_FLOAT_EQ (limits.leftShrink, c.shrink) << c.rate;
        EXPECT_FLOAT_EQ (limits.leftGrow, c.grow) << c.rate;
    }
}

TEST_F (TimingLimitsTest, SpansReachOverTheRunsOfSelectedNotesAndJudgeTheirExtremeSteps)
{
    auto& clip = addTimedClip (0, 200, { { 10, 30 }, { 30, 60 }, { 60, 100 }, { 110, 150 } });
    clip.committedFrameSteps[20] = 100; // smallest step left of the boundary
    clip.committedFrameSteps[40] = 1000;
    clip.committedFrameSteps[70] = 40;  // smallest right
    clip.committedFrameSteps[90] = 600; // largest right
    clip.committedFrameSteps[120] = 32; // in note 3, across a gap but still in the run
    clip.committedFrameSteps[5] = 32;   // before the run: not judged

    // Boundary after note 1: the run below is note 0, the run upwards notes 1 to 3.
    const auto limits = clip.getTimingLimits ({ 0, 1, 2, 3 }, 1, false, 0, true);

    EXPECT_FLOAT_EQ (limits.leftShrink, static_cast<float> ((100 - 32) * 50) / 44100.0f);
    EXPECT_FLOAT_EQ (limits.leftGrow, static_cast<float> ((1024 - 1000) * 50) / 44100.0f);
    // Runs follow the note indices, so the run upwards spans [60, 150) across the gap.
    EXPECT_EQ (limits.rightShrink, 0.0f);
    EXPECT_FLOAT_EQ (limits.rightGrow, static_cast<float> ((1024 - 600) * 90) / 44100.0f);
}

TEST_F (TimingLimitsTest, ABoundaryOnTheLastFrameHasNoRightLimit)
{
    auto& clip = addTimedClip (0, 100, { { 10, 50 }, { 50, 99 } });

    const auto limits = clip.getTimingLimits ({ 1 }, 1, false, 0, true);

    EXPECT_EQ (limits.rightShrink, TimingLimits::unbounded);
    EXPECT_EQ (limits.rightGrow, TimingLimits::unbounded);
    EXPECT_EQ (TimingLimits::unbounded, 3.4028235e38f);
    EXPECT_FLOAT_EQ (limits.leftShrink, 224.0f * 49.0f / 44100.0f);
}

TEST_F (TimingLimitsTest, TheWholeClipMayStartNoEarlierThanTimeZero)
{
    auto& clip = addTimedClip (0, 200, { { 10, 30 }, { 30, 60 } });
    clip.committedTimeOffset = 0.25f;

    const auto limits = clip.getTimingLimits ({ 0, 1 }, 0, true, 0, true);

    EXPECT_EQ (limits.leftShrink, 0.25f);
    EXPECT_EQ (limits.leftGrow, TimingLimits::unbounded);
    // The right span runs from the clip's start to the end of the run.
    EXPECT_FLOAT_EQ (limits.rightShrink, 224.0f * 60.0f / 44100.0f);
    EXPECT_FLOAT_EQ (limits.rightGrow, 768.0f * 60.0f / 44100.0f);

    clip.committedTimeOffset = -1.0f; // a clip already before 0 may not move back further
    EXPECT_EQ (clip.getTimingLimits ({ 0, 1 }, 0, true, 0, true).leftShrink, 0.0f);
}

TEST_F (TimingLimitsTest, ReadsTheWorkingOrTheCommittedStepsAndChangesNothing)
{
    auto& clip = addTimedClip (0, 200, { { 50, 150 } });
    clip.frameSteps.assign (200, 512);
    const Timing before (clip);

    EXPECT_FLOAT_EQ (clip.getTimingLimits ({}, 0, false, 0, false).leftGrow, 512.0f * 100.0f / 44100.0f);
    EXPECT_FLOAT_EQ (clip.getTimingLimits ({}, 0, false, 0, true).leftGrow, 768.0f * 100.0f / 44100.0f);

    EXPECT_EQ (clip.frameSteps, before.steps);
    EXPECT_EQ (clip.frameTimes, before.times);
    expectCommittedUnchanged (clip, before);
}

TEST_F (TimingLimitsTest, StepsAlreadyBeyondTheirBoundsBlockRatherThanForceAMove)
{
    auto& clip = addTimedClip (0, 200, { { 50, 150 } });
    clip.committedFrameSteps[60] = 20;   // below 32
    clip.committedFrameSteps[70] = 1500; // above the block

    const auto limits = clip.getTimingLimits ({}, 0, false, 0, true);

    EXPECT_EQ (limits.leftShrink, 0.0f);
    EXPECT_EQ (limits.leftGrow, 0.0f);
}

TEST_F (TimingLimitsTest, NotesThatAreNotThereGiveNoRoom)
{
    auto& clip = addTimedClip (0, 200, { { 50, 150 } });

    for (int index : { -1, 1, 7 })
    {
        const auto limits = clip.getTimingLimits ({ -1, 0, 1 }, index, false, 0, true);
        EXPECT_EQ (limits.leftShrink, 0.0f) << index;
        EXPECT_EQ (limits.leftGrow, 0.0f) << index;
        EXPECT_EQ (limits.rightShrink, 0.0f) << index;
        EXPECT_EQ (limits.rightGrow, 0.0f) << index;
    }

    // -1 in the set (the temporary note) does not stretch the run below note 0.
    const auto limits = clip.getTimingLimits ({ -1, 0 }, 0, false, 0, true);
    EXPECT_FLOAT_EQ (limits.leftShrink, 224.0f * 100.0f / 44100.0f);
}

} // namespace
} // namespace kaloret
