/*
 * Checks how a sibilant mode gets from a menu command number to the selected notes and into the
 * undo history. The number becomes an optional mode, the selection command applies it to the
 * selected clips, and the clip's own edit returns a record of old and new modes. The tests look at
 * that record directly or at the undo steps of the model.
 */
#include "NoteValueEditFixture.h"

#include "model/SelectionCommands.h"

#include <gtest/gtest.h>

namespace kaloret
{
namespace
{
    std::vector<int> modesOf (const NoteModel& clip)
    {
        std::vector<int> modes;
        for (const auto& note : clip.notes)
            modes.push_back (note.sibilantMode);
        return modes;
    }
} // namespace

TEST (SibilantMode, TheContextMenuCommandsMapToTheThreeModes)
{
    struct Case { int command; std::optional<int> mode; };
    // The numbers do not follow the mode values: 603 gives -1. 600 and 501 give no mode, so a
    // result has to be tested before it is dereferenced.
    const Case cases[] = { { 601, 0 }, { 602, 1 }, { 603, -1 }, { 600, std::nullopt }, { 501, std::nullopt } };

    for (const auto& c : cases)
        EXPECT_EQ (getSibilantModeOfCommand (c.command), c.mode) << c.command;

    ModelFixture fixture;
    auto& clip = addEditableClip (fixture, 0, 120, fiveTestNotes());

    // The notes start in mode 0, so 601 comes last: as a first pass it would succeed even if
    // nothing were written.
    for (const auto command : { 602, 603, 601 })
    {
        setSibilantModeOfSelection (fixture.model, { { 0, { 1, 3 } } }, 0, *getSibilantModeOfCommand (command));
        EXPECT_EQ (clip.notes[1].sibilantMode, *getSibilantModeOfCommand (command));
        EXPECT_EQ (clip.notes[3].sibilantMode, *getSibilantModeOfCommand (command));
    }
    EXPECT_EQ (fixture.model.undoSteps.size(), 3u);
}

TEST (SibilantMode, TheRecordKeepsEachChangedNotesOldAndNewMode)
{
    ModelFixture fixture;
    auto& clip = addEditableClip (fixture, 0, 120, fiveTestNotes());
    clip.notes[0].sibilantMode = 1;
    clip.notes[2].sibilantMode = -1;

    const auto record = clip.makeSibilantModeEdit ({ 0, 1, 2 }, -1);

    EXPECT_EQ (modesOf (clip), (std::vector<int> { -1, -1, -1, 0, 0 }));
    EXPECT_EQ (record.type, static_cast<std::uint32_t> (noteSibilantsProcessing));
    EXPECT_EQ (record.clipId, 0);
    // Flat pairs of note index and mode. Note 2 is listed although it already had the requested
    // mode.
    EXPECT_EQ (record.intsBefore, (std::vector<int> { 0, 1, 1, 0, 2, -1 }));
    EXPECT_EQ (record.intsAfter, (std::vector<int> { 0, -1, 1, -1, 2, -1 }));
    EXPECT_EQ (record.startFrame, (10 + 50) / 2);
    EXPECT_EQ (record.endFrame, -1);
    EXPECT_TRUE (record.valuesBefore.empty());
    EXPECT_FALSE (record.temporary);
}

TEST (SibilantMode, OneNoteGivesStartFrameZeroAndTheTemporaryNoteIsSkipped)
{
    ModelFixture fixture;
    auto& clip = addEditableClip (fixture, 0, 120, fiveTestNotes());
    clip.tempNote.sibilantMode = 0;

    // -1 is the temporary note and 17 lies past the five notes; both are dropped, which leaves one
    // pair for note 3.
    const auto single = clip.makeSibilantModeEdit ({ -1, 3, 17 }, 1);
    EXPECT_EQ (single.startFrame, 0);
    EXPECT_EQ (single.intsBefore, (std::vector<int> { 3, 0 }));
    EXPECT_EQ (single.intsAfter, (std::vector<int> { 3, 1 }));
    EXPECT_EQ (clip.tempNote.sibilantMode, 0);

    const auto none = clip.makeSibilantModeEdit ({ -1 }, 1);
    EXPECT_TRUE (none.intsBefore.empty());
    EXPECT_EQ (none.type, static_cast<std::uint32_t> (noteSibilantsProcessing));
}

TEST (SibilantMode, TheCommandRecordsOneStepOverAllClips)
{
    ModelFixture fixture;
    addEditableClip (fixture, 6, 120, fiveTestNotes());
    addEditableClip (fixture, 2, 120, fiveTestNotes());
    auto& model = fixture.model;

    // Clip 40 has no note model and is passed over. The records come in ascending clip id, 2
    // before 6, although clip 6 was added first.
    setSibilantModeOfSelection (model, { { 6, { 4 } }, { 2, { 0 } }, { 40, { 1 } } }, 9, 1);

    ASSERT_EQ (model.undoSteps.size(), 1u);
    const auto& step = model.undoSteps[0];
    EXPECT_EQ (step.placementId, 9);
    ASSERT_EQ (step.records.size(), 2u);
    EXPECT_EQ (step.records[0].clipId, 2);
    EXPECT_EQ (step.records[1].clipId, 6);
    EXPECT_EQ (model.listUndoSteps().at (0).first, "Note Sibilants Processing");
    EXPECT_EQ (model.findNoteModel (2)->editCounts, std::vector<int> (120, 0));

    setSibilantModeOfSelection (model, {}, 9, 1);
    EXPECT_EQ (model.undoSteps.size(), 1u);
}

} // namespace kaloret
