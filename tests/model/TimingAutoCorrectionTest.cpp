/*
 * Checks the automatic timing correction, which moves an anchor note within a group of notes and
 * lets the shift fade out towards the group's end. Each test copies the timing first, runs
 * makeAutoTimingCorrectEdit as a preview or a commit, and compares frame times in seconds and
 * frame steps in samples at 44100 Hz. Previews change the working arrays and start again from the
 * committed ones, while commits change both and return the old and new values.
 * applyAutoTimingCorrection runs this over several clips and joins the records into one undo step.
 */
#include "TimingFixture.h"

#include "model/AutoTimingCorrection.h"
#include "model/TimingRamp.h"

namespace kaloret
{
namespace
{

struct TimingAutoCorrectionTest : TimingFixture
{
    /** 200 frames; notes [10, 30), [30, 50), [50, 80), [80, 120), [120, 160). */
    NoteModel& addFiveNoteClip (int clipId)
    {
        // The notes touch, so a group has no gaps, and the anchor's start is also the end of the
        // note before it.
        return addTimedClip (clipId, 200, { { 10, 30 }, { 30, 50 }, { 50, 80 }, { 80, 120 }, { 120, 160 } });
    }
};

TEST_F (TimingAutoCorrectionTest, NotesBeforeTheAnchorStretchAndTheRestTapersToTheGroupsEnd)
{
    auto& clip = addFiveNoteClip (0);
    const Timing before (clip);
    const float g = 0.02f; // within every limit; 882 samples

    // The item names the first, anchor and last note of the group, then the shift. Here the group
    // is 10..80 and the anchor starts at 30.
    const auto record = clip.makeAutoTimingCorrectEdit ({}, { correctionItem (0, 1, 2, g) }, false);

    EXPECT_EQ (record.type, static_cast<std::uint32_t> (autoTimingCorrect));
    EXPECT_TRUE (record.valuesBefore.empty());
    EXPECT_TRUE (record.valuesAfter.empty());
    EXPECT_EQ (clip.liveEditStart, 10);
    EXPECT_EQ (clip.liveEditEnd, 80);
    expectCommittedUnchanged (clip, before);

    // The offset grows by a twentieth of g per frame, reaching 0.01 at frame 20 and the full 0.02
    // at the anchor. It then shrinks by a fiftieth per frame, so frame 79 still carries g / 50 and
    // frame 80 none.
    expectRamp (clip.frameTimes, before.times, 10, 30, 0.0f, g / 20.0f);
    expectRamp (clip.frameTimes, before.times, 30, 80, g, -g / 50.0f);
    EXPECT_NEAR (clip.frameTimes[79] - before.times[79], g / 50.0f, 1.0e-6f);

    EXPECT_EQ (sumSteps (clip.frameSteps, 10, 30) - sumSteps (before.steps, 10, 30), 882);
    // The taper takes back the 882 samples the stretch added. Without that, the frames from 80 on
    // could not keep their times.
    EXPECT_EQ (sumSteps (clip.frameSteps, 30, 80) - sumSteps (before.steps, 30, 80), -882);
    for (int j : { 0, 9, 80, 150, 199 })
        EXPECT_EQ (clip.frameTimes[(size_t) j], before.times[(size_t) j]) << j;
}

TEST_F (TimingAutoCorrectionTest, TheStretchRampMultipliesBeforeItDivides)
{
    // 61 samples over the 14 frames before the anchor, a case where k * H / n and
    // k * (H / n) round apart; the taper after the anchor divides first.
    auto& clip = addTimedClip (0, 100, { { 10, 24 }, { 24, 40 } });
    const Timing before (clip);
    const float g = 61.0f / 44100.0f;

    clip.makeAutoTimingCorrectEdit ({}, { correctionItem (0, 1, 1, g) }, true);

    // These are the differences between rounded running totals k x 61 / 14: 4, 9, 13, 17, 22, 26,
    // 31 and so on up to 61. The seventh total is exactly 30.5 and rounds up to 31; no other total
    // lies on a half, so this is where the order of the operations shows.
    const std::vector<std::int32_t> stretch { 4, 5, 4, 4, 5, 4, 5, 4, 4, 5, 4, 4, 5, 4 };
    for (int k = 0; k < 14; ++k)
        EXPECT_EQ (clip.committedFrameSteps[(size_t) (10 + k)] - before.steps[(size_t) (10 + k)], stretch[(size_t) k]) << "frame " << 10 + k;

    const auto taper = spreadSampleShift (-61, 16);
    for (int k = 0; k < 16; ++k)
        EXPECT_EQ (clip.committedFrameSteps[(size_t) (24 + k)] - before.steps[(size_t) (24 + k)], taper[(size_t) k]) << "frame " << 24 + k;
}

TEST_F (TimingAutoCorrectionTest, AnAnchorAtTheGroupsStartStretchesNothingBeforeIt)
{
    auto& clip = addFiveNoteClip (0);
    const Timing before (clip);
    const float g = 0.01f;

    // Note 0 is both first and anchor, which leaves no frames for a stretch. The full shift
    // applies at frame 10 at once and tapers over all 70 frames.
    clip.makeAutoTimingCorrectEdit ({}, { correctionItem (0, 0, 2, g) }, false);

    EXPECT_EQ (clip.frameTimes[10], before.times[10] + g);
    expectRamp (clip.frameTimes, before.times, 10, 80, g, -g / 70.0f);
    EXPECT_NEAR (clip.frameTimes[79] - before.times[79], g / 70.0f, 1.0e-6f);
    EXPECT_EQ (sumSteps (clip.frameSteps, 10, 80) - sumSteps (before.steps, 10, 80), -441);
    EXPECT_EQ (clip.frameTimes[9], before.times[9]);
}

TEST_F (TimingAutoCorrectionTest, ShiftsBeyondTheLimitsAreClampedNotRefused)
{
    auto& clip = addFiveNoteClip (0);
    const Timing before (clip);

    // Right of the boundary 50 frames of 256: at most 224 x 50 samples of compression.
    clip.makeAutoTimingCorrectEdit ({}, { correctionItem (0, 1, 2, 5.0f) }, false);

    // A frame step is 256 samples and may shrink to 32. The 5 s asked for are cut to 224 x 50 =
    // 11200 samples, about 0.254 s, which puts the squeezed frames exactly on that floor.
    EXPECT_EQ (sumSteps (clip.frameSteps, 30, 80) - sumSteps (before.steps, 30, 80), -11200);
    EXPECT_EQ (*std::min_element (clip.frameSteps.begin(), clip.frameSteps.end()), 32);

    // A negative shift squeezes the frames before the anchor instead, so their number sets the
    // limit. The earlier preview plays no part, since a preview starts from the committed timing.
    clip.makeAutoTimingCorrectEdit ({}, { correctionItem (0, 1, 2, -5.0f) }, false);
    EXPECT_EQ (sumSteps (clip.frameSteps, 10, 30) - sumSteps (before.steps, 10, 30), -4480); // 224 x 20
    EXPECT_EQ (*std::min_element (clip.frameSteps.begin(), clip.frameSteps.end()), 32);
}

TEST_F (TimingAutoCorrectionTest, TwoPreviewsInARowShowOnlyTheSecond)
{
    auto& clip = addFiveNoteClip (0);
    clip.committedTimeOffset = clip.timeOffset = 0.3f;
    const Timing before (clip);

    // The last argument of the first item takes the clip's start along, so this preview also
    // changes timeOffset.
    clip.makeAutoTimingCorrectEdit ({}, { correctionItem (0, 0, 1, 0.04f, 1), correctionItem (2, 3, 4, 0.02f) }, false);
    clip.makeAutoTimingCorrectEdit ({}, { correctionItem (2, 3, 4, -0.01f) }, false);

    // A fresh clip that sees only the second preview gives the expected result, and exact equality
    // rules out leftovers of the first.
    TimingClips fresh;
    auto& once = fresh.addTimedClip (0, 200, { { 10, 30 }, { 30, 50 }, { 50, 80 }, { 80, 120 }, { 120, 160 } });
    once.committedTimeOffset = once.timeOffset = 0.3f;
    once.makeAutoTimingCorrectEdit ({}, { correctionItem (2, 3, 4, -0.01f) }, false);

    EXPECT_EQ (clip.frameTimes, once.frameTimes);
    EXPECT_EQ (clip.frameSteps, once.frameSteps);
    EXPECT_EQ (clip.timeOffset, 0.3f); // the first preview's clip move is gone too
    EXPECT_EQ (clip.liveEditStart, 50);
    EXPECT_EQ (clip.liveEditEnd, 160);
    expectCommittedUnchanged (clip, before);
}

TEST_F (TimingAutoCorrectionTest, TakingTheClipStartAlongNeverMovesItBeforeTimeZero)
{
    auto& clip = addFiveNoteClip (1);
    clip.committedTimeOffset = clip.timeOffset = 0.05f;
    const Timing before (clip);

    // Only 0.05 s of the 0.2 s are left before time zero, so the shift is cut to -0.05 s.
    const auto record = clip.makeAutoTimingCorrectEdit ({}, { correctionItem (0, 0, 1, -0.2f, 1) }, true);

    EXPECT_EQ (clip.committedTimeOffset, 0.0f);
    expectWorkingEqualsCommitted (clip);
    // Every frame keeps its place on the time line except the group, which moves by the
    // shift that was left (0.05 s) and tapers back.
    EXPECT_EQ (clip.committedFrameTimes[0], before.committedTimes[0] + 0.05f);
    EXPECT_EQ (clip.committedFrameTimes[150], before.committedTimes[150] + 0.05f);
    // At the group's start the two moves cancel out: +0.05 for the clip's start and -0.05 for the
    // shift.
    EXPECT_NEAR (clip.committedFrameTimes[10] - before.committedTimes[10], 0.0f, 1.0e-6f);
    // The group starts early and ends in place, so it gains 0.05 x 44100 = 2205 samples.
    EXPECT_EQ (sumSteps (clip.committedFrameSteps, 10, 50) - sumSteps (before.committedSteps, 10, 50), 2205);

    // The record covers the whole clip.
    EXPECT_EQ (record.type, static_cast<std::uint32_t> (autoTimingCorrect));
    EXPECT_EQ (record.clipId, 1);
    EXPECT_EQ (record.startFrame, 0);
    // The aux values hold the clip's time offset, which undo needs in addition to the frames
    // because this edit moves it.
    EXPECT_EQ (record.auxBefore, 0.05f);
    EXPECT_EQ (record.auxAfter, 0.0f);
    expectRecordedTiming (record, before, clip, 0, 200);
    EXPECT_EQ (clip.liveEditStart, 0);
    EXPECT_EQ (clip.liveEditEnd, 200);

    // A clip already at time 0 cannot move earlier at all.
    const Timing atZero (clip);
    clip.makeAutoTimingCorrectEdit ({}, { correctionItem (0, 0, 1, -0.2f, 1) }, false);
    EXPECT_EQ (clip.frameTimes, atZero.committedTimes);
    EXPECT_EQ (clip.timeOffset, 0.0f);
}

TEST_F (TimingAutoCorrectionTest, ACommitRecordsTheRangeOfTheItemsWithTheirValuesBeforeAndAfter)
{
    auto& clip = addFiveNoteClip (0);
    clip.committedTimeOffset = clip.timeOffset = 0.7f;
    const Timing before (clip);

    // The first item covers 30..50 and the second 50..120, so a single record spans 30..120.
    // Neither takes the clip's start along, which leaves the offset at 0.7.
    const auto record = clip.makeAutoTimingCorrectEdit ({}, { correctionItem (1, 1, 1, 0.01f), correctionItem (2, 3, 3, -0.01f) }, true);

    expectWorkingEqualsCommitted (clip);
    EXPECT_EQ (record.startFrame, 30);
    EXPECT_EQ (record.auxBefore, 0.7f);
    EXPECT_EQ (record.auxAfter, 0.7f);
    expectRecordedTiming (record, before, clip, 30, 120);
    EXPECT_NE (record.valuesBefore, record.valuesAfter);
    EXPECT_EQ (clip.liveEditStart, 30);
    EXPECT_EQ (clip.liveEditEnd, 120);
}

TEST_F (TimingAutoCorrectionTest, TheCommandRecordsEveryClipInOneStepInClipIdOrder)
{
    // The clips are added in descending order so that the ascending order of the records can't
    // come from the order of adding. The first reference is still used after the second add, so
    // the clips must keep their addresses.
    auto& four = addFiveNoteClip (4);
    auto& two = addFiveNoteClip (2);
    const Timing fourBefore (four);
    const Timing twoBefore (two);

    const std::map<int, std::vector<TimingCorrectionItem>> targets {
        { 4, { correctionItem (0, 1, 2, 0.02f) } },
        { 2, { correctionItem (2, 3, 4, -0.01f) } },
        { 9, { correctionItem (0, 1, 2, 0.02f) } }, // no such clip
    };

    applyAutoTimingCorrection (model, targets, false);
    EXPECT_TRUE (model.undoSteps.empty());
    EXPECT_NE (four.frameTimes, fourBefore.times);
    EXPECT_NE (two.frameTimes, twoBefore.times);
    expectCommittedUnchanged (four, fourBefore);
    expectCommittedUnchanged (two, twoBefore);

    // The commit follows a preview of the same targets and must not apply the shifts twice.
    applyAutoTimingCorrection (model, targets, true);
    ASSERT_EQ (model.undoSteps.size(), 1u);
    EXPECT_EQ (model.undoSteps[0].placementId, -1);
    ASSERT_EQ (model.undoSteps[0].records.size(), 2u);
    EXPECT_EQ (model.undoSteps[0].records[0].clipId, 2);
    EXPECT_EQ (model.undoSteps[0].records[1].clipId, 4);
    for (const auto& record : model.undoSteps[0].records)
        EXPECT_EQ (record.type, static_cast<std::uint32_t> (autoTimingCorrect));
    expectWorkingEqualsCommitted (four);
    expectWorkingEqualsCommitted (two);
    EXPECT_EQ (model.getUndoActionName (static_cast<int> (model.undoSteps[0].records[0].type), false), "Auto Timing Correct");

    // Nothing to correct records nothing.
    applyAutoTimingCorrection (model, {}, true);
    EXPECT_EQ (model.undoSteps.size(), 1u);
}

TEST_F (TimingAutoCorrectionTest, ItemsNamingNotesThatAreNotThereAreSkipped)
{
    auto& clip = addFiveNoteClip (0);
    const Timing before (clip);

    // The first item has its anchor before its first note, the second ends at note 9 of a clip
    // whose last is 4, and the third starts at -1.
    auto record = clip.makeAutoTimingCorrectEdit ({}, { correctionItem (3, 2, 4, 0.01f), correctionItem (4, 4, 9, 0.01f), correctionItem (-1, 0, 1, 0.01f) }, true);
    EXPECT_TRUE (record.isEmpty());
    expectCommittedUnchanged (clip, before);

    // Such a clip adds no record, and a command without records no step.
    applyAutoTimingCorrection (model, { { 0, { correctionItem (3, 2, 4, 0.01f) } } }, true);
    EXPECT_TRUE (model.undoSteps.empty());

    // A shift that is not finite moves nothing.
    record = clip.makeAutoTimingCorrectEdit ({}, { correctionItem (0, 1, 2, std::numeric_limits<float>::quiet_NaN()) }, true);
    EXPECT_EQ (clip.committedFrameTimes, before.committedTimes);
    EXPECT_EQ (clip.committedFrameSteps, before.committedSteps);
}

} // namespace
} // namespace kaloret
