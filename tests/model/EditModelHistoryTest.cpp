/*
 * Checks an EditModel's undo history together with its lookup tables, harmony rows and
 * reference-note search. Small helpers build edit records, addUndoStep stores them as one step,
 * and the tests then read three outcomes: the per-frame edit counts of the clips, the history list
 * with its current index, and the update and host notification tallies kept by the recording
 * document services. Much of the behaviour hangs on the first record of a step: it decides which
 * frames are counted, how the host is told, and which name the step is listed under. currentStep
 * is the index of the last applied step, -1 when none is, and the tests write it directly to put
 * the model in an undone state.
 */
#include "RecordingDocumentServices.h"

#include "engine/dsp/SincLowPass.h"
#include "engine/dsp/Windows.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace kaloret
{
namespace
{
    using Notification = RecordingDocumentServices::HostNotification;

    // The number of values sets how many frames a record spans, so a start of 2 with 3 values
    // covers frames 2, 3 and 4. The contents differ before and after but are otherwise arbitrary.
    // An endFrame of -1 means no explicit end.
    EditRecord makeRecord (std::uint32_t type, int clipId, int startFrame, int valueCount, int endFrame = -1)
    {
        EditRecord record;
        record.type = type;
        record.clipId = clipId;
        record.startFrame = startFrame;
        record.endFrame = endFrame;
        record.valuesBefore.assign (static_cast<size_t> (valueCount), 1.0f);
        record.valuesAfter.assign (static_cast<size_t> (valueCount), 2.0f);
        return record;
    }

    // A header leads a group of records and carries no values, so it has no frames of its own to
    // count.
    EditRecord makeHeader (std::uint32_t type, int clipId = -1)
    {
        EditRecord record;
        record.type = type;
        record.clipId = clipId;
        return record;
    }

    // The ranges are a flat list of begin and end pairs, with the end frame left out: { 1, 3, 6, 8
    // } stands for frames 1, 2, 6 and 7. The single value at frame 0 is there to show that the
    // ranges decide the counting, since frame 0 must stay uncounted when no range covers it.
    EditRecord makeFrameRanges (int clipId, std::vector<int> ranges)
    {
        EditRecord record = makeRecord (autoPitchCorrect, clipId, 0, 1);
        record.intsBefore = std::move (ranges);
        return record;
    }
} // namespace

//==============================================================================
TEST (EditModel, NewModelHasOneHarmonyRowAndItsTables)
{
    ModelFixture fixture;
    auto& model = fixture.model;

    // The sizes are asserted fatally because the next lines index into both lists.
    ASSERT_EQ (model.harmonyRows.size(), 1u);
    ASSERT_EQ (model.committedHarmonyRows.size(), 1u);
    EXPECT_EQ (model.harmonyRows[0], (HarmonyRow { { 0.0f, 0.0f } }));
    EXPECT_EQ (model.committedHarmonyRows[0], (HarmonyRow { { 0.0f, 0.0f } }));

    EXPECT_EQ (model.currentStep, -1);
    EXPECT_DOUBLE_EQ (model.tempo, 120.0);
    EXPECT_FLOAT_EQ (model.referenceFrequency, 440.0f);
    EXPECT_FLOAT_EQ (model.maxAmplitude, 0.0f);
    EXPECT_TRUE (model.colorRelativeToNote);
    EXPECT_FALSE (model.stateLoaded);

    EXPECT_EQ (model.longSmoothingKernel, makeWindowedSincLowPass (30, 0.3f));
    EXPECT_EQ (model.shortSmoothingKernel, makeWindowedSincLowPass (10, 0.4f));

    // With a lowest key of 4 and a highest of 80, 77 entries leave no gap: 80 - 4 + 1 = 77, so
    // there is a window for each half length in between.
    ASSERT_EQ (model.hannWindows.size(), 77u);
    EXPECT_EQ (model.hannWindows.begin()->first, 4);
    EXPECT_EQ (model.hannWindows.rbegin()->first, 80);
    for (const auto& [halfLength, window] : model.hannWindows)
        EXPECT_EQ (window, makeHannWindow (2 * halfLength, false)) << halfLength;

    EXPECT_EQ (model.undoNames.size(), 38u);
    // Building the model fills its tables without asking the document for an update.
    EXPECT_EQ (fixture.document.asyncUpdates, 0);
}

TEST (EditModel, InitialiseResetsTempoAndReplacesTables)
{
    ModelFixture fixture;
    auto& model = fixture.model;
    // One value is spoiled in each of three places. The cleared window keeps its key, so only a
    // comparison of its contents shows that it was built again, and the unchanged size shows that
    // the rebuild adds no extra entries.
    model.tempo = 93.0;
    model.undoNames[0] = "changed";
    model.hannWindows[4].clear();

    model.initialise();

    EXPECT_DOUBLE_EQ (model.tempo, 120.0);
    EXPECT_EQ (model.undoNames[0], "Note Pitch");
    EXPECT_EQ (model.hannWindows[4], makeHannWindow (8, false));
    EXPECT_EQ (model.hannWindows.size(), 77u);
}

//==============================================================================
struct CountingCase
{
    const char* name;
    // The order matters: the first record picks the rule for the whole step.
    std::vector<EditRecord> records;
    std::vector<int> expectedCounts; // of clip 0, ten frames
};

// GoogleTest finds this by argument-dependent lookup, so it has to sit in the namespace of
// CountingCase. Without it a failing case would be printed as raw bytes.
void PrintTo (const CountingCase& c, std::ostream* os)
{
    *os << c.name;
}

class AddUndoStepCounting : public ::testing::TestWithParam<CountingCase>
{
};

TEST_P (AddUndoStepCounting, CountsTheFramesItsFirstRecordSays)
{
    ModelFixture fixture;
    auto& clip = fixture.addClip (0, 10);
    fixture.addClip (1, 10);
    // A live range is set beforehand so that its reset to -1 can be seen after a step that counts.
    clip.liveEditStart = 3;
    clip.liveEditEnd = 6;

    fixture.model.addUndoStep (GetParam().records, 0);

    EXPECT_EQ (clip.editCounts, GetParam().expectedCounts);
    EXPECT_EQ (fixture.model.undoSteps.size(), 1u);
    EXPECT_EQ (fixture.document.asyncUpdates, 1);

    // The live range is checked just for steps that are expected to count something. For the
    // others the test makes no statement about it.
    const bool counted = GetParam().expectedCounts != std::vector<int> (10, 0);
    if (counted)
    {
        EXPECT_EQ (clip.liveEditStart, -1);
        EXPECT_EQ (clip.liveEditEnd, -1);
    }
}

// Counts add up where records overlap: frames 2 to 4 and 3 to 5 give 2 on frames 3 and 4. Ranges
// are cut to the curve, so a start of -2 with 4 values counts frames 0 and 1, and { -4, 1, 8, 40 }
// counts 0, 8 and 9. An end frame replaces start plus length for timing changes alone: start 3
// with end 7 counts 3 to 6 instead of 3 and 4. A leading amplitude record silences the pitch
// record behind it, and a record whose clip is missing is skipped without stopping the rest.
INSTANTIATE_TEST_SUITE_P (
    EditModel,
    AddUndoStepCounting,
    ::testing::Values (
        CountingCase { "pitch", { makeRecord (notePitch, 0, 2, 3) }, { 0, 0, 1, 1, 1, 0, 0, 0, 0, 0 } },
        CountingCase { "pitchTwiceOverlapping",
                       { makeRecord (notePitch, 0, 2, 3), makeRecord (noteSlope, 0, 3, 3) },
                       { 0, 0, 1, 2, 2, 1, 0, 0, 0, 0 } },
        CountingCase { "autoPitchByFrameRanges",
                       { makeFrameRanges (0, { 1, 3, 6, 8 }) },
                       { 0, 1, 1, 0, 0, 0, 1, 1, 0, 0 } },
        CountingCase { "autoPitchRangesPastTheCurve",
                       { makeFrameRanges (0, { -4, 1, 8, 40 }) },
                       { 1, 0, 0, 0, 0, 0, 0, 0, 1, 1 } },
        CountingCase { "amplitudeFirstCountsNothing",
                       { makeRecord (noteAmplitude, 0, 0, 4), makeRecord (notePitch, 0, 0, 4) },
                       std::vector<int> (10, 0) },
        CountingCase { "sibilantAmplitude", { makeRecord (noteSibilantAmplitude, 0, 0, 4) }, std::vector<int> (10, 0) },
        CountingCase { "mute", { makeRecord (noteMute, 0, 0, 4) }, std::vector<int> (10, 0) },
        CountingCase { "harmonyRowOnClipZero", { makeRecord (harmonyTimeline, 0, 0, 4) }, std::vector<int> (10, 0) },
        CountingCase { "voiceStepOnClipZero", { makeRecord (harmonyVoiceVolume, 0, 0, 4) }, std::vector<int> (10, 0) },
        CountingCase { "amplitudeResetCounts", { makeRecord (resetAmplitude, 0, 5, 2) }, { 0, 0, 0, 0, 0, 1, 1, 0, 0, 0 } },
        CountingCase { "timingWithoutEndFrame", { makeRecord (timingChange, 0, 3, 2) }, { 0, 0, 0, 1, 1, 0, 0, 0, 0, 0 } },
        CountingCase { "timingWithEndFrame", { makeRecord (timingChange, 0, 3, 2, 7) }, { 0, 0, 0, 1, 1, 1, 1, 0, 0, 0 } },
        CountingCase { "endFrameOnlyCountsForTiming", { makeRecord (notePitch, 0, 3, 2, 7) }, { 0, 0, 0, 1, 1, 0, 0, 0, 0, 0 } },
        CountingCase { "negativeStartClamped", { makeRecord (notePitch, 0, -2, 4) }, { 1, 1, 0, 0, 0, 0, 0, 0, 0, 0 } },
        CountingCase { "endPastTheCurveClamped", { makeRecord (notePitch, 0, 8, 5) }, { 0, 0, 0, 0, 0, 0, 0, 0, 1, 1 } },
        CountingCase { "timingEndFramePastTheCurve", { makeRecord (timingChange, 0, 7, 1, 99) }, { 0, 0, 0, 0, 0, 0, 0, 1, 1, 1 } },
        CountingCase { "splitGroupCountsNoListRecords",
                       { makeHeader (splitNotes), makeRecord (noteSplit, 0, 0, 5), makeRecord (noteMerge, 0, 0, 5),
                         makeRecord (noteSibilantsProcessing, 0, 0, 5) },
                       std::vector<int> (10, 0) },
        CountingCase { "resetAllGroupCountsItsMembers",
                       { makeHeader (resetAllChanges, 0), makeRecord (resetPitchChanges, 0, 1, 2),
                         makeRecord (resetAmplitude, 0, 2, 2) },
                       { 0, 1, 2, 1, 0, 0, 0, 0, 0, 0 } },
        CountingCase { "missingClipSkipped", { makeRecord (notePitch, 7, 0, 4), makeRecord (notePitch, 0, 9, 1) },
                       { 0, 0, 0, 0, 0, 0, 0, 0, 0, 1 } },
        CountingCase { "autoPitchMissingClipSkipped", { makeFrameRanges (7, { 0, 5 }) }, std::vector<int> (10, 0) }),
    [] (const auto& info) { return std::string (info.param.name); });

TEST (EditModel, AddUndoStepDropsTheRedoTail)
{
    ModelFixture fixture;
    auto& model = fixture.model;
    // Each step gets its own placement id, which later tells the surviving steps apart. The clips
    // need not exist for a step to be stored.
    for (int i = 0; i < 4; ++i)
        model.addUndoStep ({ makeRecord (notePitch, i, 0, 0) }, i);
    EXPECT_EQ (model.currentStep, 3);

    // Two steps undone: the next step replaces exactly those two.
    model.currentStep = 1;
    // With currentStep at 1, the steps at indices 2 and 3 are dropped before the new one is
    // appended, so it lands at index 2 and becomes the current step.
    model.addUndoStep ({ makeRecord (noteFormants, 9, 0, 0) }, 9);

    ASSERT_EQ (model.undoSteps.size(), 3u);
    EXPECT_EQ (model.currentStep, 2);
    EXPECT_EQ (model.undoSteps[0].placementId, 0);
    EXPECT_EQ (model.undoSteps[1].placementId, 1);
    EXPECT_EQ (model.undoSteps[2].placementId, 9);
    EXPECT_EQ (model.undoSteps[2].records[0].type, noteFormants);

    // Everything undone: the whole history goes.
    model.currentStep = -1;
    // A step without records still cuts the tail, and currentStep moves from -1 to 0.
    model.addUndoStep ({}, -1);
    ASSERT_EQ (model.undoSteps.size(), 1u);
    EXPECT_EQ (model.currentStep, 0);
}

// An empty step has no first record, so each reader has to cope with that: peeking gives an empty
// record and the listing gives an empty name with the time -1, which stands for no time.
TEST (EditModel, EmptyStepIsKeptAndTriggersTheUpdateButNotifiesNoClip)
{
    ModelFixture fixture;
    fixture.addClip (0, 10);

    fixture.model.addUndoStep ({}, 3);

    ASSERT_EQ (fixture.model.undoSteps.size(), 1u);
    EXPECT_EQ (fixture.model.undoSteps[0].placementId, 3);
    EXPECT_EQ (fixture.document.asyncUpdates, 1);
    EXPECT_TRUE (fixture.document.hostNotifications.empty());
    EXPECT_EQ (fixture.model.noteModels[0]->editCounts, std::vector<int> (10, 0));
    EXPECT_TRUE (fixture.model.peekUndoRecord().isEmpty());
    ASSERT_EQ (fixture.model.listUndoSteps().size(), 1u);
    EXPECT_EQ (fixture.model.listUndoSteps()[0], std::make_pair (juce::String(), -1.0f));
}

// The type of the first record chooses between one notification per clip, in record order, and a
// single one with the id -1. The second record is a note pitch edit of clip 2 throughout, so its
// absence from the single-notification cases shows that later records are not consulted. The test
// adds neither clip 4 nor clip 2, so the ids must come from the records themselves.
TEST (EditModel, NotifiesEveryClipAtOnceForDocumentLevelSteps)
{
    struct Case
    {
        std::uint32_t firstType;
        std::vector<Notification> expected;
    };
    const Case cases[] = {
        { notePitch, { { 4, true, false }, { 2, true, false } } },
        { splitNotes, { { 4, true, false }, { 2, true, false } } },
        { harmonyTimeline, { { -1, true, false } } },
        { newHarmonyVoice, { { -1, true, false } } },
        { mainPan, { { -1, true, false } } },
        { audioTransfer, { { -1, true, false } } },
        { deleteNotesAction, { { -1, true, false } } },
        { processingRegion, { { -1, true, false } } },
    };

    for (const auto& c : cases)
    {
        ModelFixture fixture;
        auto second = makeRecord (notePitch, 2, 0, 1);
        fixture.model.addUndoStep ({ makeRecord (c.firstType, 4, 0, 1), second }, -1);
        EXPECT_EQ (fixture.document.hostNotifications, c.expected) << c.firstType;
    }
}

// Valid codes run from 0 to 37, matching the 38 names in the table. A code outside that range
// gives an empty string even for a temporary edit, so the "Tmp " prefix never appears on its own.
TEST (EditModel, UndoActionNames)
{
    struct Case
    {
        int code;
        bool temporary;
        const char* expected;
    };
    const Case cases[] = {
        { 0, false, "Note Pitch" },
        { 0, true, "Tmp Note Pitch" },
        { 5, true, "Tmp Auto Timing Correct" },
        { 13, false, "Note Sibilants Processing" },
        { 22, false, "Overtone Magnitude" },
        { 36, false, "Delete Notes" },
        { 37, false, "Processing Region" },
        { 38, false, "" },
        { 38, true, "" },
        { -1, false, "" },
        { 1000, true, "" },
    };

    ModelFixture fixture;
    for (const auto& c : cases)
        EXPECT_EQ (fixture.model.getUndoActionName (c.code, c.temporary), juce::String (c.expected)) << c.code;
}

// The codes lie on both sides of each change of category: 23 is still in 0, 24 and 30 are in 1, 31
// and 34 in 2. The last ones do not rise in order, as 36 gives 5 and 37 gives 4. Codes outside the
// table fall back to 0, the same category as note pitch.
TEST (EditModel, EditCategories)
{
    const std::pair<int, int> cases[] = { { 0, 0 },  { 22, 0 }, { 23, 0 }, { 24, 1 }, { 30, 1 }, { 31, 2 },
                                          { 34, 2 }, { 35, 3 }, { 36, 5 }, { 37, 4 }, { 38, 0 }, { -5, 0 } };
    for (const auto& [code, category] : cases)
        EXPECT_EQ (getEditCategory (code), category) << code;
}

// Undo peeks at the first record of the step at currentStep, redo at the first record of the step
// after it. Either gives an empty record when there is no such step, so callers have to test
// isEmpty before using the type.
TEST (EditModel, PeekUndoAndRedoRecords)
{
    ModelFixture fixture;
    auto& model = fixture.model;
    EXPECT_TRUE (model.peekUndoRecord().isEmpty());
    EXPECT_TRUE (model.peekRedoRecord().isEmpty());
    EXPECT_EQ (model.peekUndoRecord().endFrame, -1);

    model.addUndoStep ({ makeRecord (notePitch, 1, 0, 1), makeRecord (noteSlope, 1, 0, 1) }, 0);
    model.addUndoStep ({ makeRecord (noteVibrato, 1, 0, 1) }, 0);

    EXPECT_EQ (model.peekUndoRecord().type, noteVibrato);
    EXPECT_TRUE (model.peekRedoRecord().isEmpty());

    // Moving the index by hand undoes nothing in the clips; it only changes which steps count as
    // applied.
    model.currentStep = 0;
    EXPECT_EQ (model.peekUndoRecord().type, notePitch);
    EXPECT_EQ (model.peekRedoRecord().type, noteVibrato);

    model.currentStep = -1;
    EXPECT_TRUE (model.peekUndoRecord().isEmpty());
    EXPECT_EQ (model.peekRedoRecord().type, notePitch);
}

TEST (EditModel, ListUndoStepsGivesNamesAndTimes)
{
    ModelFixture fixture;
    auto& model = fixture.model;
    fixture.addClip (3, 100);
    // Placement 5 shows clip 3 from 10.0 to 10.5 seconds, so frame times of that clip are offset
    // by 10 seconds in the list.
    fixture.addPlacement (5, 3, 10.0, 10.5);

    // The temporary record comes second in its step. The listed name has no "Tmp " prefix because
    // it is taken from the first record.
    auto temporaryPitch = makeRecord (notePitch, 3, 2, 4);
    temporaryPitch.temporary = true;
    auto harmony = makeRecord (harmonyTimeline, 0, 0, 0);
    // A harmony step belongs to no placement, so its time comes from these two bounds: (1 + 3) / 2
    // = 2 seconds.
    harmony.auxBefore = 1.0f;
    harmony.auxAfter = 3.0f;

    model.addUndoStep ({ makeRecord (noteFormants, 8, 0, 2), temporaryPitch }, 5);
    model.addUndoStep ({ harmony }, -1);
    model.addUndoStep ({ makeRecord (notePitch, 3, 2, 4) }, -1);
    model.addUndoStep ({ makeRecord (notePitch, 8, 2, 4) }, 5);

    auto list = model.listUndoSteps();
    ASSERT_EQ (list.size(), 4u);
    EXPECT_EQ (list[0].first, "Note Formants");
    // The first record is for clip 8 and gives only the name. The second starts at frame 2 and has
    // 4 values, so it ends at frame 6; the middle, frame 4, lies 0.04 seconds into the placement.
    EXPECT_NEAR (list[0].second, 10.04f, 1.0e-5f); // frames 2 and 6 of the placement's clip
    EXPECT_EQ (list[1].first, "Harmony Timeline");
    EXPECT_FLOAT_EQ (list[1].second, 2.0f);
    EXPECT_FLOAT_EQ (list[2].second, -1.0f); // no placement
    EXPECT_FLOAT_EQ (list[3].second, -1.0f); // no record of the placement's clip

    // Once its placement is gone the step has no time any more.
    model.removeClip (5);
    list = model.listUndoSteps();
    EXPECT_EQ (model.undoSteps[0].placementId, -1);
    EXPECT_FLOAT_EQ (list[0].second, -1.0f);
    EXPECT_EQ (list[0].first, "Note Formants");
}

//==============================================================================
TEST (EditModel, FindReferenceNotePitch)
{
    // A note is given by start, length and pitch, so { 2.0f, 1.0f, 64 } sounds from 2 to 3
    // seconds. The two last notes of "lead" are identical on purpose, to show that the first of
    // equal candidates wins.
    const std::vector<MidiReferenceNote> defaults { { 0.0f, 1.0f, 50, 1.0f } };
    const std::vector<MidiReferenceTrack> tracks {
        { "lead", { { 0.0f, 1.0f, 60, 1.0f }, { 0.0f, 1.0f, 62, 1.0f }, { 2.0f, 1.0f, 64, 1.0f }, { 2.0f, 1.0f, 64, 1.0f } } },
        { "long", { { 0.0f, 0.2f, 61, 1.0f }, { 0.2f, 0.8f, 62, 1.0f } } },
    };

    struct Case
    {
        const char* name;
        int itemId;
        float offset;
        double transposition;
        float start, end, pitch;
        std::pair<int, float> expected;
    };
    // Item ids count from 1, so 1 is "lead" and 2 is "long", while 0, negative ids and ids past
    // the tracks use the default notes. The result pairs the index of the note with its transposed
    // pitch, or -1 with -1. For pitch 61.4 in "long", 61 is nearer but overlaps for just 0.2
    // seconds, so 62 with 0.8 seconds wins. An offset of 4 moves the note at 2 to 6, where the
    // query from 6.2 to 6.8 finds it.
    const Case cases[] = {
        { "nearestPitchWins", 1, 0.0f, 0.0, 0.0f, 1.0f, 61.9f, { 1, 62.0f } },
        { "otherNearestPitch", 1, 0.0f, 0.0, 0.0f, 1.0f, 60.4f, { 0, 60.0f } },
        { "firstOfEqualScores", 1, 0.0f, 0.0, 2.0f, 3.0f, 64.0f, { 2, 64.0f } },
        { "equalDistanceFirstWins", 1, 0.0f, 0.0, 0.0f, 1.0f, 61.0f, { 0, 60.0f } },
        { "longerOverlapBeatsNearerPitch", 2, 0.0f, 0.0, 0.0f, 1.0f, 61.4f, { 1, 62.0f } },
        { "touchingDoesNotOverlap", 1, 0.0f, 0.0, 1.0f, 2.0f, 60.0f, { -1, -1.0f } },
        { "noOverlap", 1, 0.0f, 0.0, 5.0f, 6.0f, 60.0f, { -1, -1.0f } },
        { "offsetMovesTheNotes", 1, 4.0f, 0.0, 6.2f, 6.8f, 64.0f, { 2, 64.0f } },
        { "transpositionIsAdded", 1, 0.0f, 2.0, 0.0f, 1.0f, 64.0f, { 1, 64.0f } },
        { "itemZeroUsesDefaults", 0, 0.0f, 0.0, 0.0f, 1.0f, 60.0f, { 0, 50.0f } },
        { "itemPastTheTracksUsesDefaults", 3, 0.0f, 1.0, 0.0f, 1.0f, 60.0f, { 0, 51.0f } },
        { "negativeItemUsesDefaults", -4, 0.0f, 0.0, 0.5f, 0.7f, 60.0f, { 0, 50.0f } },
    };

    for (const auto& c : cases)
    {
        ModelFixture fixture;
        fixture.document.referenceTracks = tracks;
        fixture.document.defaultReferenceNotes = defaults;
        fixture.document.selectedReferenceTrackItemId = c.itemId;
        fixture.document.referenceTimeOffset = c.offset;
        fixture.document.referenceTransposition = c.transposition;

        const auto found = fixture.model.findReferenceNotePitch (c.start, c.end, c.pitch);
        EXPECT_EQ (found.first, c.expected.first) << c.name;
        EXPECT_FLOAT_EQ (found.second, c.expected.second) << c.name;
    }
}

// With neither tracks nor default notes set, the search must return its not-found pair instead of
// reading an empty list.
TEST (EditModel, FindReferenceNotePitchWithoutAnyReference)
{
    ModelFixture fixture;
    EXPECT_EQ (fixture.model.findReferenceNotePitch (0.0f, 10.0f, 60.0f), std::make_pair (-1, -1.0f));
}

//==============================================================================
TEST (EditModel, HarmonyRowsSpanTheArrangement)
{
    ModelFixture fixture;
    auto& model = fixture.model;
    fixture.addClip (0, 500);
    fixture.addPlacement (0, 0, 1.0, 3.0);
    // The second placement starts later but ends earlier, so the row must reach to the latest end,
    // 3.0, and not to the end of the last placement added.
    fixture.addPlacement (1, 0, 2.0, 2.5);

    model.addHarmonyRow();
    ASSERT_EQ (model.harmonyRows.size(), 2u);
    EXPECT_EQ (model.committedHarmonyRows[1], (HarmonyRow { { 0.0f, 3.0f } }));
    EXPECT_EQ (model.harmonyRows[0], (HarmonyRow { { 0.0f, 0.0f } }));
    EXPECT_TRUE (model.undoSteps.empty());

    model.setHarmonyRow (0, false);
    EXPECT_EQ (model.harmonyRows[0], (HarmonyRow { { 0.0f, 3.0f } }));
    EXPECT_TRUE (model.undoSteps.empty());

    // Both copies are written directly, which leaves no step behind, so the one found below can
    // only come from setHarmonyRow.
    model.harmonyRows[1] = model.committedHarmonyRows[1] = { { 0.5f, 1.0f }, { 2.0f, 2.5f } };
    model.setHarmonyRow (1, true);
    ASSERT_EQ (model.undoSteps.size(), 1u);
    EXPECT_EQ (model.undoSteps[0].placementId, -1);
    const auto& record = model.undoSteps[0].records.at (0);
    EXPECT_EQ (record.type, harmonyTimeline);
    EXPECT_EQ (record.index, 1);
    EXPECT_EQ (record.clipId, 0);
    EXPECT_EQ (record.endFrame, -1);
    // A whole-row change has no edited range, so both bounds are -1.
    EXPECT_FLOAT_EQ (record.auxBefore, -1.0f);
    EXPECT_FLOAT_EQ (record.auxAfter, -1.0f);
    EXPECT_EQ (record.valuesBefore, (std::vector<float> { 0.5f, 1.0f, 2.0f, 2.5f }));
    EXPECT_EQ (record.valuesAfter, (std::vector<float> { 0.0f, 3.0f }));
    EXPECT_EQ (fixture.document.hostNotifications, (std::vector<Notification> { { -1, true, false } }));

    // Row indices that do not exist are harmless: reading gives an empty row, and setting one adds
    // no step even when a commit is requested.
    EXPECT_TRUE (model.getHarmonyRow (7).empty());
    model.setHarmonyRow (-1, true);
    EXPECT_EQ (model.undoSteps.size(), 1u);
}

//==============================================================================
TEST (EditModel, DestroyingAHostTrackModelDeletesItsNoteModels)
{
    // The sanitizer build's leak check fails this test if the models are left behind.
    RecordingDocumentServices document;
    document.hostTrack = true;

    // The model is declared after the document and so is destroyed before it, which keeps the
    // document alive while the model's destructor runs.
    EditModel model (document);
    auto owned = std::make_unique<NoteModel> (nullptr, 2);
    owned->analysedAmplitude = { 0.5f };
    model.noteModels[2] = std::move (owned);
    model.updateMaxAmplitude();
    EXPECT_FLOAT_EQ (model.maxAmplitude, 0.5f);
}

} // namespace kaloret
