/*
 * Checks manual timing changes, which stretch a run of selected notes and move the frames after it
 * by the whole shift. makeTimingChangeEdit works live on the working arrays or commits, and a
 * commit also adds an undo step to the model. Each test compares the clip with a copy of its
 * timing, in seconds and in samples at 44100 Hz. When no note lies on the left, the clip's time
 * offset takes the shift as well, and the frames stay as they are if there is nothing to stretch.
 */
#include "TimingFixture.h"

namespace kaloret
{
namespace
{

// TEST_F takes the suite's name from the class, so this empty type gives these tests a name of
// their own.
struct TimingChangeEditTest : TimingFixture
{
};

TEST_F (TimingChangeEditTest, ARippleOfATenthOverTenFramesAddsAHundredthPerFrameAndMovesTheRest)
{
    auto& clip = addTimedClip (5, 100, { { 10, 20 }, { 20, 50 } });
    clip.committedTimeOffset = clip.timeOffset = 0.5f;
    const Timing before (clip);

    // The arguments are the selected notes, the note index the run ends at, whether the left note
    // is missing, the left frame, the shift, the commit flag and the placement for the undo step.
    clip.makeTimingChangeEdit ({ 0 }, 0, false, 0, 0.1f, true, 3);

    expectWorkingEqualsCommitted (clip);
    // The offset is added up frame by frame, not computed as a product, because the exact
    // comparison below depends on the same float rounding.
    float offset = 0.0f;
    for (int j = 10; j < 20; ++j, offset += 0.01f)
    {
        EXPECT_EQ (clip.committedFrameTimes[(size_t) j], before.committedTimes[(size_t) j] + offset) << j;
        // 0.1 s is 4410 samples, or 441 more for each of the ten frames.
        EXPECT_EQ (clip.committedFrameSteps[(size_t) j], 256 + 441) << j;
    }
    EXPECT_NEAR (clip.committedFrameTimes[19] - before.committedTimes[19], 0.09f, 1.0e-6f);
    EXPECT_EQ (sumSteps (clip.committedFrameSteps, 10, 20) - sumSteps (before.committedSteps, 10, 20), 4410);

    for (int j = 20; j < 100; ++j)
    {
        EXPECT_EQ (clip.committedFrameTimes[(size_t) j], before.committedTimes[(size_t) j] + 0.1f) << j;
        EXPECT_EQ (clip.committedFrameSteps[(size_t) j], 256) << j;
    }
    for (int j = 0; j < 10; ++j)
        EXPECT_EQ (clip.committedFrameTimes[(size_t) j], before.committedTimes[(size_t) j]) << j;
    EXPECT_EQ (clip.committedTimeOffset, 0.5f);

    ASSERT_EQ (model.undoSteps.size(), 1u);
    EXPECT_EQ (model.undoSteps[0].placementId, 3);
    ASSERT_EQ (model.undoSteps[0].records.size(), 1u);
    const auto& record = model.undoSteps[0].records[0];
    EXPECT_EQ (record.type, static_cast<std::uint32_t> (timingChange));
    EXPECT_EQ (record.clipId, 5);
    EXPECT_EQ (record.value, 0.1f);
    EXPECT_EQ (record.index, 0);
    EXPECT_EQ (record.startFrame, 10);
    // The end frame marks the end of the stretch, while the recorded values run on to the clip's
    // end at 100, because the later frames move too and undo has to put them back.
    EXPECT_EQ (record.endFrame, 20);
    EXPECT_EQ (record.auxBefore, 0.5f);
    EXPECT_EQ (record.auxAfter, 0.5f);
    expectRecordedTiming (record, before, clip, 10, 100);

    // Only the stretched frames count as edited.
    EXPECT_EQ (clip.editCounts[10], 1);
    EXPECT_EQ (clip.editCounts[19], 1);
    EXPECT_EQ (clip.editCounts[20], 0);
}

TEST_F (TimingChangeEditTest, LiveCallsNeverTouchTheCommittedTiming)
{
    auto& clip = addTimedClip (0, 100, { { 10, 20 }, { 20, 50 } });
    clip.committedTimeOffset = clip.timeOffset = 0.5f;
    const Timing before (clip);

    for (bool noNoteOnLeft : { false, true })
        for (float shift : { 0.1f, -0.03f, 0.07f })
        {
            // Both signs and both left-note cases run in a row without a reset, so a change
            // leaking into the committed arrays would show up on the next check.
            clip.makeTimingChangeEdit ({ 0, 1 }, 1, noNoteOnLeft, 15, shift, false, 0);
            expectCommittedUnchanged (clip, before);
        }

    // The last live call shows its whole shift and nothing of the earlier ones.
    clip.makeTimingChangeEdit ({ 0, 1 }, 1, false, 0, 0.07f, false, 0);
    EXPECT_EQ (clip.liveEditStart, 10);
    EXPECT_EQ (clip.liveEditEnd, 100);
    EXPECT_EQ (clip.timeOffset, 0.5f);
    // 0.07 x 44100 = 3087 samples, spread over both notes. Had the earlier live shifts added up,
    // the sum would differ.
    EXPECT_EQ (sumSteps (clip.frameSteps, 10, 50) - sumSteps (before.steps, 10, 50), 3087);
    EXPECT_EQ (clip.frameTimes[70], before.times[70] + 0.07f);
    EXPECT_TRUE (model.undoSteps.empty());
}

TEST_F (TimingChangeEditTest, WithoutALeftNoteAndNoSelectedNoteBeforeTheLeftFrameOnlyTheOffsetMoves)
{
    auto& clip = addTimedClip (1, 100, { { 10, 20 }, { 20, 50 } });
    clip.committedTimeOffset = clip.timeOffset = 2.0f;
    const Timing before (clip);

    // The selected note starts at frame 10, which is not before the left frame 10, so there is no
    // run to stretch.
    clip.makeTimingChangeEdit ({ 0 }, 0, true, 10, 0.2f, false, 0);
    EXPECT_EQ (clip.timeOffset, 2.2f);
    EXPECT_EQ (clip.frameTimes, before.times);
    EXPECT_EQ (clip.frameSteps, before.steps);
    // -1 at both ends means that no frames were edited live.
    EXPECT_EQ (clip.liveEditStart, -1);
    EXPECT_EQ (clip.liveEditEnd, -1);
    expectCommittedUnchanged (clip, before);

    clip.makeTimingChangeEdit ({ 0 }, 0, true, 10, 0.2f, true, 6);
    EXPECT_EQ (clip.committedTimeOffset, 2.2f);
    EXPECT_EQ (clip.committedFrameTimes, before.committedTimes);
    expectWorkingEqualsCommitted (clip);

    const auto& record = model.undoSteps.at (0).records.at (0);
    // Index -1 and an end frame below the start mark a record without a stretch. It still stores
    // the 90 frames from 10 to the clip's end, and the offset change is in the aux values.
    EXPECT_EQ (record.index, -1);
    EXPECT_EQ (record.startFrame, 10);
    EXPECT_EQ (record.endFrame, 0);
    EXPECT_EQ (record.auxBefore, 2.0f);
    EXPECT_EQ (record.auxAfter, 2.2f);
    EXPECT_EQ (record.valuesBefore.size(), 90u);
    EXPECT_EQ (clip.editCounts, std::vector<int> (100, 0)); // nothing stretched, nothing counted
}

TEST_F (TimingChangeEditTest, TheRunBelowTheIndexStretchesFromItsFirstNote)
{
    auto& clip = addTimedClip (0, 100, { { 5, 10 }, { 12, 20 }, { 20, 30 }, { 30, 40 } });
    const Timing before (clip);

    // Notes 1 and 2 selected: the stretch runs from note 1's start to note 2's end.
    clip.makeTimingChangeEdit ({ 1, 2 }, 2, false, 0, -0.02f, true, 0);

    const auto& record = model.undoSteps.at (0).records.at (0);
    EXPECT_EQ (record.startFrame, 12);
    EXPECT_EQ (record.endFrame, 30);
    EXPECT_EQ (sumSteps (clip.committedFrameSteps, 12, 30) - sumSteps (before.committedSteps, 12, 30), -882);
    // The run's first frame is the fixed end, and the full shift is reached at frame 30, just past
    // the run.
    EXPECT_EQ (clip.committedFrameTimes[12], before.committedTimes[12]);
    EXPECT_EQ (clip.committedFrameTimes[30], before.committedTimes[30] - 0.02f);
    EXPECT_EQ (clip.committedFrameTimes[11], before.committedTimes[11]);

    // Without a left note the run below the index starts before the left frame; -1 ends it at note 0.
    TimingClips other;
    auto& second = other.addTimedClip (0, 100, { { 5, 10 }, { 12, 20 } });
    const Timing secondBefore (second);
    // The run goes down from note 1 to note 0 across the gap at 10..12 and stops at -1. It ends at
    // the left frame 15, inside note 1, so ten frames share the 441 samples.
    second.makeTimingChangeEdit ({ -1, 0, 1 }, 1, true, 15, 0.01f, true, 0);
    const auto& secondRecord = other.model.undoSteps.at (0).records.at (0);
    EXPECT_EQ (secondRecord.startFrame, 5);
    EXPECT_EQ (sumSteps (second.committedFrameSteps, 5, 15) - sumSteps (secondBefore.committedSteps, 5, 15), 441);
    EXPECT_EQ (second.committedTimeOffset, 0.01f);
}

TEST_F (TimingChangeEditTest, AwkwardRunLengthsStillAddTheWholeShiftInSamples)
{
    // Most of these pairs don't divide evenly: 0.0123 s is 542 samples, or about 77.4 per frame
    // over 7 frames. Rounding each frame by itself would lose or add samples, so the sum is
    // checked over the whole clip.
    for (int length : { 3, 7, 13, 29 })
        for (float shift : { 0.0123f, -0.0071f, 0.25f })
        {
            TimingClips clips;
            auto& clip = clips.addTimedClip (0, 200, { { 10, 10 + length }, { 10 + length, 150 } });
            const Timing before (clip);

            clip.makeTimingChangeEdit ({ 0 }, 0, false, 0, shift, true, 0);

            // The shift is widened to double before multiplying, so the expected count is rounded
            // once, from the float's exact value.
            const auto expected = static_cast<std::int64_t> (std::llround (static_cast<double> (shift) * 44100.0));
            EXPECT_EQ (sumSteps (clip.committedFrameSteps, 0, 200) - sumSteps (before.committedSteps, 0, 200), expected)
                << length << " " << shift;
        }
}

} // namespace
} // namespace kaloret
