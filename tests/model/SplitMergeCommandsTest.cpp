/*
 * Checks the edit model's commands that reset, split and merge notes, by the undo step they leave
 * and the clips they change. A selection maps clip ids to note indices; the model works in
 * ascending clip id and gathers the records into one undo step. Resetting everything, and
 * splitting or merging over a selection, put a header record in front; the four separate resets
 * and the commands for one note do not. Commands that find nothing to do leave the undo list as it
 * was.
 */
#include "ResetAndSplitFixture.h"

#include <gtest/gtest.h>

namespace kaloret
{
namespace
{
    /** Two clips of sung notes (ids 5 and 2) shown by placements 0 and 1, with boundary
        strength maxima inside notes 1 and 3. */
    struct TwoClips
    {
        TwoClips()
        {
            // Clip 5 is added before clip 2, so a result in the order 2, 5 shows that the commands
            // go by clip id and not by insertion.
            for (const auto id : { 5, 2 })
            {
                auto& clip = addSungClip (fixture, id);
                clip.boundaryStrength.assign (180, 0.0f);
                clip.boundaryStrength[55] = 0.7f;
                clip.boundaryStrength[112] = 0.6f;
                // The second strength curve stays at zero, so it offers no split frame when the
                // first curve has none inside a note.
                clip.boundaryStrengthAlt.assign (180, 0.0f);
                clip.formantShift.assign (180, 1.0f);
                clip.committedFormantShift = clip.formantShift;
            }
            fixture.addPlacement (0, 5, 0.0, 1.1);
            fixture.addPlacement (1, 2, 2.0, 3.1);
        }

        NoteModel& clip (int id) { return *model.noteModels.at (id); }

        // Needs at least one undo step, since back() on an empty container is undefined; callers
        // assert the count first.
        const UndoStep& lastStep() const { return model.undoSteps.back(); }

        std::vector<int> clipsOfLastStep() const
        {
            std::vector<int> ids;
            for (const auto& record : lastStep().records)
                ids.push_back (record.clipId);
            return ids;
        }

        // Has to stay declared before model: members are initialised in declaration order, and the
        // reference is bound to a part of this one.
        ModelFixture fixture;
        EditModel& model = fixture.model;
    };

