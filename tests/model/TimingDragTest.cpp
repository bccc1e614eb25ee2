/*
 * Checks how applyTimingDrag retimes a clip's frames when the boundary before or after a note is
 * dragged. The tests build clips of evenly spaced frames, keep a Timing copy, drag, and compare
 * frame times, sample steps and time offset with the copy. A live call changes just the working
 * timing, computed from the committed one; a commit makes both equal and adds an undo step. The
 * arguments are the selected notes, the dragged note, whether a note is missing on the left, the
 * left frame, the shift in seconds, the commit flag and the placement id.
 */
#include "TimingFixture.h"

namespace kaloret
{
namespace
{

// GoogleTest makes a new object for each test, so model starts without undo steps and lastRecord
// sees the test's own edit.
struct TimingDragTest : TimingFixture
{
    /** The only record of the last undo step. */
    const EditRecord& lastRecord() const
    {
        // EXPECT rather than ASSERT, as the fatal macros need a void function. The returned
        // reference points into model.undoSteps, so read it before making another edit.
        EXPECT_FALSE (model.undoSteps.empty());
        EXPECT_EQ (model.undoSteps.back().records.size(), 1u);
        return model.undoSteps.back().records.front();
    }
};

//==============================================================================
TEST_F (TimingDragTest, AShiftOfZeroChangesNothingButACommitStillRecordsAStep)
{
    for (bool noNoteOnLeft : { false, true })
    {
        // A new model per pass, since the step of the previous pass would break the check for a
        // single undo step.
        TimingClips clips;
        auto& clip = clips.addTimedClip (3, 100, { { 10, 30 }, { 30, 50 } });
        clip.committedTimeOffset = clip.timeOffset = 0.5f;
        const Timing before (clip);

        clip.applyTimingDrag ({ 0, 1 }, 0, noNoteOnLeft, 0, 0.0f, false, 7);
        EXPECT_EQ (clip.frameTimes, before.times);
        EXPECT_EQ (clip.frameSteps, before.steps);
        EXPECT_TRUE (clips.model.undoSteps.empty());

        clip.applyTimingDrag ({ 0, 1 }, 0, noNoteOnLeft, 0, 0.0f, true, 7);
        expectCommittedUnchanged (clip, before);
        expectWorkingEqualsCommitted (clip);

        ASSERT_EQ (clips.model.undoSteps.size(), 1u);
        EXPECT_EQ (clips.model.undoSteps[0].placementId, 7);
        const auto& record = clips.model.undoSteps[0].records.at (0);
        EXPECT_EQ (record.type, static_cast<std::uint32_t> (timingChange));
        EXPECT_EQ (record.clipId, 3);
        EXPECT_EQ (record.valuesBefore, record.valuesAfter);
        EXPECT_EQ (record.intsBefore, record.intsAfter);
        // The aux values hold the clip's time offset. A drag without a left note adds the shift to
        // it, which is 0 here, so both passes end at 0.5.
        EXPECT_EQ (record.auxBefore, 0.5f);
        EXPECT_EQ (record.auxAfter, 0.5f);
    }
}

TEST_F (TimingDragTest, TheBoundaryAfterANoteMovesWhileTheRunEndsKeepTheirTimes)
{
    // Dragging the end of note 0; the caller adds note 1, left of the next boundary.
    auto& clip = addTimedClip (0, 100, { { 10, 30 }, { 30, 50 }, { 50, 90 } });
    const Timing before (clip);
    const float shift = 0.02f; // 882 samples

    // Each side has 20 frames, so the offset grows by 0.02 / 20 = 0.001 s per frame: frame 10
    // stays, frame 29 moves by 0.019 s and frame 30 by the full 0.02 s. It then falls to 0.001 s
    // at frame 49, and frame 50 stays.
    clip.applyTimingDrag ({ 0, 1 }, 0, false, 0, shift, false, 0);

    EXPECT_EQ (clip.liveEditStart, 10);
    EXPECT_EQ (clip.liveEditEnd, 50);
    expectCommittedUnchanged (clip, before);
    EXPECT_EQ (clip.timeOffset, before.offset);

    // Left side [10, 30): stretched by the shift; right side [30, 50): compressed by it.
    expectRamp (clip.frameTimes, before.times, 10, 30, 0.0f, shift / 20.0f);
    expectRamp (clip.frameTimes, before.times, 30, 50, shift, -shift / 20.0f);
    EXPECT_NEAR (clip.frameTimes[30] - before.times[30], shift, 1.0e-6f); // the dragged boundary

    // The steps carry the same change in whole samples, on average 44.1 per frame. The right side
    // loses what the left side gains, so the clip keeps its length.
    EXPECT_EQ (sumSteps (clip.frameSteps, 10, 30) - sumSteps (before.steps, 10, 30), 882);
    EXPECT_EQ (sumSteps (clip.frameSteps, 30, 50) - sumSteps (before.steps, 30, 50), -882);
    EXPECT_EQ (sumSteps (clip.frameSteps, 0, 100), sumSteps (before.steps, 0, 100));

    // Outside the runs nothing moves.
    for (int j : { 0, 9, 50, 70, 99 })
    {
        EXPECT_EQ (clip.frameTimes[(size_t) j], before.times[(size_t) j]) << j;
        EXPECT_EQ (clip.frameSteps[(size_t) j], before.steps[(size_t) j]) << j;
    }
}

TEST_F (TimingDragTest, TheCommittedDragRecordsTheFramesOfBothRuns)
{
    auto& clip = addTimedClip (2, 100, { { 10, 30 }, { 30, 50 }, { 50, 90 } });
    clip.committedTimeOffset = clip.timeOffset = 0.125f;
    const Timing before (clip);

    // Note 0 selected too: the run below note 1 reaches back to note 0's start.
    clip.applyTimingDrag ({ 0, 1, 2 }, 1, false, 0, -0.01f, true, 4);

    expectWorkingEqualsCommitted (clip);
    const auto& record = lastRecord();
    EXPECT_EQ (model.undoSteps.back().placementId, 4);
    EXPECT_EQ (record.type, static_cast<std::uint32_t> (timingChange));
    EXPECT_EQ (record.clipId, 2);
    EXPECT_EQ (record.value, -0.01f);
    EXPECT_EQ (record.index, 1);
    EXPECT_EQ (record.startFrame, 10);
    // A drag after a note leaves endFrame at -1; the value lists still cover the 80 frames from 10
    // to 89.
    EXPECT_EQ (record.endFrame, -1);
    EXPECT_EQ (record.auxBefore, 0.125f);
    EXPECT_EQ (record.auxAfter, 0.125f);
    expectRecordedTiming (record, before, clip, 10, 90);
    // -0.01 s is -441 samples: the 40 frames below the boundary give them up and the 40 above it
    // gain them.
    EXPECT_EQ (sumSteps (clip.committedFrameSteps, 10, 50) - sumSteps (before.committedSteps, 10, 50), -441);
    EXPECT_EQ (sumSteps (clip.committedFrameSteps, 50, 90) - sumSteps (before.committedSteps, 50, 90), 441);

    // The edited frames are counted once.
    EXPECT_EQ (clip.editCounts[9], 0);
    EXPECT_EQ (clip.editCounts[10], 1);
    EXPECT_EQ (clip.editCounts[89], 1);
    EXPECT_EQ (clip.editCounts[90], 0);
}

TEST_F (TimingDragTest, ARunReachingThePenultimateFrameExtendsToTheLastFrame)
{
    auto& clip = addTimedClip (0, 100, { { 10, 30 }, { 30, 99 } });
    const Timing before (clip);

    // 0.035 * 44100 = 1543.5 samples, rounded away from zero to 1544. The right run has 70 frames
    // once widened to 100, so frame 99 still moves by 0.035 / 70 = 0.0005 s.
    clip.applyTimingDrag ({ 0, 1 }, 0, false, 0, 0.035f, false, 0);

    EXPECT_EQ (clip.liveEditEnd, 100);
    EXPECT_NE (clip.frameTimes[99], before.times[99]);
    EXPECT_EQ (sumSteps (clip.frameSteps, 30, 100) - sumSteps (before.steps, 30, 100), -1544); // 0.035 s
    EXPECT_EQ (sumSteps (clip.frameSteps, 0, 100), sumSteps (before.steps, 0, 100));

    // The same run one frame shorter leaves the last frames alone.
    TimingClips shorter;
    auto& other = shorter.addTimedClip (0, 100, { { 10, 30 }, { 30, 98 } });
    other.applyTimingDrag ({ 0, 1 }, 0, false, 0, 0.035f, false, 0);
    EXPECT_EQ (other.liveEditEnd, 98);
    // The copy in before comes from the first clip, but both clips were built with the same frame
    // times, so it serves here too.
    EXPECT_EQ (other.frameTimes[98], before.times[98]);
    EXPECT_EQ (other.frameTimes[99], before.times[99]);
}

TEST_F (TimingDragTest, OneFrameRightOfTheBoundaryMovesInTimeButKeepsItsStep)
{
    auto& clip = addTimedClip (0, 100, { { 10, 30 }, { 30, 31 }, { 40, 60 } });
    const Timing before (clip);

    clip.applyTimingDrag ({ 0, 1 }, 0, false, 0, 0.01f, false, 0);

    EXPECT_EQ (clip.frameTimes[30], before.times[30] + 0.01f);
    // The right run is frame 30 alone, as note 2 is not selected. Its time takes the whole shift,
    // while its step stays at 256.
    EXPECT_EQ (clip.frameSteps[30], before.steps[30]);
    EXPECT_EQ (sumSteps (clip.frameSteps, 10, 30) - sumSteps (before.steps, 10, 30), 441);
}

TEST_F (TimingDragTest, ABoundaryWithoutANoteOnItsLeftMovesTheClipAndSpreadsTheRunOverLess)
{
    auto& clip = addTimedClip (0, 100, { { 20, 40 }, { 40, 60 } });
    clip.committedTimeOffset = clip.timeOffset = 1.0f;
    const Timing before (clip);
    const float shift = 0.1f; // 4410 samples

    // Boundary before note 0, shown from frame 5: the run [5, 40) loses the shift.
    clip.applyTimingDrag ({ 0 }, 0, true, 5, shift, false, 0);

    // The run starts at the left frame, ahead of note 0 at 20, and ends with note 0 because note 1
    // is not selected.
    EXPECT_EQ (clip.liveEditStart, 5);
    EXPECT_EQ (clip.liveEditEnd, 40);
    EXPECT_EQ (clip.timeOffset, 1.0f + shift);
    expectCommittedUnchanged (clip, before);

    // 35 frames give up 4410 samples, 126 each on average, so a step of 256 shrinks to about 130.
    expectRamp (clip.frameTimes, before.times, 5, 40, 0.0f, -shift / 35.0f);
    // These times drop by the shift while the clip's offset rises by it, so their sum is unchanged
    // and the later notes keep their place on the time line.
    for (int j = 40; j < 100; ++j)
        EXPECT_EQ (clip.frameTimes[(size_t) j], before.times[(size_t) j] - shift) << j;
    // Frames before the run keep their times within the clip, so they travel with its offset.
    for (int j = 0; j < 5; ++j)
        EXPECT_EQ (clip.frameTimes[(size_t) j], before.times[(size_t) j]) << j;
    EXPECT_EQ (sumSteps (clip.frameSteps, 5, 40) - sumSteps (before.steps, 5, 40), -4410);
    EXPECT_EQ (sumSteps (clip.frameSteps, 40, 100), sumSteps (before.steps, 40, 100));
}

TEST_F (TimingDragTest, ACommittedDragWithoutALeftNoteRecordsFromTheRunToTheLastFrame)
{
    auto& clip = addTimedClip (1, 100, { { 20, 40 }, { 40, 60 } });
    clip.committedTimeOffset = clip.timeOffset = 0.25f;
    const Timing before (clip);

    clip.applyTimingDrag ({ 0 }, 0, true, 30, -0.05f, true, 2);

    expectWorkingEqualsCommitted (clip);
    EXPECT_EQ (clip.committedTimeOffset, 0.25f - 0.05f);
    const auto& record = lastRecord();
    // Note 0 was passed as the dragged note, but a drag without a left note is recorded with index
    // -1.
    EXPECT_EQ (record.index, -1);
    EXPECT_EQ (record.value, -0.05f);
    EXPECT_EQ (record.startFrame, 20); // the run starts before the left frame
    // This is the end of the spread run only. The value lists go on to the last frame, because the
    // frames after the run moved by the shift as well and undo has to bring them back.
    EXPECT_EQ (record.endFrame, 40);
    EXPECT_EQ (record.auxBefore, 0.25f);
    EXPECT_EQ (record.auxAfter, 0.25f - 0.05f);
    expectRecordedTiming (record, before, clip, 20, 100);

    // Only the spread run counts as edited.
    EXPECT_EQ (clip.editCounts[20], 1);
    EXPECT_EQ (clip.editCounts[39], 1);
    EXPECT_EQ (clip.editCounts[40], 0);
}

TEST_F (TimingDragTest, LiveCallsRecomputeFromTheCommittedTimingWithoutAccumulating)
{
    for (bool noNoteOnLeft : { false, true })
    {
        TimingClips once, twice;
        auto& a = once.addTimedClip (0, 100, { { 10, 30 }, { 30, 50 } });
        auto& b = twice.addTimedClip (0, 100, { { 10, 30 }, { 30, 50 } });
        const Timing before (b);

        a.applyTimingDrag ({ 0, 1 }, 0, noNoteOnLeft, 0, 0.03f, false, 0);
        // If live calls added up, b would end at -0.02 + 0.01 + 0.03 = 0.02 s instead of 0.03 s.
        // The comparisons below are exact, so even a rounding trace of the earlier calls would
        // fail.
        b.applyTimingDrag ({ 0, 1 }, 0, noNoteOnLeft, 0, -0.02f, false, 0);
        b.applyTimingDrag ({ 0, 1 }, 0, noNoteOnLeft, 0, 0.01f, false, 0);
        b.applyTimingDrag ({ 0, 1 }, 0, noNoteOnLeft, 0, 0.03f, false, 0);

        EXPECT_EQ (a.frameTimes, b.frameTimes);
        EXPECT_EQ (a.frameSteps, b.frameSteps);
        EXPECT_EQ (a.timeOffset, b.timeOffset);
        expectCommittedUnchanged (b, before);
        EXPECT_TRUE (twice.model.undoSteps.empty());
    }
}

TEST_F (TimingDragTest, TheTemporaryNoteInTheSetEndsTheRunsAtNoteZero)
{
    auto& clip = addTimedClip (0, 100, { { 10, 30 }, { 30, 50 } });

    // The caller inserts -1 when the next boundary has no note on its left.
    clip.applyTimingDrag ({ -1, 0, 1 }, 0, false, 0, 0.01f, false, 0);
    EXPECT_EQ (clip.liveEditStart, 10);
    EXPECT_EQ (clip.liveEditEnd, 50);

    // The live range is replaced, not joined with the one of the call before. Note 1 is no longer
    // selected, so the run now ends at 30.
    clip.applyTimingDrag ({ -1, 0 }, 0, true, 5, 0.01f, false, 0);
    EXPECT_EQ (clip.liveEditStart, 5);
    EXPECT_EQ (clip.liveEditEnd, 30);

    // A note that is not there is not dragged.
    const Timing before (clip);
    // The working times still hold the last preview when before is taken. This call must leave
    // even that alone and record no step, although it asks for a commit.
    clip.applyTimingDrag ({ 5 }, 5, false, 0, 0.01f, true, 0);
    EXPECT_EQ (clip.frameTimes, before.times);
    EXPECT_TRUE (model.undoSteps.empty());
}

} // namespace
} // namespace kaloret
