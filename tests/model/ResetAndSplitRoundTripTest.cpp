/*
 * Runs each structural and reset command of the edit model on two heavily edited clips and checks
 * that undo and redo restore notes, bounds, curves and counters. EditedClips builds the starting
 * state, the commands table supplies the edits, and both parameterised tests run once per row. One
 * test alternates redo and undo to look for drift, the other compares the undone state with a copy
 * made before the command. A separate test covers a boundary shared by two reset notes.
 */
#include "ResetAndSplitFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace kaloret
{
namespace
{
    // The clip ids differ from the placement ids 0 and 1 used below, so mixing up the two kinds of
    // id does not go unnoticed.
    constexpr int firstClip = 2;
    constexpr int secondClip = 7;
    // Has to match the default length of addSungClip, since the loops below index that clip's
    // curves up to this count.
    constexpr int frameCount = 180;

    /** Two clips of sung notes that were edited every way a reset takes back: pitch moved,
        amplitude lowered, formants shifted, note 1 stretched, with edit counters set; each
        shown by a placement. */
    struct EditedClips
    {
        EditedClips()
        {
            for (const auto id : { firstClip, secondClip })
            {
                auto& clip = addSungClip (fixture, id);

                // Covers notes 1 and 2 whole, the last ten frames of note 0 and the first twenty
                // of note 3, so the edit also begins and ends inside a note.
                for (int j = 30; j < 120; ++j)
                {
                    const auto k = static_cast<size_t> (j);
                    clip.pitch[k] += 1.5f;
                    clip.amplitude[k] *= 0.7f;
                    clip.formantShift[k] = 2.0f;
                }
                // The committed copies follow the working curves, so the clip looks as if the
                // edits were finished and none is still under way.
                clip.committedPitch = clip.pitch;
                clip.committedAmplitude = clip.amplitude;
                clip.committedFormantShift = clip.formantShift;
                // These derive amplitude data, note pitches and colours from the curves, so they
                // must come after the changes above.
                clip.updateAmplitudeCurve (0, frameCount);
                clip.updateNotePitches (0, frameCount);
                clip.updateNoteDeviation (-1, -1);

                // Note 1 stretched: every later frame 30 x 44 samples late.
                std::int64_t extra = 0;
                for (int j = 0; j < frameCount; ++j)
                {
                    const auto k = static_cast<size_t> (j);
                    clip.frameSteps[k] = j >= 40 && j < 70 ? 300 : 256;
                    // Uses the delay gathered before this frame: frame 40 is still on time, frame
                    // 41 is 44 samples late, at 10540 / 44100 or about 0.239 s, and from frame 70
                    // on the delay is 1320 samples.
                    clip.frameTimes[k] = static_cast<float> (j) * static_cast<float> (256 / 44100.0) + static_cast<float> (extra / 44100.0);
                    extra += clip.frameSteps[k] - 256;
                }
                clip.committedFrameTimes = clip.frameTimes;
                clip.committedFrameSteps = clip.frameSteps;

                // Flat but for one peak inside note 1 and one inside note 3, the notes that the
                // SplitNotes case selects.
                clip.boundaryStrength.assign (frameCount, 0.0f);
                clip.boundaryStrength[55] = 0.7f;
                clip.boundaryStrength[112] = 0.6f;
                clip.boundaryStrengthAlt.assign (frameCount, 0.0f);

                // Not zero, so counters that were cleared rather than restored show up in the
                // comparison.
                clip.editCounts.assign (frameCount, 2);
            }

            // The stretched clip lasts about 1.07 s, so a placement of 1.1 s shows the whole of
            // it.
            fixture.addPlacement (0, firstClip, 0.0, 1.1);
            fixture.addPlacement (1, secondClip, 2.0, 3.1);
        }

        // With at, an unknown id throws instead of adding an empty entry to the model.
        NoteModel& clip (int id) { return *model.noteModels.at (id); }

        ModelFixture fixture;
        // Bound to the fixture above it, so the two must keep this order.
        EditModel& model = fixture.model;
    };

    // Adds the note count, analysed notes and edit counters to the shared clip comparison. As the
    // analysed notes are included, the tests rebuild them after each undo or redo.
    void expectSameState (const NoteModel& actual, const NoteModel& expected)
    {
        expectSameClipState (actual, expected);
        EXPECT_EQ (actual.getNoteCount(), expected.getNoteCount());
        EXPECT_EQ (actual.analysedNotes, expected.analysedNotes);
        EXPECT_EQ (actual.editCounts, expected.editCounts);
    }

    //==============================================================================
    struct CommandCase
    {
        const char* name;
        std::function<void (EditModel&)> run;
    };

    // GoogleTest finds this by argument lookup; otherwise it would print a failing parameter as
    // raw bytes.
    void PrintTo (const CommandCase& c, std::ostream* os) { *os << c.name; }

    // Each row has to leave exactly one undo step, which both tests assert. Selections map a clip
    // id to note indices, and the rows mix single, adjacent and separate notes in one or both
    // clips.
    const CommandCase commands[] = {
        { "ResetPitchOfOneNote", [] (EditModel& m) { m.resetPitchOfSelection ({ { firstClip, { 2 } } }, 0); } },
        { "ResetPitchOfAdjacentNotes", [] (EditModel& m) { m.resetPitchOfSelection ({ { firstClip, { 1, 2, 3 } }, { secondClip, { 0, 1 } } }, 0); } },
        { "ResetAmplitude", [] (EditModel& m) { m.resetAmplitudeOfSelection ({ { firstClip, { 1, 3 } } }, 0); } },
        { "ResetFormants", [] (EditModel& m) { m.resetFormantsOfSelection ({ { firstClip, { 2, 3 } }, { secondClip, { 1 } } }, 0); } },
        { "ResetTiming", [] (EditModel& m) { m.resetTimingOfSelection ({ { firstClip, { 2 } }, { secondClip, { 1, 2 } } }, 0); } },
        { "ResetAllChanges", [] (EditModel& m) { m.resetAllChangesOfSelection ({ { firstClip, { 1, 2 } }, { secondClip, { 3 } } }, 1); } },
        { "SplitNotes", [] (EditModel& m) { m.splitNotesOfSelection ({ { firstClip, { 1, 3 } }, { secondClip, { 1 } } }, 0); } },
        { "SplitTrills", [] (EditModel& m)
          {
              // A step of two semitones inside notes 2 and 3 of the first clip.
              auto& clip = *m.noteModels.at (firstClip);
              for (int j = 0; j < frameCount; ++j)
              {
                  const auto x = static_cast<float> (j);
                  // Two smooth steps that cancel outside: the first rises around frame 85 in note
                  // 2, the second takes it back around frame 115 in note 3. The added pitch is
                  // about 0.28 at frame 82, 1.0 at 85, 1.72 at 88 and almost 2 at 100.
                  clip.committedPitch[static_cast<size_t> (j)] += 2.0f / (1.0f + std::exp (-0.6f * (x - 85.0f)))
                                                                - 2.0f / (1.0f + std::exp (-0.6f * (x - 115.0f)));
              }
              m.splitTrillsOfSelection ({ { firstClip, { 2, 3 } } }, 0);
          } },
        { "MergeNotes", [] (EditModel& m) { m.mergeNotesOfSelection ({ { firstClip, { 1, 4 } }, { secondClip, { 0, 1 } } }, 0); } },
        { "SplitNoteAt", [] (EditModel& m) { m.splitNoteAt (firstClip, 0, 22, 0); } },
        { "MergeNoteWithNext", [] (EditModel& m) { m.mergeNoteWithNext (secondClip, 3, 1); } },
    };

    class StructuralRoundTrip : public ::testing::TestWithParam<CommandCase> {};
} // namespace

//==============================================================================
TEST_P (StructuralRoundTrip, UndoAndRedoBringBackNotesBoundsCurvesAndCounters)
{
    EditedClips clips;
    GetParam().run (clips.model);

    // The trill case changes the committed pitch by hand before its command; take the state
    // before the command from the undo of the step itself.
    ASSERT_EQ (clips.model.undoSteps.size(), 1u);
    // Copied before any rebuild, so the command itself must leave analysed notes equal to those
    // that a rebuild gives after redo.
    const NoteModel firstAfter (clips.clip (firstClip));
    const NoteModel secondAfter (clips.clip (secondClip));

    clips.model.undo (true);
    clips.model.rebuildAllAnalysedNotes();
    const NoteModel firstBefore (clips.clip (firstClip));
    const NoteModel secondBefore (clips.clip (secondClip));

    // Repeated because a step that changed its own record while being applied could pass the first
    // round and fail a later one.
    for (int round = 0; round < 3; ++round)
    {
        SCOPED_TRACE (round);

        clips.model.redo (true);
        clips.model.rebuildAllAnalysedNotes();
        // With a single step in the list, 0 means that it is applied and -1 that nothing is left
        // to undo.
        EXPECT_EQ (clips.model.currentStep, 0);
        expectSameState (clips.clip (firstClip), firstAfter);
        expectSameState (clips.clip (secondClip), secondAfter);

        clips.model.undo (true);
        clips.model.rebuildAllAnalysedNotes();
        EXPECT_EQ (clips.model.currentStep, -1);
        expectSameState (clips.clip (firstClip), firstBefore);
        expectSameState (clips.clip (secondClip), secondBefore);
    }
}

TEST_P (StructuralRoundTrip, UndoGivesBackTheStateBeforeTheCommand)
{
    EditedClips clips;
    // Copies, made before the command runs, because clip returns a reference to the live model.
    const NoteModel firstBefore (clips.clip (firstClip));
    const NoteModel secondBefore (clips.clip (secondClip));

    GetParam().run (clips.model);
    ASSERT_EQ (clips.model.undoSteps.size(), 1u);
    clips.model.undo (true);
    clips.model.rebuildAllAnalysedNotes();

    // The trill case edits the committed pitch by hand first; only the note list is its own.
    if (std::string (GetParam().name) == "SplitTrills")
    {
        // The hand-made pitch step belongs to no undo step and stays after the undo, so comparing
        // the full state would fail on the committed pitch.
        EXPECT_EQ (clips.clip (firstClip).notes, firstBefore.notes);
        EXPECT_EQ (clips.clip (firstClip).noteBounds, firstBefore.noteBounds);
        EXPECT_EQ (clips.clip (firstClip).editCounts, firstBefore.editCounts);
        return;
    }

    expectSameState (clips.clip (firstClip), firstBefore);
    expectSameState (clips.clip (secondClip), secondBefore);
}

// The row name becomes part of the test name, so it must be unique and hold only letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P (Commands, StructuralRoundTrip, ::testing::ValuesIn (commands),
                          [] (const auto& info) { return std::string (info.param.name); });

} // namespace kaloret

