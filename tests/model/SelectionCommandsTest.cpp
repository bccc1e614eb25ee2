/*
 * Runs the commands that edit a selection of notes across several clips and checks clip state,
 * undo history and return values. The value commands share one signature and run through the same
 * four parameterised tests: with the commit flag off they change only the working curves, with it
 * on they also write the committed state and add one undo step with a record per changed clip.
 * Separate tests cover the sibilant command's result, mute toggling and the collection of voiced
 * pitches.
 */
#include "NoteValueEditFixture.h"

#include "model/SelectionCommands.h"

#include <gtest/gtest.h>

#include <functional>

namespace kaloret
{
namespace
{
    using ValueCommand = std::function<void (EditModel&, SelectionMap, float, bool, int)>;

    // One row per command, with the value to apply and the record type its undo record must carry.
    // Both slope commands expect noteSlope, so the type alone does not identify a command.
    struct ValueCommandCase
    {
        const char* name;
        ValueCommand command;
        float value;
        std::uint32_t type;
    };

    // GoogleTest finds this by argument lookup and prints the name in failure messages instead of
    // the raw bytes of the struct.
    void PrintTo (const ValueCommandCase& c, std::ostream* os) { *os << c.name; }

    // The lambdas fit calls to the common signature; the formant command, for one, is a member of
    // EditModel. Names become test name suffixes, so they must be unique and free of spaces.
    const ValueCommandCase valueCommands[] = {
        { "Pitch", applyPitchToSelection, 1.3f, notePitch },
        { "EndSlope", applyEndSlopeToSelection, 2.0f, noteSlope },
        { "StartSlope", applyStartSlopeToSelection, -1.0f, noteSlope },
        { "Vibrato", applyVibratoToSelection, 0.4f, noteVibrato },
        { "Formants", [] (EditModel& m, SelectionMap s, float v, bool c, int p) { m.applyNoteFormants (std::move (s), v, c, p); },
          1.7f, noteFormants },
        { "Amplitude", applyNoteAmplitudeToSelection, -4.5f, noteAmplitude },
        { "SibilantAmplitude", [] (EditModel& m, SelectionMap s, float v, bool c, int p) { applySibilantAmplitudeToSelection (m, std::move (s), v, c, p); },
          -8.0f, noteSibilantAmplitude },
    };

    /** Two clips, 2 and 5, with five notes and a sibilant in every note. */
    struct SelectionTwoClips
    {
        // Clip 5 is added before clip 2 so that records ordered by id can be told from records in
        // order of insertion. With a sibilant in each note the sibilant command has something to
        // change in any selection.
        SelectionTwoClips()
        {
            const std::vector<UnvoicedSegment> sibilants { { 18, 19 }, { 38, 40 }, { 58, 59 }, { 78, 82 }, { 98, 99 } };
            addEditableClip (fixture, 5, 120, fiveTestNotes(), sibilants);
            addEditableClip (fixture, 2, 120, fiveTestNotes(), sibilants);
        }

        // The id must be one of the two clips added above, as the pointer is dereferenced
        // directly.
        NoteModel& clip (int id) { return *fixture.model.findNoteModel (id); }

        // The fixture must stay declared before the reference, since members are initialised in
        // order of declaration.
        ModelFixture fixture;
        EditModel& model = fixture.model;
    };

    // Covers a single note in one clip and two neighbouring notes in the other.
    const SelectionMap twoClipSelection { { 5, { 3 } }, { 2, { 1, 2 } } };
    constexpr int placementId = 7;

