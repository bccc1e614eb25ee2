/*
 * Checks that undo and redo bring back a clip's timing exactly after auto corrections, local drags
 * and ripple drags. The parameterised test takes a TimingState, runs an edit that previews and
 * then commits, takes a second state, and steps between the two several times. The two tests at
 * the end look at the clip offset on its own and at a stack of different edits. All comparisons of
 * floats are exact, so stored values have to come back; reversing the shift by arithmetic could
 * leave rounding errors.
 */
#include "TimingFixture.h"

#include "model/AutoTimingCorrection.h"

#include <functional>
#include <ostream>
#include <string>

namespace kaloret
{
namespace
{
    constexpr int clipId = 3;
    constexpr int placementId = 0;

    /** A clip of 200 frames with five notes, moved 0.4 s along the time line and shown by one
        placement. */
    struct TimingUndoFixture : TimingClips
    {
        // The base class is built before the members, so addTimedClip can already add the clip
        // that the reference is bound to.
        TimingUndoFixture()
            : clip (addTimedClip (clipId, 200, { { 10, 30 }, { 30, 50 }, { 50, 80 }, { 80, 120 }, { 120, 160 } }))
        {
            // Working and committed offset must start out equal, because undo is expected to
            // restore both.
            clip.committedTimeOffset = clip.timeOffset = 0.4f;
            addPlacement (placementId, clipId, 0.4, 1.6);
        }

        NoteModel& clip;
    };

    /** Everything a timing edit and its undo touch. */
    struct TimingState
    {
        explicit TimingState (const NoteModel& clip)
            : times (clip.frameTimes), committedTimes (clip.committedFrameTimes),
              steps (clip.frameSteps), committedSteps (clip.committedFrameSteps),
              offset (clip.timeOffset), committedOffset (clip.committedTimeOffset), counts (clip.editCounts)
        {
        }

        bool operator== (const TimingState& other) const
        {
            // Exact comparison of all fields, used to prove that an edit changed something.
            // expectSameTiming compares field by field instead, so a failure names the part that
            // differs.
            return times == other.times && committedTimes == other.committedTimes && steps == other.steps
                && committedSteps == other.committedSteps && offset == other.offset
                && committedOffset == other.committedOffset && counts == other.counts;
        }

        std::vector<float> times, committedTimes;
        std::vector<std::int32_t> steps, committedSteps;
        float offset, committedOffset;
        // Edit counts are part of the state, so an undo that restored the times but left the
        // frames marked as edited would fail.
        std::vector<int> counts;
    };

    void expectSameTiming (const NoteModel& clip, const TimingState& expected)
    {
        const TimingState actual (clip);
        EXPECT_EQ (actual.times, expected.times);
        EXPECT_EQ (actual.committedTimes, expected.committedTimes);
        EXPECT_EQ (actual.steps, expected.steps);
        EXPECT_EQ (actual.committedSteps, expected.committedSteps);
        EXPECT_EQ (actual.offset, expected.offset);
        EXPECT_EQ (actual.committedOffset, expected.committedOffset);
        EXPECT_EQ (actual.counts, expected.counts);
    }

    //==============================================================================
    struct TimingRoundTrip
    {
        // The name becomes part of the test's name, so it must be unique and hold only letters,
        // digits or underscores.
        const char* name;
        // The type expected in the first record of the step.
        std::uint32_t code;
        // Has to leave exactly one undo step, so it may commit only once.
        std::function<void (TimingUndoFixture&)> edit;
    };

    // GoogleTest finds this through the namespace of the type and prints the name in place of the
    // object's raw bytes.
    void PrintTo (const TimingRoundTrip& c, std::ostream* os) { *os << c.name; }

    // Each edit runs a live preview first, as the editor does while dragging.
    const TimingRoundTrip roundTrips[] = {
        { "AutoTimingCorrect", autoTimingCorrect, [] (TimingUndoFixture& f)
          {
              // Two moves on one clip in a single call: notes 0 to 2 later and notes 3 to 4
              // earlier. Together they must form one undo step.
              const std::map<int, std::vector<TimingCorrectionItem>> targets { { clipId, { correctionItem (0, 1, 2, 0.02f), correctionItem (3, 3, 4, -0.015f) } } };
              applyAutoTimingCorrection (f.model, targets, false);
              applyAutoTimingCorrection (f.model, targets, true);
          } },
        { "AutoTimingCorrectWithTheClipStart", autoTimingCorrect, [] (TimingUndoFixture& f)
          {
              // The first move passes mode 1 and the second keeps the default 0, so both modes
              // meet in one step.
              const std::map<int, std::vector<TimingCorrectionItem>> targets { { clipId, { correctionItem (0, 0, 1, -0.1f, 1), correctionItem (2, 3, 4, 0.01f) } } };
              applyAutoTimingCorrection (f.model, targets, false);
              applyAutoTimingCorrection (f.model, targets, true);
          } },
        { "LocalDragAfterANote", timingChange, [] (TimingUndoFixture& f)
          {
              // The preview uses another shift than the commit. If it leaked into the recorded old
              // values, undo would stop at the previewed timing and not at the original.
              f.clip.applyTimingDrag ({ 1, 2 }, 1, false, 0, 0.05f, false, placementId);
              f.clip.applyTimingDrag ({ 1, 2 }, 1, false, 0, -0.0123f, true, placementId);
          } },
        { "LocalDragWithoutALeftNote", timingChange, [] (TimingUndoFixture& f)
          {
              // The commit moves the clip's offset from 0.4 to about 0.4777, so undo has to
              // restore the offset along with the frames.
              f.clip.applyTimingDrag ({ 0 }, 0, true, 4, 0.03f, false, placementId);
              f.clip.applyTimingDrag ({ 0 }, 0, true, 4, 0.0777f, true, placementId);
          } },
        { "RippleDragAfterANote", timingChange, [] (TimingUndoFixture& f)
          {
              // The arguments have the same order as for applyTimingDrag, and the step is recorded
              // under the same timingChange type.
              f.clip.makeTimingChangeEdit ({ 1, 2 }, 2, false, 0, 0.2f, false, placementId);
              f.clip.makeTimingChangeEdit ({ 1, 2 }, 2, false, 0, 0.0333f, true, placementId);
          } },
        { "RippleDragWithoutALeftNote", timingChange, [] (TimingUndoFixture& f)
          {
              f.clip.makeTimingChangeEdit ({ 0 }, 0, true, 10, -0.1f, false, placementId);
              f.clip.makeTimingChangeEdit ({ 0 }, 0, true, 10, -0.25f, true, placementId);
          } },
    };