namespace kaloret
{

TEST (PitchResetRoundTrip, ABoundaryBetweenTwoSelectedNotesRedoesToItsFinalBounds)
{
    // Note 2's fades cross, so refining boundary 1|2 for note 1 leaves note 2 re-spaced, and
    // refining it again for note 2 gives other bounds: the two entries of that boundary only
    // agree when both hold the final state.
    ModelFixture fixture;
    auto& clip = addSungClip (fixture, 0);
    // Puts the start of the fade-out one frame after the note's start, ahead of the end of its
    // fade-in. Both lists get it, so working and committed bounds agree before the command.
    for (auto* list : { &clip.noteBounds, &clip.committedNoteBounds })
        (*list)[2].fadeOutStart = clip.notes[2].start + 1;
    // Fades are derived from the bounds and do not follow a direct write to them.
    clip.noteFades[2] = makeNoteFades (clip.noteBounds[2]);
    const NoteModel before (clip);

    fixture.model.resetPitchOfSelection ({ { 0, { 1, 2 } } }, 0);
    const NoteModel after (clip);
    // Makes sure the command moved these bounds; otherwise the comparisons below would hold even
    // if undo did nothing to them.
    ASSERT_NE (after.noteBounds[2], before.noteBounds[2]);

    // The second round starts from bounds that redo wrote, not from those the command left.
    for (int round = 0; round < 2; ++round)
    {
        fixture.model.undo (true);
        EXPECT_EQ (clip.noteBounds, before.noteBounds);
        EXPECT_EQ (clip.committedNoteBounds, before.committedNoteBounds);
        EXPECT_EQ (clip.noteFades, before.noteFades);
        EXPECT_EQ (clip.committedPitch, before.committedPitch);

        fixture.model.redo (true);
        EXPECT_EQ (clip.noteBounds, after.noteBounds);
        EXPECT_EQ (clip.committedNoteBounds, after.committedNoteBounds);
        EXPECT_EQ (clip.noteFades, after.noteFades);
        EXPECT_EQ (clip.committedPitch, after.committedPitch);
    }
}

} // namespace kaloret
