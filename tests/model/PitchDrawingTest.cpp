/*
 * Draws pitch strokes into a small clip and compares the result with a copy taken beforehand. A
 * live stroke changes the working pitch and is taken back by the next call, while a committed one
 * also goes into committedPitch and adds an undo step. The tests follow that split through the
 * curves, the note bounds, the note colours and the recorded step, then through undo and redo. The
 * last test makes the same distinction for resetting note boundaries without a stroke.
 */
#include "NoteValueEditFixture.h"

#include <gtest/gtest.h>

namespace kaloret
{
namespace
{
    constexpr int clipFrames = 240;
    // An arbitrary id passed to drawPitch; the undo step has to carry the same number.
    constexpr int placement = 8;

    /** Four notes of 50 frames from frame 10 on, in a clip of 240 frames. */
    struct DrawingClip
    {
        // The notes touch, so frames 60, 110 and 160 are junctions where a stroke can affect the
        // bounds of two notes at once.
        DrawingClip()
            : clip (addEditableClip (fixture, 6, clipFrames, { { 10, 60 }, { 60, 110 }, { 110, 160 }, { 160, 210 } })),
              before (clip)
        {
        }

        // Declaration order matters here: clip is initialised from fixture, and before is copied
        // from clip, so each must follow the one it needs.
        ModelFixture fixture;
        // A reference, so drawing through it, and undo through the fixture's model, act on the
        // same clip. The member before is a full copy and stays as it was.
        NoteModel& clip;
        NoteModel before;
    };

    /** A stroke of count frames: a ramp from 50 that no curve of the clip comes near. */
    std::vector<float> stroke (int count, float from = 50.0f)
    {
        std::vector<float> values;
        // Equal arguments give bit-identical values, so a test can call stroke again for the
        // expected side instead of keeping the vector.
        for (int k = 0; k < count; ++k)
            values.push_back (from + 0.05f * static_cast<float> (k));
        return values;
    }