    // Carries only the parameter. The test body creates its own TimingUndoFixture, which is not a
    // GoogleTest class.
    class TimingUndoRoundTrip : public ::testing::TestWithParam<TimingRoundTrip> {};
} // namespace

//==============================================================================
TEST_P (TimingUndoRoundTrip, UndoAndRedoRestoreTheTimingBitExactly)
{
    TimingUndoFixture f;
    const TimingState before (f.clip);

    GetParam().edit (f);
    // Also proves that the preview recorded nothing. ASSERT is needed, as the next lines index
    // into the step.
    ASSERT_EQ (f.model.undoSteps.size(), 1u);
    ASSERT_FALSE (f.model.undoSteps[0].records.empty());
    EXPECT_EQ (f.model.undoSteps[0].records[0].type, GetParam().code);
    const TimingState after (f.clip);
    // Without this guard an edit that does nothing would pass the whole round trip.
    ASSERT_FALSE (after == before) << "the edit changed nothing";

    // Repeated because a leftover of one undo or redo may show up only when the next one builds on
    // it.
    for (int round = 0; round < 3; ++round)
    {
        SCOPED_TRACE (round);
        // The redo of the previous round may have added entries, and the check below expects those
        // of this undo alone.
        f.document.updatedEngines.clear();

        // A drag's step names its placement, so the view shows the frames without the pitch
        // curve; the auto timing step belongs to no placement and gives no range.
        const bool isDrag = GetParam().code == timingChange;

        const auto undone = f.model.undo (true);
        // currentStep is the index of the last applied step: -1 once the only step is undone, 0
        // after redo.
        EXPECT_EQ (f.model.currentStep, -1);
        expectSameTiming (f.clip, before);
        EXPECT_EQ (undone.showPitch, ! isDrag);
        // A negative start time means that no range is given.
        EXPECT_EQ (undone.startTime >= 0.0f, isDrag);
        // The placement follows the restored timing.
        EXPECT_EQ (f.document.updatedEngines, std::vector<int> { placementId });

        const auto redone = f.model.redo (true);
        EXPECT_EQ (f.model.currentStep, 0);
        expectSameTiming (f.clip, after);
        EXPECT_EQ (redone.showPitch, ! isDrag);
    }
}

INSTANTIATE_TEST_SUITE_P (Timing, TimingUndoRoundTrip, ::testing::ValuesIn (roundTrips),
                          [] (const auto& info) { return std::string (info.param.name); });

//==============================================================================
TEST (TimingUndo, ACommittedDragWithoutALeftNoteComesBackExactlyOnUndo)
{
    TimingUndoFixture f;
    const auto offsetBefore = f.clip.committedTimeOffset;
    const auto timesBefore = f.clip.committedFrameTimes;

    // Adding 0.1234 to 0.4 and taking it off again in single precision need not return the same
    // float, so the old offset must come from the record.
    f.clip.applyTimingDrag ({ 0, 1 }, 0, true, 2, 0.1234f, true, placementId);
    ASSERT_NE (f.clip.committedTimeOffset, offsetBefore);
    ASSERT_NE (f.clip.committedFrameTimes, timesBefore);

    f.model.undo (true);

    EXPECT_EQ (f.clip.committedTimeOffset, offsetBefore);
    EXPECT_EQ (f.clip.timeOffset, offsetBefore);
    EXPECT_EQ (f.clip.committedFrameTimes, timesBefore);
    EXPECT_EQ (f.clip.frameTimes, timesBefore);
}

TEST (TimingUndo, StepsOfSeveralTimingEditsUndoInTurn)
{
    TimingUndoFixture f;
    const TimingState original (f.clip);

    f.clip.applyTimingDrag ({ 1, 2 }, 1, false, 0, 0.02f, true, placementId);
    const TimingState first (f.clip);
    f.clip.makeTimingChangeEdit ({ 3 }, 3, false, 0, -0.04f, true, placementId);
    const TimingState second (f.clip);
    // This correction spans notes 0 to 4 and so overlaps both earlier edits. Each undo must
    // therefore return to the state right before its own step, newest first.
    applyAutoTimingCorrection (f.model, { { clipId, { correctionItem (0, 1, 4, 0.01f, 1) } } }, true);
    ASSERT_EQ (f.model.undoSteps.size(), 3u);

    f.model.undo (false);
    expectSameTiming (f.clip, second);
    f.model.undo (false);
    expectSameTiming (f.clip, first);
    f.model.undo (true);
    expectSameTiming (f.clip, original);

    // Redo stops at the second edit, so the auto correction remains undone at the end.
    f.model.redo (false);
    expectSameTiming (f.clip, first);
    f.model.redo (false);
    expectSameTiming (f.clip, second);
}

} // namespace kaloret