    class ValueCommands : public ::testing::TestWithParam<ValueCommandCase> {};
} // namespace

//==============================================================================
TEST_P (ValueCommands, AScriptedDragEndsExactlyAsASingleCommit)
{
    const auto& c = GetParam();
    SelectionTwoClips dragged, single;

    // Each step passes the full distance from the start, not an increment: for Pitch 0.026, then
    // 0.052, up to 1.3. A preview must therefore replace the one before it; added up, the 50
    // values would come to 33.15.
    for (int step = 1; step <= 50; ++step)
        c.command (dragged.model, twoClipSelection, c.value * static_cast<float> (step) / 50.0f, false, placementId);
    c.command (dragged.model, twoClipSelection, c.value, true, placementId);

    // The reference is the same commit on a fresh pair of clips that never saw a preview.
    c.command (single.model, twoClipSelection, c.value, true, placementId);

    for (const int id : { 2, 5 })
    {
        SCOPED_TRACE (id);
        expectSameClipState (dragged.clip (id), single.clip (id));
        EXPECT_EQ (dragged.clip (id).liveEditStart, single.clip (id).liveEditStart);
        EXPECT_EQ (dragged.clip (id).liveEditEnd, single.clip (id).liveEditEnd);
    }

    // The 50 previews leave no trace in the history; the commit alone makes the step, at index 0.
    ASSERT_EQ (dragged.model.undoSteps.size(), 1u);
    EXPECT_EQ (dragged.model.currentStep, 0);
    const auto& step = dragged.model.undoSteps[0];
    EXPECT_EQ (step.placementId, placementId);
    ASSERT_EQ (step.records.size(), 2u);
    // Records are in ascending clip id, although clip 5 was added and selected first.
    EXPECT_EQ (step.records[0].clipId, 2);
    EXPECT_EQ (step.records[1].clipId, 5);

    const auto& reference = single.model.undoSteps.at (0).records;
    for (size_t i = 0; i < 2; ++i)
    {
        EXPECT_EQ (step.records[i].type, c.type);
        EXPECT_EQ (step.records[i].value, c.value);
        EXPECT_FALSE (step.records[i].temporary);
        EXPECT_EQ (step.records[i].startFrame, reference[i].startFrame);
        EXPECT_EQ (step.records[i].valuesBefore, reference[i].valuesBefore);
        EXPECT_EQ (step.records[i].valuesAfter, reference[i].valuesAfter);
        // Guards against an empty success: a command that did nothing would pass the comparisons
        // with the reference.
        EXPECT_NE (step.records[i].valuesBefore, step.records[i].valuesAfter);
    }
}

TEST_P (ValueCommands, CommitOffNeverTouchesTheCommittedCurvesOrTheHistory)
{
    const auto& c = GetParam();
    SelectionTwoClips clips;
    // A full copy taken before the command, as the clip itself is edited in place.
    const NoteModel before (clips.clip (2));

    c.command (clips.model, twoClipSelection, c.value, false, placementId);

    const auto& clip = clips.clip (2);
    EXPECT_EQ (clip.committedPitch, before.committedPitch);
    EXPECT_EQ (clip.committedAmplitude, before.committedAmplitude);
    EXPECT_EQ (clip.committedFormantShift, before.committedFormantShift);
    EXPECT_EQ (clip.committedNoteBounds, before.committedNoteBounds);
    EXPECT_EQ (clip.editCounts, before.editCounts);
    EXPECT_TRUE (clips.model.undoSteps.empty());
    // -1 means that no step has been made; the first commit moves it to 0.
    EXPECT_EQ (clips.model.currentStep, -1);
    // Previews must also stay silent towards the document: no update is queued and the host is not
    // notified.
    EXPECT_EQ (clips.fixture.document.asyncUpdates, 0);
    EXPECT_TRUE (clips.fixture.document.hostNotifications.empty());

    // The working curves show the change.
    const bool changed = clip.pitch != before.pitch || clip.amplitude != before.amplitude
                         || clip.formantShift != before.formantShift;
    // Which of the three curves moves depends on the command, so a change in one is enough.
    EXPECT_TRUE (changed);
}

TEST_P (ValueCommands, ClipsWithoutANoteModelAreSkippedAndAnEmptySelectionRecordsNothing)
{
    const auto& c = GetParam();
    SelectionTwoClips clips;

    c.command (clips.model, {}, c.value, true, placementId);
    EXPECT_TRUE (clips.model.undoSteps.empty());

    // Clip 99 does not exist; it must neither stop the edit of clip 5 nor leave a record of its
    // own.
    c.command (clips.model, { { 99, { 0 } }, { 5, { 1 } } }, c.value, true, placementId);
    ASSERT_EQ (clips.model.undoSteps.size(), 1u);
    ASSERT_EQ (clips.model.undoSteps[0].records.size(), 1u);
    EXPECT_EQ (clips.model.undoSteps[0].records[0].clipId, 5);
}

TEST_P (ValueCommands, TheTemporaryNoteAloneNamesTheStepTemporary)
{
    const auto& c = GetParam();
    SelectionTwoClips clips;
    // The selection below refers to this temporary note by index -1, so it has to be set first.
    setTestTemporaryNote (clips.clip (2), 34, 48);

    c.command (clips.model, { { 2, { -1 } } }, c.value, true, placementId);

    ASSERT_EQ (clips.model.undoSteps.size(), 1u);
    const auto& record = clips.model.undoSteps[0].records.at (0);
    EXPECT_TRUE (record.temporary);
    // The step's name is the ordinary action name for the record type with "Tmp " in front.
    EXPECT_EQ (clips.model.listUndoSteps().at (0).first,
               "Tmp " + clips.model.getUndoActionName (static_cast<int> (c.type), false));
}

INSTANTIATE_TEST_SUITE_P (All, ValueCommands, ::testing::ValuesIn (valueCommands),
                          [] (const auto& info) { return std::string (info.param.name); });

//==============================================================================
TEST (SibilantAmplitudeCommand, ReportsWhetherAnySelectedNoteHoldsSibilants)
{
    ModelFixture fixture;
    addEditableClip (fixture, 1, 120, fiveTestNotes(), { { 58, 59 } });
    addEditableClip (fixture, 4, 120, fiveTestNotes());
    auto& model = fixture.model;

    // The only sibilant lies in note 2 of clip 1. Neither this selection nor the same one with
    // commit on reaches it, so both return false and no step is made.
    EXPECT_FALSE (applySibilantAmplitudeToSelection (model, { { 1, { 0, 1 } }, { 4, { 2 } } }, -6.0f, false, 0));
    EXPECT_FALSE (applySibilantAmplitudeToSelection (model, { { 1, { 0, 1 } }, { 4, { 2 } } }, -6.0f, true, 0));
    EXPECT_TRUE (model.undoSteps.empty());

    // The result tells whether sibilants were found, not whether something was recorded: a preview
    // returns true and still leaves the history empty.
    EXPECT_TRUE (applySibilantAmplitudeToSelection (model, { { 1, { 2 } }, { 4, { 2 } } }, -6.0f, false, 0));
    EXPECT_TRUE (model.undoSteps.empty());

    EXPECT_TRUE (applySibilantAmplitudeToSelection (model, { { 1, { 2 } }, { 4, { 2 } } }, -6.0f, true, 3));
    ASSERT_EQ (model.undoSteps.size(), 1u);
    ASSERT_EQ (model.undoSteps[0].records.size(), 1u); // clip 4 had nothing to record
    EXPECT_EQ (model.undoSteps[0].records[0].clipId, 1);
    EXPECT_EQ (model.listUndoSteps().at (0).first, "Note Sibilant Amplitude");
}

TEST (MuteCommand, RecordsOneMuteRecordPerClipAndTogglesBack)
{
    ModelFixture fixture;
    auto& first = addEditableClip (fixture, 1, 120, fiveTestNotes());
    auto& second = addEditableClip (fixture, 4, 120, fiveTestNotes());
    auto& model = fixture.model;

    toggleMuteOfSelection (model, { { 4, { 0 } }, { 1, { 2 } } }, 2);

    ASSERT_EQ (model.undoSteps.size(), 1u);
    const auto& step = model.undoSteps[0];
    EXPECT_EQ (step.placementId, 2);
    ASSERT_EQ (step.records.size(), 2u);
    EXPECT_EQ (step.records[0].clipId, 1);
    EXPECT_EQ (step.records[1].clipId, 4);
    EXPECT_EQ (step.records[0].type, static_cast<std::uint32_t> (noteMute));
    // Frame 60 lies in note 2 of the first clip and frame 20 in note 0 of the second; gain 0 is
    // muted and 1 is sounding.
    EXPECT_EQ (first.muteGain[60], 0.0f);
    EXPECT_EQ (second.muteGain[20], 0.0f);
    EXPECT_EQ (first.editCounts, std::vector<int> (120, 0)); // mute edits are not counted

    // Toggling back is an edit of its own: it restores gain 1 on all frames and adds a second step
    // instead of removing the first.
    toggleMuteOfSelection (model, { { 4, { 0 } }, { 1, { 2 } } }, 2);
    EXPECT_EQ (first.muteGain, std::vector<float> (120, 1.0f));
    EXPECT_EQ (second.muteGain, std::vector<float> (120, 1.0f));
    EXPECT_EQ (model.undoSteps.size(), 2u);
}

TEST (VoicedPitches, ListTheWorkingPitchOfVoicedFramesClipByClip)
{
    ModelFixture fixture;
    // Segment ends are included: frames 1 to 4 are unvoiced, which leaves 0 and 5 with pitches 1
    // and 6. Clip 3 keeps frames 1 and 3, and its 20 and 40 come first because its id is lower,
    // although it was added later.
    auto& later = addEditableClip (fixture, 8, 6, {}, { { 1, 4 } });
    auto& earlier = addEditableClip (fixture, 3, 4, {}, { { 0, 0 }, { 2, 2 } });
    later.pitch = { 1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f };
    earlier.pitch = { 10.0f, 20.0f, 30.0f, 40.0f };
    earlier.committedPitch.assign (4, 0.0f); // the working curve counts

    EXPECT_EQ (fixture.model.collectVoicedPitches(), (std::vector<float> { 20.0f, 40.0f, 1.0f, 6.0f }));

    ModelFixture empty;
    EXPECT_TRUE (empty.model.collectVoicedPitches().empty());
}

} // namespace kaloret