    using Types = std::vector<std::uint32_t>;
} // namespace

//==============================================================================
TEST (StructuralCommands, ResetAllOverOneClipRecordsTheHeaderThenPitchAmplitudeFormantAndTiming)
{
    TwoClips c;
    c.model.resetAllChangesOfSelection ({ { 2, { 1, 2 } } }, 1);

    ASSERT_EQ (c.model.undoSteps.size(), 1u);
    EXPECT_EQ (currentStepTypes (c.model), (Types { resetAllChanges, resetPitchChanges, resetAmplitude,
                                                    resetFormantChanges, resetTimingChanges }));
    // The header carries clip id 0 although clip 2 is the one being reset, so it cannot be used to
    // find the clip.
    EXPECT_EQ (c.lastStep().records.front().clipId, 0);
    EXPECT_EQ (c.lastStep().placementId, 1);
    EXPECT_EQ (c.model.listUndoSteps().front().first, "Reset All Changes");

    // The placement of the clip follows its timing.
    EXPECT_EQ (c.fixture.document.updatedEngines, std::vector<int> { 1 });
}

TEST (StructuralCommands, ResetsRecordOneRecordPerClipInClipOrder)
{
    struct Case
    {
        const char* name;
        void (EditModel::*command) (SelectionMap, int);
        std::uint32_t type;
    };
    const Case cases[] = {
        { "Reset Pitch Changes", &EditModel::resetPitchOfSelection, resetPitchChanges },
        { "Reset Amplitude", &EditModel::resetAmplitudeOfSelection, resetAmplitude },
        { "Reset Formant Changes", &EditModel::resetFormantsOfSelection, resetFormantChanges },
        { "Reset Timing Changes", &EditModel::resetTimingOfSelection, resetTimingChanges },
    };

    for (const auto& k : cases)
    {
        // A fresh pair of clips for each command keeps the expected count of one undo step valid.
        TwoClips c;
        // Clip 9 has no note model and is skipped.
        (c.model.*k.command) ({ { 5, { 1 } }, { 2, { 3 } }, { 9, { 0 } } }, 0);

        ASSERT_EQ (c.model.undoSteps.size(), 1u) << k.name;
        EXPECT_EQ (currentStepTypes (c.model), (Types { k.type, k.type })) << k.name;
        EXPECT_EQ (c.clipsOfLastStep(), (std::vector<int> { 2, 5 })) << k.name;
        EXPECT_EQ (c.model.listUndoSteps().front().first, k.name);

        // Nothing selected: nothing recorded.
        (c.model.*k.command) ({}, 0);
        (c.model.*k.command) ({ { 9, { 1 } } }, 0);
        EXPECT_EQ (c.model.undoSteps.size(), 1u) << k.name;
    }
}

TEST (StructuralCommands, ResetRecordsCountTheirFramesAndTheFormantResetChangesTheClip)
{
    TwoClips c;
    const auto bounds = c.clip (2).noteBounds[1];

    c.model.resetFormantsOfSelection ({ { 2, { 1 } } }, 0);

    const auto& counts = c.clip (2).editCounts;
    // The counted range is half-open and covers the whole bounds, fades included, not just the
    // note's own frames.
    for (int j = 0; j < 180; ++j)
        EXPECT_EQ (counts[static_cast<size_t> (j)], j >= bounds.boundsStart && j < bounds.boundsEnd ? 1 : 0) << j;
    EXPECT_EQ (c.clip (2).committedFormantShift[static_cast<size_t> (bounds.fadeInEnd)], 0.0f);
}

//==============================================================================
TEST (StructuralCommands, SplitNotesPutsItsHeaderBeforeTheRecordsOfEachClip)
{
    TwoClips c;
    c.model.splitNotesOfSelection ({ { 5, { 1, 3 } }, { 2, { 1 } } }, 0);

    ASSERT_EQ (c.model.undoSteps.size(), 1u);
    EXPECT_EQ (currentStepTypes (c.model), (Types { splitNotes, noteSplit, noteSplit, noteSplit }));
    // The header uses clip id -1. Clip 5 has two records, and the split of note 3 has index 4
    // because note 1 had already become two notes.
    EXPECT_EQ (c.clipsOfLastStep(), (std::vector<int> { -1, 2, 5, 5 }));
    EXPECT_EQ (c.lastStep().records[2].index, 4); // clip 5: the later split first
    EXPECT_EQ (c.lastStep().records[3].index, 1);
    EXPECT_EQ (c.model.listUndoSteps().front().first, "Split Notes");
    EXPECT_EQ (c.clip (5).getNoteCount(), 7);
    EXPECT_EQ (c.clip (2).getNoteCount(), 6);

    // Splits leave the edit counters alone.
    for (const auto count : c.clip (5).editCounts)
        EXPECT_EQ (count, 0);
}

TEST (StructuralCommands, ASplitWithoutACandidateRecordsNothing)
{
    TwoClips c;
    c.model.splitNotesOfSelection ({ { 5, { 0, 2, 4 } } }, 0); // no maxima inside these notes
    c.model.splitTrillsOfSelection ({ { 5, { 0, 1, 2, 3, 4 } } }, 0); // no steep pitch movement
    c.model.splitNotesOfSelection ({}, 0);

    EXPECT_TRUE (c.model.undoSteps.empty());
    EXPECT_EQ (c.clip (5).getNoteCount(), 5);
    EXPECT_EQ (c.fixture.document.asyncUpdates, 0);
}

TEST (StructuralCommands, SplitTrillsAndMergeNotesRecordTheirHeaders)
{
    TwoClips c;
    auto& clip = c.clip (5);
    // Adds a smooth rise of two semitones centred on frame 85, the middle of note 2 (70 .. 100):
    // about 0 at frame 70, 1 at frame 85 and 2 at frame 100. Changing the committed pitch alone is
    // enough for the trill search to find it.
    for (int j = 0; j < 180; ++j)
        clip.committedPitch[static_cast<size_t> (j)] += 2.0f / (1.0f + std::exp (-0.6f * (static_cast<float> (j) - 85.0f)));

    c.model.splitTrillsOfSelection ({ { 5, { 2 } } }, 0);
    EXPECT_EQ (currentStepTypes (c.model), (Types { splitTrills, noteSplit }));
    EXPECT_EQ (c.model.listUndoSteps().back().first, "Split Trills");

    // Notes 1 and 4 mark the ends of a run, so notes 2 and 3 are merged as well: three merges turn
    // five notes into two.
    c.model.mergeNotesOfSelection ({ { 2, { 1, 4 } } }, 1);
    EXPECT_EQ (currentStepTypes (c.model), (Types { mergeNotes, noteMerge, noteMerge, noteMerge }));
    EXPECT_EQ (c.model.listUndoSteps().back().first, "Merge Notes");
    EXPECT_EQ (c.clip (2).getNoteCount(), 2);
}

TEST (StructuralCommands, MergeNotesWithoutTwoNotesRecordsNothing)
{
    TwoClips c;
    c.model.mergeNotesOfSelection ({ { 5, {} } }, 0);
    c.model.mergeNotesOfSelection ({ { 5, { 3 } } }, 0);
    c.model.mergeNotesOfSelection ({ { 5, { -1 } }, { 9, { 1, 2 } } }, 0);

    EXPECT_TRUE (c.model.undoSteps.empty());
    EXPECT_EQ (c.clip (5).getNoteCount(), 5);
}

//==============================================================================
TEST (StructuralCommands, SplitNoteAtAndMergeNoteWithNextRecordOneStepEach)
{
    TwoClips c;

    // Frame 117 lies inside note 3 (100 .. 130), and the new note takes index 4. The model also
    // updates the analysed notes, which the clip's own split leaves to its caller.
    c.model.splitNoteAt (2, 3, 117, 1);
    ASSERT_EQ (c.model.undoSteps.size(), 1u);
    EXPECT_EQ (currentStepTypes (c.model), Types { noteSplit });
    EXPECT_EQ (c.lastStep().placementId, 1);
    EXPECT_EQ (c.lastStep().records.front().endFrame, 117);
    EXPECT_EQ (c.model.listUndoSteps().back().first, "Note Split");
    ASSERT_EQ (c.clip (2).analysedNotes.size(), 6u);
    EXPECT_EQ (c.clip (2).analysedNotes[4].start, 117);

    // Joins note 0 (10 .. 40) with note 1 (40 .. 70), so the result ends at 70 and the six notes
    // are five again.
    c.model.mergeNoteWithNext (2, 0, 1);
    ASSERT_EQ (c.model.undoSteps.size(), 2u);
    EXPECT_EQ (currentStepTypes (c.model), Types { noteMerge });
    EXPECT_EQ (c.model.listUndoSteps().back().first, "Note Merge");
    ASSERT_EQ (c.clip (2).analysedNotes.size(), 5u);
    EXPECT_EQ (c.clip (2).analysedNotes[0].end, 70);
}

TEST (StructuralCommands, SplitAndMergeOfNotesThatAreNotThereDoNothing)
{
    TwoClips c;
    const NoteModel before (c.clip (2));

    c.model.splitNoteAt (9, 1, 50, 0);   // no such clip
    c.model.splitNoteAt (2, 7, 50, 0);   // no such note
    c.model.splitNoteAt (2, -1, 50, 0);
    // A split frame must lie strictly between the note's start and end; on either of them one part
    // would be empty.
    c.model.splitNoteAt (2, 1, 40, 0);   // on the note's start
    c.model.splitNoteAt (2, 1, 70, 0);   // on its end
    c.model.mergeNoteWithNext (9, 1, 0);
    c.model.mergeNoteWithNext (2, 4, 0); // the last note has no next one
    c.model.mergeNoteWithNext (2, -1, 0);

    EXPECT_TRUE (c.model.undoSteps.empty());
    expectSameClipState (c.clip (2), before);
}

} // namespace kaloret

