/*
 * Checks that undo and redo of clip-level edits, harmony row edits and region cuts bring back the
 * exact earlier and later states. For clip edits a table supplies a set-up and an edit; the test
 * takes a snapshot before and after the edit and compares the live document with them through two
 * rounds of undo and redo. Further tests check that ids, placement objects and frame times survive
 * the round trip. For region cuts the model only reports the range, so the test itself plays the
 * document's part and writes the regions from the record.
 */
#include "ClipEditFixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace kaloret
{
namespace
{
    using Ranges = std::vector<TimeRange>;

    /** What a clip-level edit changes and undo must put back: every placement's timing and
        shown frames, which placements are on the time line, and both region lists. */
    struct TimeLineState
    {
        // Holds copies of the values, not a pointer to the placement, so later edits can't change
        // a snapshot already taken.
        struct Timing
        {
            int clipId;
            double start, offset, end, sourceEnd;
            int startFrame, endFrame;
            juce::String name;
        };

        std::map<int, Timing> active;
        std::set<int> removed;
        Ranges regions, workingRegions;

        // Reads both region lists separately, since an undo that restored only one of them would
        // otherwise go unnoticed. For archived placements just the ids are kept, because their
        // timing is not compared.
        static TimeLineState of (const EditModel& model, const RecordingDocumentServices& document)
        {
            TimeLineState state;
            for (const auto& [id, p] : model.placements)
                state.active[id] = { p->clipId, p->start, p->offset, p->end, p->sourceEnd, p->startFrame, p->endFrame, p->name };
            for (const auto& entry : model.removedPlacements)
                state.removed.insert (entry.first);
            state.regions = document.processingRegions;
            state.workingRegions = document.workingProcessingRegions;
            return state;
        }
    };

    // The tolerance is ten times tighter than the one used for the edits themselves: undo puts
    // stored values back and should add almost no error of its own.
    void expectSameRanges (const Ranges& actual, const Ranges& expected, const std::string& what)
    {
        ASSERT_EQ (actual.size(), expected.size()) << what;
        for (size_t i = 0; i < actual.size(); ++i)
        {
            EXPECT_NEAR (actual[i].first, expected[i].first, 1.0e-5f) << what << " " << i;
            EXPECT_NEAR (actual[i].second, expected[i].second, 1.0e-5f) << what << " " << i;
        }
    }

    /** The same placements on the time line with the same timing, and the same regions. Undo
        keeps what it takes off the time line, so only the placements that were archived before
        must be archived again. */
    void expectSameState (const TimeLineState& actual, const TimeLineState& expected, const std::string& what)
    {
        for (const auto id : expected.removed)
            EXPECT_EQ (actual.removed.count (id), 1u) << what << " archived placement " << id;
        // Equal counts, together with finding each expected id below, prove that both maps hold
        // the same ids.
        ASSERT_EQ (actual.active.size(), expected.active.size()) << what;
        for (const auto& [id, timing] : expected.active)
        {
            // Must end the helper on failure, because the lookup below throws for an id that is
            // not there.
            ASSERT_EQ (actual.active.count (id), 1u) << what << " placement " << id;
            const auto& got = actual.active.at (id);
            const auto where = what + " placement " + std::to_string (id);
            EXPECT_EQ (got.clipId, timing.clipId) << where;
            EXPECT_NEAR (got.start, timing.start, 1.0e-5) << where;
            EXPECT_NEAR (got.offset, timing.offset, 1.0e-5) << where;
            EXPECT_NEAR (got.end, timing.end, 1.0e-5) << where;
            EXPECT_NEAR (got.sourceEnd, timing.sourceEnd, 1.0e-5) << where;
            // Frames are whole numbers and must match exactly; a shift by one frame would be
            // audible at a cut.
            EXPECT_EQ (got.startFrame, timing.startFrame) << where;
            EXPECT_EQ (got.endFrame, timing.endFrame) << where;
            EXPECT_EQ (got.name, timing.name) << where;
        }
        expectSameRanges (actual.regions, expected.regions, what + " regions");
        expectSameRanges (actual.workingRegions, expected.workingRegions, what + " working regions");
    }

    /** The clip-edit document, with its time line state at hand. */
    struct UndoFixture : ClipEditFixture
    {
        TimeLineState state() const { return TimeLineState::of (model, document); }
    };

    struct ClipEditCase
    {
        // Serves as the suffix of the generated test name, so it has to be unique and free of
        // spaces.
        const char* name;
        // Kept apart from the edit so that the test can take its first snapshot between the two.
        std::function<void (UndoFixture&)> setUp;
        std::function<void (UndoFixture&)> edit;
        TimeRange shownRange; // what undo and redo bring into view
    };

    void PrintTo (const ClipEditCase& c, std::ostream* out) { *out << c.name; }

    // A transfer shows its own range and a delete shows the range it cut. For "DeleteMiddleNote"
    // the note at 0.8 to 1.2 in the clip, the offset 0.05 and the placement start 1.0 give 1.85 to
    // 2.25. Transfers set the regions as they go; the delete cases add placements directly and set
    // the regions by hand.
    const ClipEditCase clipEditCases[] = {
        { "TransferCoversA",
          [] (UndoFixture& f) { f.addClip (0, 1000); f.addClip (1, 1000); f.transfer (0, 2.0, 4.0, false); },
          [] (UndoFixture& f) { f.transfer (1, 1.0, 5.0, true); },
          { 1.0f, 5.0f } },
        { "TransferInsideB",
          [] (UndoFixture& f) { f.addClipWithNotes (0, 0.05f); f.addClip (1, 1000); f.transfer (0, 0.0, 6.0, false); },
          [] (UndoFixture& f) { f.transfer (1, 2.0, 3.0, true); },
          { 2.0f, 3.0f } },
        { "TransferAcrossC",
          [] (UndoFixture& f)
          {
              f.addClipWithNotes (0, 0.05f);
              f.addClip (1, 1000);
              f.transfer (0, 0.0, 4.0, false);
              f.transfer (0, 6.0, 9.0, false);
          },
          [] (UndoFixture& f) { f.transfer (1, 3.0, 7.0, true); },
          { 3.0f, 7.0f } },
        { "TransferOverAllThree",
          [] (UndoFixture& f)
          {
              // The three placements meet one transfer from 2.5 to 8.0 in all three ways at once,
              // so a single record has to restore a split, an archived and a trimmed placement.
              f.addClipWithNotes (0, -0.03f);
              f.addClip (1, 1000);
              f.transfer (0, 0.0, 9.0, false); // split
              f.transfer (0, 3.0, 4.0, false); // covered
              f.transfer (0, 7.5, 9.5, false); // trimmed at its start
          },
          [] (UndoFixture& f) { f.transfer (1, 2.5, 8.0, true); },
          { 2.5f, 8.0f } },
        { "DeleteMiddleNote",
          [] (UndoFixture& f) { f.addClipWithNotes (0, 0.05f); f.addPlacement (0, 0, 1.0, 10.99); f.setRegions ({ { 1.0f, 10.99f } }); },
          [] (UndoFixture& f) { f.model.deleteNotes ({ { 0, { 1 } } }); },
          { 1.85f, 2.25f } },
        { "DeleteEveryShownNote",
          [] (UndoFixture& f) { f.addClipWithNotes (0, 0.0f); f.addPlacement (0, 0, 1.8, 2.19, 0.8); f.setRegions ({ { 0.0f, 5.0f } }); },
          [] (UndoFixture& f) { f.model.deleteNotes ({ { 0, { 1 } } }); },
          { 1.8f, 2.19f } },
        { "DeleteInTwoPlacements",
          [] (UndoFixture& f)
          {
              // Both placements are cut in one step. The range to show is the cut in the first
              // placement, 1.8 to 2.2, not one that reaches into the second.
              f.addClipWithNotes (0, 0.0f);
              f.addClipWithNotes (1, 0.05f);
              f.addPlacement (0, 0, 1.0, 3.0);
              f.addPlacement (1, 1, 5.0, 7.0);
              f.setRegions ({ { 1.0f, 3.0f }, { 5.0f, 7.0f } });
          },
          [] (UndoFixture& f) { f.model.deleteNotes ({ { 0, { 1 } }, { 1, { 0, 2 } } }); },
          { 1.8f, 2.2f } },
    };
} // namespace

//==============================================================================
class ClipEditUndo : public testing::TestWithParam<ClipEditCase>
{
};

TEST_P (ClipEditUndo, UndoRestoresAndRedoRepeatsPlacementsAndRegions)
{
    const auto& c = GetParam();
    UndoFixture fixture;
    auto& model = fixture.model;
    c.setUp (fixture);
    // Brings overlaps and shown frames up to date before the snapshot, so that a difference after
    // undo comes from the edit and not from set-up work still pending.
    model.rebuildClipOverlaps();
    model.refreshPlacements (true);
    const auto before = fixture.state();

    c.edit (fixture);
    const auto after = fixture.state();
    // Undo and redo move through the steps without adding or dropping any, which the last checks
    // confirm against this count.
    const auto stepCount = model.undoSteps.size();
    ASSERT_GE (stepCount, 1u);

    // The second round starts from a redone state, so it fails if redo leaves anything behind that
    // the next undo can't handle.
    for (int round = 0; round < 2; ++round)
    {
        const auto label = std::string (round == 0 ? "first" : "second");

        const auto undone = model.undo (true);
        expectSameState (fixture.state(), before, label + " undo");
        EXPECT_NEAR (undone.startTime, c.shownRange.first, 1.0e-4f) << label;
        EXPECT_NEAR (undone.endTime, c.shownRange.second, 1.0e-4f) << label;
        // The current step is the index of the last step in effect. With a single step it is 0
        // after the edit, -1 after undo and 0 again after redo.
        EXPECT_EQ (model.currentStep, static_cast<int> (stepCount) - 2);

        const auto redone = model.redo (true);
        expectSameState (fixture.state(), after, label + " redo");
        EXPECT_NEAR (redone.startTime, c.shownRange.first, 1.0e-4f) << label;
        EXPECT_EQ (model.currentStep, static_cast<int> (stepCount) - 1);
    }

    EXPECT_EQ (model.undoSteps.size(), stepCount);
    EXPECT_EQ (fixture.document.regionWritesWithoutLock, 0);
}

INSTANTIATE_TEST_SUITE_P (Cases, ClipEditUndo, testing::ValuesIn (clipEditCases),
                          [] (const testing::TestParamInfo<ClipEditCase>& info) { return std::string (info.param.name); });

//==============================================================================
TEST (ClipEditUndo, UndoneTransferPieceComesBackUnderItsOwnId)
{
    UndoFixture fixture;
    auto& model = fixture.model;
    fixture.addClip (0, 1000);
    fixture.addClip (1, 1000);
    fixture.transfer (0, 0.0, 6.0, false);
    fixture.transfer (1, 2.0, 3.0, true);
    // The address is kept to check later that redo brings back this very object and not a new one
    // with the same values.
    const auto* piece = model.findPlacement (2);
    ASSERT_NE (piece, nullptr);

    model.undo (true);
    EXPECT_EQ (model.findPlacement (2), nullptr);
    // The transfer used ids 1 and 2. Handing out 2 again while its placement waits for redo would
    // make two placements claim one id.
    EXPECT_EQ (model.getNextPlacementId(), 3); // the undone ids stay taken

    model.redo (true);
    // Compares addresses: undo has to set the piece aside instead of deleting it, or this pointer
    // would no longer be valid.
    EXPECT_EQ (model.findPlacement (2), piece);
    EXPECT_EQ (model.findPlacement (2)->name, "Clip 3");
}

TEST (ClipEditUndo, KeptFramesStayPutThroughUndoAndRedo)
{
    UndoFixture fixture;
    auto& model = fixture.model;
    fixture.addClipWithNotes (0, 0.05f);
    fixture.addPlacement (0, 0, 1.0, 10.99);
    // Held through all the undo and redo calls below, so these must change placement 0 in place.
    const auto& placement = *model.findPlacement (0);
    std::vector<float> times;
    // Covers the whole clip and not just a few frames, since a wrong start and a wrong offset
    // could cancel out at single points.
    for (int frame = 0; frame < 1000; ++frame)
        times.push_back (placement.frameToTime (frame));

    // Notes 0 and 2 remove frames 0 to 60 and 140 to 180, so this cuts the placement's start as
    // well as its middle. Undo must restore the start and the offset together to keep the frames
    // in place.
    model.deleteNotes ({ { 0, { 0, 2 } } });
    model.undo (true);
    model.redo (true);
    model.undo (true);

    for (int frame = 0; frame < 1000; ++frame)
        ASSERT_NEAR (placement.frameToTime (frame), times[static_cast<size_t> (frame)], 1.0e-4f) << frame;
    EXPECT_EQ (placement.startFrame, 0);
}

//==============================================================================
TEST (HarmonyTimelineUndo, RowsComeBackInBothCopies)
{
    // Adding 5.5 to 8 overlaps one range and touches the next, so both join into 5 to 9.
    // Subtracting 2 to 3 hits an empty stretch and leaves the row as it was, yet still makes a
    // step that can be undone. Without placements the expanded row is the empty range 0 to 0.
    const struct
    {
        const char* name;
        std::function<void (EditModel&)> edit;
        HarmonyRow after;
    } cases[] = {
        { "add", [] (EditModel& m) { m.editHarmonyTimeline (0, 5.5f, 8.0f, true); }, { { 0, 1 }, { 5, 9 } } },
        { "subtract", [] (EditModel& m) { m.removeHarmonyRange (0, 2, 3, true); }, { { 0, 1 }, { 5, 6 }, { 8, 9 } } },
        { "clear", [] (EditModel& m) { m.clearHarmonyRow (0); }, {} },
        { "expand", [] (EditModel& m) { m.setHarmonyRow (0, true); }, { { 0, 0 } } },
    };

    for (const auto& c : cases)
    {
        ModelFixture fixture;
        auto& model = fixture.model;
        const HarmonyRow before { { 0, 1 }, { 5, 6 }, { 8, 9 } };
        // Both copies start out equal, as they are when no edit is under way.
        model.harmonyRows[0] = before;
        model.committedHarmonyRows[0] = before;

        c.edit (model);
        ASSERT_EQ (model.committedHarmonyRows[0], c.after) << c.name;

        const auto undone = model.undo (true);
        EXPECT_EQ (model.committedHarmonyRows[0], before) << c.name;
        EXPECT_EQ (model.harmonyRows[0], before) << c.name;
        // Undo asks for the pitch display and redo does not; this difference holds for all four
        // edits.
        EXPECT_TRUE (undone.showPitch) << c.name;

        const auto redone = model.redo (true);
        EXPECT_EQ (model.committedHarmonyRows[0], c.after) << c.name;
        EXPECT_EQ (model.harmonyRows[0], c.after) << c.name;
        EXPECT_FALSE (redone.showPitch) << c.name;
        // Both sides come from the same stored number, so an exact comparison of floats is right
        // here.
        EXPECT_EQ (redone.startTime, model.undoSteps.back().records.front().auxBefore) << c.name;
    }
}

TEST (HarmonyTimelineUndo, UndoDropsALiveEditUnderWay)
{
    ModelFixture fixture;
    auto& model = fixture.model;
    model.editHarmonyTimeline (0, 1, 2, true);
    // Passing false leaves the edit uncommitted, so it has no step of its own.
    model.editHarmonyTimeline (0, 4, 5, false);

    model.undo (true);

    // One undo takes back the committed range 1 to 2 and the live range 4 to 5 with it. Both
    // copies return to the row a new model starts with.
    EXPECT_EQ (model.harmonyRows[0], (HarmonyRow { { 0, 0 } }));
    EXPECT_EQ (model.committedHarmonyRows[0], model.harmonyRows[0]);
}

//==============================================================================
TEST (ProcessingRegionUndo, TheModelLeavesTheRegionsToTheDocument)
{
    // A "Processing Region" step only names its range at model level; the document puts the
    // record's regions back, which must be the regions before and after the cut.
    UndoFixture fixture;
    auto& model = fixture.model;
    fixture.setRegions ({ { 0, 2 }, { 3, 5 } });
    // Cutting 1 to 4 out of 0 to 2 and 3 to 5 shortens both regions, leaving 0 to 1 and 4 to 5.
    subtractProcessingRange (fixture.document, model, 1.0f, 4.0f, true);
    const auto after = fixture.document.processingRegions;

    // Has to be read before the undo, which moves the current step and with it the record that
    // would be returned.
    const auto record = model.peekUndoRecord();
    const auto undone = model.undo (true);
    // The regions are still those after the cut: the model's undo only reports the range from 1 to
    // 4.
    EXPECT_EQ (fixture.document.processingRegions, after);
    EXPECT_FLOAT_EQ (undone.startTime, 1.0f);
    EXPECT_FLOAT_EQ (undone.endTime, 4.0f);
    fixture.setRegions (TimeRanges::fromFlat (record.valuesBefore));
    expectSameRanges (fixture.document.processingRegions, { { 0, 2 }, { 3, 5 } }, "undone");

    // Read before the redo for the same reason, as afterwards this step is no longer the next one
    // to redo.
    const auto redoRecord = model.peekRedoRecord();
    model.redo (true);
    fixture.setRegions (TimeRanges::fromFlat (redoRecord.valuesAfter));
    expectSameRanges (fixture.document.processingRegions, after, "redone");
}

} // namespace kaloret