    // Copies the half-open range from start to end; both must lie within the curve, as nothing is
    // checked here.
    std::vector<float> framesOf (const std::vector<float>& curve, int start, int end)
    {
        return { curve.begin() + start, curve.begin() + end };
    }
} // namespace

//==============================================================================
TEST (PitchDrawing, AShrinkingLiveStrokeLeavesNoTrace)
{
    DrawingClip c;
    const auto second = stroke (30, 70.0f);

    c.clip.drawPitch (100, stroke (100), false, placement);
    EXPECT_EQ (framesOf (c.clip.pitch, 100, 200), stroke (100));

    // The second stroke covers frames 150 to 179, inside the first one's 100 to 199. The frames on
    // both sides must therefore return to the committed curve, which the three comparisons below
    // check piece by piece.
    c.clip.drawPitch (150, second, false, placement);

    EXPECT_EQ (framesOf (c.clip.pitch, 100, 150), framesOf (c.clip.committedPitch, 100, 150));
    EXPECT_EQ (framesOf (c.clip.pitch, 150, 180), second);
    EXPECT_EQ (framesOf (c.clip.pitch, 180, 200), framesOf (c.clip.committedPitch, 180, 200));
    EXPECT_EQ (c.clip.committedPitch, c.before.committedPitch);
    EXPECT_EQ (c.clip.committedNoteBounds, c.before.committedNoteBounds);
    EXPECT_EQ (c.clip.liveEditStart, 150);
    EXPECT_EQ (c.clip.liveEditEnd, 180);
    EXPECT_EQ (c.clip.drawStart, 150);
    EXPECT_EQ (c.clip.drawEnd, 180);
    // Live strokes stay out of the undo history; a step appears on commit.
    EXPECT_TRUE (c.fixture.model.undoSteps.empty());
}

TEST (PitchDrawing, ACommittedStrokeShorterThanTheLiveOneLeavesNoTrace)
{
    DrawingClip c;
    const auto last = stroke (30, 70.0f);

    c.clip.drawPitch (100, stroke (100), false, placement);
    c.clip.drawPitch (150, last, true, placement);

    // After a commit the two curves must agree over the whole clip, so the live remains in frames
    // 100 to 149 and 180 to 199 have to be gone too.
    EXPECT_EQ (c.clip.pitch, c.clip.committedPitch);
    EXPECT_EQ (framesOf (c.clip.committedPitch, 150, 180), last);
    EXPECT_EQ (framesOf (c.clip.committedPitch, 100, 150), framesOf (c.before.committedPitch, 100, 150));
    EXPECT_EQ (framesOf (c.clip.committedPitch, 180, 200), framesOf (c.before.committedPitch, 180, 200));
}

TEST (PitchDrawing, CommitRecordsOneStepThatUndoAndRedoRoundTrip)
{
    DrawingClip c;
    const auto values = stroke (40);

    // This live stroke reaches frame 160 and the committed one stops at 130. The difference shows
    // below in which junctions the step records.
    c.clip.drawPitch (90, stroke (70, 55.0f), false, placement);
    c.clip.drawPitch (90, values, true, placement);
    // A copy by value, kept as the state that redo has to restore.
    const NoteModel drawn = c.clip;

    EXPECT_EQ (framesOf (c.clip.pitch, 90, 130), values);
    EXPECT_EQ (framesOf (c.clip.committedPitch, 90, 130), values);
    EXPECT_EQ (c.clip.noteBounds, c.clip.committedNoteBounds);
    EXPECT_EQ (c.clip.drawStart, 90);
    EXPECT_EQ (c.clip.drawEnd, 130);
    EXPECT_EQ (c.clip.liveEditStart, -1);

    ASSERT_EQ (c.fixture.model.undoSteps.size(), 1u);
    // Both step and record are references into undoSteps, so they are read before undo is called.
    const auto& step = c.fixture.model.undoSteps[0];
    EXPECT_EQ (step.placementId, placement);
    ASSERT_EQ (step.records.size(), 1u);
    const auto& record = step.records[0];
    EXPECT_EQ (record.type, static_cast<std::uint32_t> (pitchDrawing));
    EXPECT_EQ (record.clipId, 6);
    EXPECT_EQ (record.startFrame, 90);
    EXPECT_EQ (record.endFrame, -1);
    EXPECT_FALSE (record.temporary);
    // The old values come from the committed curve, not from the live stroke that lay over these
    // frames just before the commit.
    EXPECT_EQ (record.valuesBefore, framesOf (c.before.committedPitch, 90, 130));
    EXPECT_EQ (record.valuesAfter, values);
    EXPECT_EQ (c.fixture.model.listUndoSteps().at (0).first, "Pitch Drawing");

    // The refresh covered the junction of notes 1 and 2 (frame 110) and, through the earlier
    // live stroke of 70 frames, that of notes 2 and 3 (frame 160).
    ASSERT_EQ (record.intsBefore.size(), 16u);
    ASSERT_EQ (record.intsAfter.size(), 16u);
    // Each junction takes eight ints, four for the earlier note and four for the later one, each
    // four led by the note index. Two junctions make 16, and note 2 appears twice because it is
    // the later note at 110 and the earlier one at 160.
    EXPECT_EQ (record.intsBefore[0], 1);
    EXPECT_EQ (record.intsBefore[4], 2);
    EXPECT_EQ (record.intsBefore[8], 2);
    EXPECT_EQ (record.intsBefore[12], 3);
    EXPECT_NE (record.intsBefore, record.intsAfter);
    // Two calls covered these frames, yet the count is 1: the live stroke is not counted.
    for (int frame = 90; frame < 130; ++frame)
        EXPECT_EQ (c.clip.editCounts[static_cast<size_t> (frame)], 1) << frame;

    c.fixture.model.undo (true);
    {
        SCOPED_TRACE ("undo");
        expectSameClipState (c.clip, c.before);
    }
    EXPECT_EQ (c.clip.editCounts, c.before.editCounts);

    c.fixture.model.redo (true);
    {
        SCOPED_TRACE ("redo");
        expectSameClipState (c.clip, drawn);
    }
    EXPECT_EQ (c.clip.editCounts, drawn.editCounts);
}

TEST (PitchDrawing, NoteColoursAreRefreshedFromTheNotesTheStrokeMeets)
{
    // Colours are at most 1, so 5 marks a note that was not refreshed.
    struct Case
    {
        const char* name;
        int start, count;
        std::vector<bool> refreshed;
    };
    const Case cases[] = {
        { "beforeTheFirstNote", 0, 20, { true, false, false, false } },
        { "insideOneNote", 70, 20, { false, true, false, false } },
        { "acrossTwoNotes", 100, 30, { false, true, true, false } },
        { "pastTheLastNote", 200, 40, { false, false, false, true } },
    };

    for (const auto& c : cases)
    {
        // A fresh clip for each case, so colours refreshed by an earlier stroke cannot pass for
        // this one's.
        DrawingClip d;
        d.clip.pitchColour.assign (clipFrames, 5.0f);
        d.clip.drawPitch (c.start, stroke (c.count), false, placement);

        for (int n = 0; n < 4; ++n)
        {
            const auto& note = d.clip.notes[static_cast<size_t> (n)];
            // The middle frames are 35, 85, 135 and 185. In three of the cases they lie outside
            // the stroke, such as 85 and 135 for frames 100 to 129, so a value of at most 1 there
            // shows that the note is refreshed as a whole.
            const auto colour = d.clip.pitchColour[static_cast<size_t> ((note.start + note.end) / 2)];
            EXPECT_EQ (colour <= 1.0f, c.refreshed[static_cast<size_t> (n)]) << c.name << " note " << n;
        }
    }
}

TEST (PitchDrawing, AnEmptyCommittedStrokeRecordsEmptyValues)
{
    DrawingClip c;
    // A commit without values still adds a step, with the start frame kept and nothing to restore.
    c.clip.drawPitch (120, {}, true, placement);

    ASSERT_EQ (c.fixture.model.undoSteps.size(), 1u);
    const auto& record = c.fixture.model.undoSteps[0].records.at (0);
    EXPECT_EQ (record.type, static_cast<std::uint32_t> (pitchDrawing));
    EXPECT_EQ (record.startFrame, 120);
    EXPECT_TRUE (record.valuesBefore.empty());
    EXPECT_TRUE (record.valuesAfter.empty());
    EXPECT_EQ (c.clip.committedPitch, c.before.committedPitch);
}

TEST (PitchDrawing, FramesOutsideTheClipAreDropped)
{
    DrawingClip c;
    c.clip.drawPitch (-10, stroke (20), true, placement);
    c.clip.drawPitch (clipFrames - 5, stroke (20), true, placement);

    // The first ten values fall before frame 0 and are dropped without shifting the rest: frame 0
    // gets value 10 of the stroke. At the far end the first five of 20 values fit.
    EXPECT_EQ (framesOf (c.clip.committedPitch, 0, 10), framesOf (stroke (20), 10, 20));
    EXPECT_EQ (framesOf (c.clip.committedPitch, clipFrames - 5, clipFrames), stroke (5));
    // The record holds the clipped start, 0 instead of -10, so its values line up with real frames
    // on undo.
    EXPECT_EQ (c.fixture.model.undoSteps.at (0).records.at (0).startFrame, 0);
    EXPECT_EQ (c.fixture.model.undoSteps.at (1).records.at (0).valuesAfter, stroke (5));
}

//==============================================================================
TEST (NoteBoundaryReset, OnlyTheCommittedFormChangesTheCommittedBounds)
{
    // Two identical clips get the same reset, one live and one committed, so their working bounds
    // can be compared directly.
    DrawingClip live, committed;

    // The live form returns empty groups, as there is nothing for an undo record to hold.
    const auto nothing = live.clip.resetNoteBoundaries (100, 120, false, false);
    EXPECT_TRUE (nothing.first.empty());
    EXPECT_TRUE (nothing.second.empty());
    EXPECT_EQ (live.clip.committedNoteBounds, live.before.committedNoteBounds);
    EXPECT_EQ (live.clip.noteFades, live.before.noteFades);

    const auto groups = committed.clip.resetNoteBoundaries (100, 120, false, true);
    EXPECT_EQ (committed.clip.noteBounds, live.clip.noteBounds);
    EXPECT_EQ (committed.clip.committedNoteBounds, committed.clip.noteBounds);

    // One boundary (notes 1 and 2) meets the frames: its group before and after.
    const auto& b1 = committed.before.committedNoteBounds[1];
    const auto& b2 = committed.before.committedNoteBounds[2];
    // A group stores the sides that meet at the junction: the end of the earlier note and the
    // start of the later one. The outer sides are left out because the reset does not change them.
    EXPECT_EQ (groups.first, (std::vector<int> { 1, b1.fadeOutStart, b1.boundsEnd, b1.pitchWindowEnd,
                                                 2, b2.boundsStart, b2.fadeInEnd, b2.pitchWindowStart }));
    const auto& a1 = committed.clip.committedNoteBounds[1];
    const auto& a2 = committed.clip.committedNoteBounds[2];
    EXPECT_EQ (groups.second, (std::vector<int> { 1, a1.fadeOutStart, a1.boundsEnd, a1.pitchWindowEnd,
                                                  2, a2.boundsStart, a2.fadeInEnd, a2.pitchWindowStart }));
    // Fades are derived from the bounds, so a commit has to rebuild them for both notes or they
    // would no longer match.
    EXPECT_EQ (committed.clip.noteFades[1], makeNoteFades (a1));
    EXPECT_EQ (committed.clip.noteFades[2], makeNoteFades (a2));

    // The later note keeps its far end from the committed bounds.
    EXPECT_EQ (a2.boundsEnd, b2.boundsEnd);
    EXPECT_EQ (a2.fadeOutStart, b2.fadeOutStart);
    EXPECT_EQ (committed.clip.committedNoteBounds[0], committed.before.committedNoteBounds[0]);
    EXPECT_EQ (committed.clip.committedNoteBounds[3], committed.before.committedNoteBounds[3]);
}

} // namespace kaloret