namespace kaloret
{

TEST (RebuildAllAnalysedNotes, FollowsTheNotesOfEveryClipAfterUndo)
{
    TwoClips c;
    c.model.splitNoteAt (5, 2, 85, 0);
    c.model.splitNoteAt (2, 1, 50, 1);
    c.model.undo (false);
    c.model.undo (true);

    // Undo puts the notes back; their analysed copies wait for the rebuild.
    EXPECT_EQ (c.clip (5).getNoteCount(), 5);
    // Six entries against five notes: until the rebuild, an index into one list does not fit the
    // other.
    EXPECT_EQ (c.clip (5).analysedNotes.size(), 6u);
    EXPECT_EQ (c.clip (2).analysedNotes.size(), 6u);

    c.model.rebuildAllAnalysedNotes();

    for (const auto id : { 2, 5 })
    {
        // A copy rebuilt through the clip's own method gives the expected list, which the
        // model-wide rebuild has to match clip by clip.
        NoteModel expected (c.clip (id));
        expected.rebuildAnalysedNotes();
        EXPECT_EQ (c.clip (id).analysedNotes, expected.analysedNotes) << id;
        ASSERT_EQ (c.clip (id).analysedNotes.size(), 5u) << id;
        EXPECT_NEAR (c.clip (id).analysedNotes[2].pitch, longNotePitch (2), 0.2f) << id;
    }
}

} // namespace kaloret
