/*
 * Checks how transferring audio onto the time line and deleting notes change the placements, the
 * processing regions and the undo record. The tests build a fresh fixture, put clips and
 * placements in place, make the edit through the model and then read back the placements, both
 * region lists and the newest record. Set-up transfers pass record as false and so leave no undo
 * step, which makes the front record of the last step the one of the edit under test. Clips run at
 * 100 frames per second, so 0.8 seconds into a clip is frame 80. Two parameterised suites repeat
 * the edits with clip time offsets and check that frames still shown do not move in time.
 */
#include "ClipEditFixture.h"

#include <gtest/gtest.h>

namespace kaloret
{
namespace
{
    using Values = std::vector<float>;
    using Ranges = std::vector<TimeRange>;

    // The size check ends this helper on a mismatch, so the loop never reads past the end of the
    // shorter vector; the calling test still goes on. The tolerance is a hundredth of a 0.01
    // second frame.
    void expectValues (const Values& actual, const Values& expected, const std::string& what)
    {
        ASSERT_EQ (actual.size(), expected.size()) << what;
        for (size_t i = 0; i < expected.size(); ++i)
            EXPECT_NEAR (actual[i], expected[i], 1.0e-4f) << what << " value " << i;
    }

    // Flattening turns { { 1, 2 }, { 3, 4 } } into 1, 2, 3, 4, so a wrong number of regions shows
    // up as a wrong size. Both lists must hold the same ranges, and the counter must show that no
    // region write happened without the lock.
    void expectRegions (const RecordingDocumentServices& document, const Ranges& expected)
    {
        expectValues (TimeRanges::flatten (document.getProcessingRegions()), TimeRanges::flatten (expected), "regions");
        expectValues (TimeRanges::flatten (document.workingProcessingRegions), TimeRanges::flatten (expected), "working regions");
        EXPECT_EQ (document.regionWritesWithoutLock, 0);
    }

    // Start and end are seconds on the time line, offset and source end are seconds in the clip.
    // The placements checked here are not stretched, so end minus start equals source end minus
    // offset. The name in the output tells which placement failed.
    void expectPlacement (const ClipPlacement& placement, double start, double offset, double end, double sourceEnd)
    {
        EXPECT_NEAR (placement.start, start, 1.0e-4) << placement.name;
        EXPECT_NEAR (placement.offset, offset, 1.0e-4) << placement.name;
        EXPECT_NEAR (placement.end, end, 1.0e-4) << placement.name;
        EXPECT_NEAR (placement.sourceEnd, sourceEnd, 1.0e-4) << placement.name;
    }
} // namespace

//==============================================================================
TEST (AudioTransfer, WithoutRecordLeavesTheOthersAndTakesPriority)
{
    ClipEditFixture fixture;
    auto& model = fixture.model;
    fixture.addClip (0, 1000);
    fixture.addClip (1, 1000);

    EXPECT_EQ (fixture.transfer (0, 0.0, 4.0, false), 0);
    juce::String name ("Take 7");
    const auto id = fixture.transferNamed (1, 2.0, 6.0, false, name);

    // Ids count up from 0, so the second placement gets 1.
    EXPECT_EQ (id, 1);
    // A name that is not empty is kept and stored on the placement; an empty one is replaced by a
    // generated name.
    EXPECT_EQ (name, "Take 7");
    EXPECT_EQ (fixture.placement (1).name, "Take 7");
    // The two placements overlap from 2 to 4, yet the earlier one keeps its full timing because
    // nothing is recorded and nothing is cut.
    expectPlacement (fixture.placement (0), 0.0, 0.0, 4.0, 4.0);
    EXPECT_EQ (model.placementOrder.front(), 1);
    // The overlap is held as covered frames of the placement further back in the order, so the one
    // in front has none.
    EXPECT_FALSE (fixture.placement (0).coveredFrames.empty());
    EXPECT_TRUE (fixture.placement (1).coveredFrames.empty());
    EXPECT_EQ (fixture.placement (0).publishedCoveredFrames, fixture.placement (0).coveredFrames);
    EXPECT_TRUE (model.undoSteps.empty());
    EXPECT_TRUE (fixture.document.createdRenderSlots.empty());
    // The ranges 0 to 4 and 2 to 6 merge into a single region.
    expectRegions (fixture.document, { { 0, 6 } });
}

TEST (AudioTransfer, NamesNewPlacementsAfterTheirIds)
{
    ClipEditFixture fixture;
    fixture.addClip (0, 1000);
    fixture.addPlacement (3, 0, 0.0, 1.0);
    fixture.model.archivePlacement (3); // an archived id stays taken

    juce::String name;
    // The highest id in use is the archived 3, so the new id is 4. The generated name counts from
    // one, giving "Clip 5", and is also written back through the name argument.
    EXPECT_EQ (fixture.transferNamed (0, 5.0, 6.0, true, name), 4);
    EXPECT_EQ (name, "Clip 5");
    EXPECT_EQ (fixture.placement (4).name, "Clip 5");
}

TEST (AudioTransfer, CaseACoveredPlacementIsArchived)
{
    ClipEditFixture fixture;
    auto& model = fixture.model;
    fixture.addClip (0, 1000);
    fixture.addClip (1, 1000);
    fixture.transfer (0, 2.0, 4.0, false);

    EXPECT_EQ (fixture.transfer (1, 1.0, 5.0, true), 1);

    // The arriving range 1 to 5 encloses 2 to 4, so nothing of placement 0 stays visible. It moves
    // to the removed placements instead of being destroyed, which lets undo bring it back.
    EXPECT_EQ (model.placements.count (0), 0u);
    EXPECT_EQ (model.removedPlacements.count (0), 1u);
    EXPECT_EQ (fixture.placement (1).name, "Clip 2");
    EXPECT_EQ (fixture.document.parkedSlotSyncs, 2);
    EXPECT_TRUE (fixture.document.createdRenderSlots.empty());
    expectRegions (fixture.document, { { 1, 5 } });

    ASSERT_EQ (model.undoSteps.size(), 1u);
    EXPECT_EQ (model.undoSteps.front().placementId, 1);
    const auto& record = fixture.lastRecord();
    EXPECT_EQ (record.type, audioTransfer);
    // This is 0 although the arriving clip is 1, so the arriving clip can't be read from this
    // field.
    EXPECT_EQ (record.clipId, 0);
    EXPECT_EQ (record.endFrame, -1);
    // The two aux values hold the start and end of the transfer, which undo and redo report as the
    // range to show.
    EXPECT_FLOAT_EQ (record.auxBefore, 1.0f);
    EXPECT_FLOAT_EQ (record.auxAfter, 5.0f);
    EXPECT_EQ (record.intsBefore, (std::vector<int> { 0 }));
    // Each affected placement adds a pair: what was done to it, then the id of the piece split
    // off. The first number is 0 for archived, 1 for split and 2 for trimmed; the second is -1
    // when there is no piece.
    EXPECT_EQ (record.intsAfter, (std::vector<int> { 0, -1 }));
    // Four timing values per affected placement come first, then the flattened regions. An
    // archived placement keeps its own timing, so its four values are zero and only the regions 2
    // to 4 and 1 to 5 carry data.
    expectValues (record.valuesBefore, { 0, 0, 0, 0, 2, 4 }, "before");
    expectValues (record.valuesAfter, { 0, 0, 0, 0, 1, 5 }, "after");
    EXPECT_EQ (model.getUndoActionName (static_cast<int> (record.type), false), "Audio Transfer");
}

TEST (AudioTransfer, CaseBSplitsThePlacementItLandsIn)
{
    ClipEditFixture fixture;
    auto& model = fixture.model;
    fixture.addClip (0, 1000);
    fixture.addClip (1, 1000);
    fixture.transfer (0, 0.0, 6.0, false);

    EXPECT_EQ (fixture.transfer (1, 2.0, 3.0, true), 1);

    // The original placement keeps the part before the transfer, so only its end and source end
    // move, from 6 to 2.
    expectPlacement (fixture.placement (0), 0.0, 0.0, 2.0, 2.0);
    EXPECT_EQ (fixture.placement (1).name, "Clip 2");
    auto& piece = fixture.placement (2);
    EXPECT_EQ (piece.name, "Clip 3");
    // The piece starts where the transfer ends. Its offset is the old offset plus the time
    // skipped, 0 + 3, so the same audio stays at the same time.
    expectPlacement (piece, 3.0, 3.0, 6.0, 6.0);
    EXPECT_EQ (piece.clipId, 2); // a copy of the clip
    ASSERT_NE (model.findNoteModel (2), nullptr);
    EXPECT_EQ (model.findNoteModel (2)->frameTimes, model.findNoteModel (0)->frameTimes);
    // Splitting is the one case of the three that needs a further render slot, because the piece
    // plays from its own copy of the clip.
    EXPECT_EQ (fixture.document.createdRenderSlots, (std::vector<std::pair<int, int>> { { 0, 2 } }));
    // The arriving placement must be in front even though the piece has a higher id.
    EXPECT_EQ (model.placementOrder.front(), 1);
    expectRegions (fixture.document, { { 0, 6 } });

    const auto& record = fixture.lastRecord();
    EXPECT_EQ (record.intsBefore, (std::vector<int> { 0 }));
    EXPECT_EQ (record.intsAfter, (std::vector<int> { 1, 2 }));
    expectValues (record.valuesBefore, { 0, 0, 6, 6, 0, 6 }, "before");
    // A split stores different values after the edit than before it: the left part's new end and
    // source end, 2 and 2, then the piece's start and offset, 3 and 3. The regions follow from the
    // fifth value on.
    expectValues (record.valuesAfter, { 2, 2, 3, 3, 0, 6 }, "after");
}

TEST (AudioTransfer, CaseCTrimsPartlyCoveredPlacements)
{
    ClipEditFixture fixture;
    auto& model = fixture.model;
    fixture.addClip (0, 1000);
    fixture.addClip (1, 1000);
    fixture.transfer (0, 0.0, 4.0, false);
    fixture.transfer (0, 6.0, 9.0, false);

    EXPECT_EQ (fixture.transfer (1, 3.0, 7.0, true), 2);

    expectPlacement (fixture.placement (0), 0.0, 0.0, 3.0, 3.0);
    // One second is cut from the start, so start goes from 6 to 7 and offset from 0 to 1, which is
    // frame 100. End and source end stay as they were.
    expectPlacement (fixture.placement (1), 7.0, 1.0, 9.0, 3.0);
    EXPECT_EQ (fixture.placement (1).startFrame, 100);
    EXPECT_EQ (fixture.placement (2).name, "Clip 3");
    EXPECT_EQ (fixture.document.updatedEngines, (std::vector<int> { 0, 1 }));
    // The transfer from 3 to 7 bridges the gap between 4 and 6, so two regions become one.
    expectRegions (fixture.document, { { 0, 9 } });

    const auto& record = fixture.lastRecord();
    EXPECT_EQ (record.intsBefore, (std::vector<int> { 0, 1 }));
    EXPECT_EQ (record.intsAfter, (std::vector<int> { 2, -1, 2, -1 }));
    // Placement 0 fills the first four values with start, offset, end and source end, placement 1
    // the next four, and the regions 0 to 4 and 6 to 9 the rest. Afterwards one region is left, so
    // the list is two values shorter.
    expectValues (record.valuesBefore, { 0, 0, 4, 4, 6, 0, 9, 3, 0, 4, 6, 9 }, "before");
    expectValues (record.valuesAfter, { 0, 0, 3, 3, 7, 1, 9, 3, 0, 9 }, "after");
}

TEST (AudioTransfer, TouchingPlacementsCountAsAffected)
{
    ClipEditFixture fixture;
    fixture.addClip (0, 1000);
    fixture.transfer (0, 0.0, 4.0, false);
    fixture.transfer (0, 8.0, 9.0, false);

    fixture.transfer (0, 4.0, 8.0, true);

    // The range test includes its bounds: a placement ending at 4 and one starting at 8 both enter
    // the record of a transfer from 4 to 8, although the cut leaves their timing unchanged.
    EXPECT_EQ (fixture.lastRecord().intsBefore, (std::vector<int> { 0, 1 }));
    expectPlacement (fixture.placement (0), 0.0, 0.0, 4.0, 4.0);
    expectPlacement (fixture.placement (1), 8.0, 0.0, 9.0, 1.0);
}

//==============================================================================
struct KeptFrameCase
{
    // Also becomes the last part of the test name, so it may hold only letters, digits and
    // underscores and must differ between cases.
    const char* name;
    float timeOffset;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// struct. Without it a failing case would be printed as raw bytes.
void PrintTo (const KeptFrameCase& c, std::ostream* out) { *out << c.name; }

class AudioTransferKeptFrames : public testing::TestWithParam<KeptFrameCase>
{
};

TEST_P (AudioTransferKeptFrames, KeepTheirTimeLineTime)
{
    ClipEditFixture fixture;
    auto& model = fixture.model;
    fixture.addClipWithNotes (0, GetParam().timeOffset);
    fixture.addClip (1, 1000);
    fixture.transfer (0, 1.0, 8.0, false); // split by the transfer below
    fixture.transfer (0, 6.5, 9.8, false); // trimmed at its start
    fixture.transfer (1, 4.0, 5.0, false); // trimmed at its end (a clip without time offset)

    // This reference is read again after the transfer has added a copy of the clip, so adding a
    // clip must not move the existing ones.
    const auto& clip = *model.findNoteModel (0);
    // Gives the expected time from the placement start before the transfer, because a cut moves
    // the start. With an offset of 0.05, frame 80 of the placement at 1.0 belongs at 0.8 + 0.05 +
    // 1.0 = 1.85.
    const auto timeOf = [&] (double placementStart, int frame)
    { return clip.frameTimes[static_cast<size_t> (frame)] + clip.timeOffset + static_cast<float> (placementStart); };

    fixture.transfer (1, 4.5, 7.0, true);
    // Placement 0 is split with piece 4, while placements 1 and 2 are trimmed. The arriving
    // placement took id 3 before the piece was made.
    EXPECT_EQ (fixture.lastRecord().intsAfter, (std::vector<int> { 1, 4, 2, -1, 2, -1 }));

    // Every frame still shown sits where it sat before.
    const auto& left = fixture.placement (0);
    const auto& right = fixture.placement (4); // the piece split off placement 0
    const auto& trimmed = fixture.placement (1);
    EXPECT_EQ (left.startFrame, 0);
    // The end frame is itself shown, so the loop includes it.
    for (int frame = left.startFrame; frame <= left.endFrame; ++frame)
        EXPECT_NEAR (left.frameToTime (frame), timeOf (1.0, frame), 1.0e-4f) << frame;
    for (int frame = right.startFrame; frame <= right.endFrame; ++frame)
        EXPECT_NEAR (right.frameToTime (frame), timeOf (1.0, frame), 1.0e-4f) << frame;
    for (int frame = trimmed.startFrame; frame <= trimmed.endFrame; ++frame)
        EXPECT_NEAR (trimmed.frameToTime (frame), timeOf (6.5, frame), 1.0e-4f) << frame;

    // The cut placements now begin at the transfer's end and end at its start.
    EXPECT_NEAR (right.frameToTime (right.startFrame), 7.0f, 0.0051f);
    // A cut falls on a whole frame, so it may miss the wanted time by half a frame, 0.005 seconds,
    // plus rounding. With an offset of -0.03, frame 603 of the placement at 1.0 lands on 7.0: 6.03
    // - 0.03 + 1.0.
    EXPECT_NEAR (trimmed.frameToTime (trimmed.startFrame), 7.0f, 0.0051f);
    // The left part must not reach past the transfer's start, but may stop up to one frame, 0.01
    // seconds, short of it.
    EXPECT_LE (left.frameToTime (left.endFrame), 4.5f + 1.0e-4f);
    EXPECT_GT (left.frameToTime (left.endFrame), 4.5f - 0.0101f);
}

// No offset, a later and an earlier one: a cut that ignored the offset or applied it with the
// wrong sign would pass the first case and fail another.
INSTANTIATE_TEST_SUITE_P (TimeOffsets, AudioTransferKeptFrames,
                          testing::Values (KeptFrameCase { "None", 0.0f }, KeptFrameCase { "Later", 0.05f },
                                           KeptFrameCase { "Earlier", -0.03f }),
                          [] (const testing::TestParamInfo<KeptFrameCase>& info) { return std::string (info.param.name); });

//==============================================================================
TEST (AudioTransfer, RegionsFollowClipsOnlyInAPlugInWithoutHostTrack)
{
    for (const bool standalone : { true, false })
    {
        for (const bool hostTrack : { false, true })
        {
            ClipEditFixture fixture;
            fixture.document.standalone = standalone;
            fixture.document.hostTrack = hostTrack;
            fixture.addClip (0, 1000);

            fixture.transfer (0, 1.0, 2.0, true);

            // Just one of the four combinations lets the regions follow the clips; in the other
            // three the list stays empty and no repaint is asked for.
            const bool follows = ! standalone && ! hostTrack;
            EXPECT_EQ (fixture.document.getProcessingRegions().size(), follows ? 1u : 0u) << standalone << hostTrack;
            EXPECT_EQ (fixture.document.regionRepaints, follows ? 1 : 0) << standalone << hostTrack;
        }
    }
}

TEST (AudioTransfer, FirstPlacementSpansHarmonyRowZero)
{
    {
        ClipEditFixture fixture;
        fixture.addClip (0, 1000);
        fixture.transfer (0, 1.0, 3.0, false);
        // The row starts at 0, not at the placement's start of 1.0, and reaches to the latest
        // placement end. The next check pins that end to 3.0, so a wrong end can't hide by being
        // wrong in both places.
        EXPECT_EQ (fixture.model.committedHarmonyRows[0], (HarmonyRow { { 0.0f, fixture.model.getLatestPlacementEnd() } }));
        EXPECT_NEAR (fixture.model.committedHarmonyRows[0][0].second, 3.0f, 1.0e-4f);
        EXPECT_EQ (fixture.model.harmonyRows[0], fixture.model.committedHarmonyRows[0]);

        // Later arrivals leave the row as the user drew it.
        fixture.model.editHarmonyTimeline (0, 5.0f, 6.0f, true);
        // Taken after the user's edit, so the check below holds whatever the edit made of the row.
        const auto row = fixture.model.committedHarmonyRows[0];
        fixture.transfer (0, 4.0, 7.0, false);
        EXPECT_EQ (fixture.model.committedHarmonyRows[0], row);
    }
    {
        ClipEditFixture fixture; // a stored document keeps its stored rows
        // Has to be set before the first transfer, since that is when row 0 would be filled.
        fixture.model.stateLoaded = true;
        fixture.addClip (0, 1000);
        fixture.transfer (0, 1.0, 3.0, false);
        EXPECT_EQ (fixture.model.committedHarmonyRows[0], (HarmonyRow { { 0.0f, 0.0f } }));
    }
}

//==============================================================================
TEST (CollectNoteRuns, GivesOneRangePerRunOfConsecutiveNotes)
{
    ClipEditFixture fixture;
    fixture.addClipWithNotes (0); // notes [0, 60) [80, 120) [140, 180) [200, 240)

    using Runs = std::vector<std::pair<int, int>>;
    // Runs follow note indices, not touching frames. Notes 0 and 1 give 0 to 120 across the unused
    // frames 60 to 80, while 0 and 2 stay apart because note 1 is not selected.
    const struct
    {
        std::set<int> notes;
        int first, last;
        Runs runs;
    } cases[] = {
        { {}, 0, 999, {} },
        { { 1 }, 0, 999, { { 80, 120 } } },
        { { 0, 1, 3 }, 0, 999, { { 0, 120 }, { 200, 240 } } },
        { { 0, 2 }, 0, 999, { { 0, 60 }, { 140, 180 } } },
        { { 0, 1, 2, 3 }, 30, 160, { { 30, 160 } } }, // clamped to the frames given
        { { -1, 1, 99 }, 0, 999, { { 80, 120 } } },   // the temporary note and unknown notes are no runs
    };
    for (const auto& c : cases)
        EXPECT_EQ (fixture.model.collectNoteRuns (c.first, c.last, 0, c.notes), c.runs);

    EXPECT_TRUE (fixture.model.collectNoteRuns (0, 999, 7, { 0 }).empty()); // no such clip
}

//==============================================================================
TEST (DeleteNotes, MiddleNoteSplitsThePlacement)
{
    ClipEditFixture fixture;
    auto& model = fixture.model;
    fixture.addClipWithNotes (0);
    // The last of the 1000 frames lies at 9.99 seconds in the clip, so a placement at 1.0 that
    // shows them all ends at 10.99.
    fixture.addPlacement (0, 0, 1.0, 10.99);
    fixture.setRegions ({ { 1.0f, 10.99f } });

    model.deleteNotes ({ { 0, { 1 } } });

    // Note 1 covers frames 80 to 120, which is 1.8 to 2.2 on the time line. The original keeps the
    // part before it, and the new piece takes the part after it.
    expectPlacement (fixture.placement (0), 1.0, 0.0, 1.8, 0.8);
    auto& piece = fixture.placement (1);
    EXPECT_EQ (piece.name, "Clip 2");
    expectPlacement (piece, 2.2, 1.2, 10.99, 9.99);
    EXPECT_EQ (piece.startFrame, 120);
    EXPECT_EQ (piece.endFrame, 999);
    EXPECT_EQ (piece.clipId, 1);
    EXPECT_EQ (model.findNoteModel (1)->notes, model.findNoteModel (0)->notes); // notes are never erased
    EXPECT_EQ (fixture.document.createdRenderSlots, (std::vector<std::pair<int, int>> { { 0, 1 } }));
    EXPECT_EQ (fixture.document.parkedSlotSyncs, 1);
    expectRegions (fixture.document, { { 1.0f, 1.8f }, { 2.2f, 10.99f } });

    ASSERT_EQ (model.undoSteps.size(), 1u);
    // A transfer step stores the new placement's id here; a delete step, which can span several
    // placements, stores -1.
    EXPECT_EQ (model.undoSteps.front().placementId, -1);
    const auto& record = fixture.lastRecord();
    EXPECT_EQ (record.type, deleteNotesAction);
    EXPECT_EQ (record.clipId, 0); // the placement id
    EXPECT_EQ (record.endFrame, -1);
    // This is 1 when part of the placement stays and 0 when it is archived. The ints after the
    // edit list the ids of the new pieces.
    EXPECT_EQ (record.intsBefore, (std::vector<int> { 1 }));
    EXPECT_EQ (record.intsAfter, (std::vector<int> { 1 }));
    EXPECT_NEAR (record.auxBefore, 1.8f, 1.0e-4f);
    EXPECT_NEAR (record.auxAfter, 2.2f, 1.0e-4f);
    expectValues (record.valuesBefore, { 1, 0, 10.99f, 9.99f, 1, 10.99f }, "before");
    // Only the original placement's new timing is stored. The piece appears by its id alone, and
    // the regions after the cut follow.
    expectValues (record.valuesAfter, { 1, 0, 1.8f, 0.8f, 1, 1.8f, 2.2f, 10.99f }, "after");
    EXPECT_EQ (model.getUndoActionName (static_cast<int> (record.type), false), "Delete Notes");
}

TEST (DeleteNotes, DeletingEveryShownFrameArchivesThePlacement)
{
    ClipEditFixture fixture;
    auto& model = fixture.model;
    fixture.addClipWithNotes (0);
    fixture.addPlacement (0, 0, 1.8, 2.19, 0.8); // shows frames 80..119, the second note
    // Wider than the placement, so that the cut leaves a region on both sides.
    fixture.setRegions ({ { 0.0f, 5.0f } });

    model.deleteNotes ({ { 0, { 1 } } });

    EXPECT_EQ (model.placements.count (0), 0u);
    EXPECT_EQ (model.removedPlacements.count (0), 1u);
    EXPECT_TRUE (fixture.document.createdRenderSlots.empty());
    // The hole ends at 2.19, where the placement ends, and not at 2.2, where the note ends: the
    // cut is limited to what was shown.
    expectRegions (fixture.document, { { 0.0f, 1.8f }, { 2.19f, 5.0f } });

    const auto& record = fixture.lastRecord();
    EXPECT_EQ (record.intsBefore, (std::vector<int> { 0 }));
    EXPECT_TRUE (record.intsAfter.empty());
    // An archived placement keeps its timing, so the four timing values are zero, as they are for
    // a covered placement in a transfer.
    expectValues (record.valuesBefore, { 0, 0, 0, 0, 0, 5 }, "before");
    expectValues (record.valuesAfter, { 0, 0, 0, 0, 0, 1.8f, 2.19f, 5 }, "after");
    EXPECT_NEAR (record.auxBefore, 1.8f, 1.0e-4f);
    EXPECT_NEAR (record.auxAfter, 2.19f, 1.0e-4f);
}

TEST (DeleteNotes, TwoPlacementsMakeOneStepWhoseRecordsHoldTheFinalRegions)
{
    ClipEditFixture fixture;
    auto& model = fixture.model;
    fixture.addClipWithNotes (0);
    fixture.addClipWithNotes (1);
    fixture.addPlacement (0, 0, 1.0, 3.0);
    fixture.addPlacement (1, 1, 5.0, 7.0);
    fixture.setRegions ({ { 1.0f, 3.0f }, { 5.0f, 7.0f } });

    // Placement 1 is named first and placement 9 does not exist. The records still come in id
    // order, and the unknown id adds none.
    model.deleteNotes ({ { 1, { 1 } }, { 0, { 1 } }, { 9, { 0 } } });

    ASSERT_EQ (model.undoSteps.size(), 1u);
    const auto& records = model.undoSteps.front().records;
    ASSERT_EQ (records.size(), 2u);
    EXPECT_EQ (records[0].clipId, 0);
    EXPECT_EQ (records[1].clipId, 1);
    // New ids follow the highest one in use, so placement 0's piece gets 2 and placement 1's piece
    // gets 3.
    EXPECT_EQ (records[0].intsAfter, (std::vector<int> { 2 }));
    EXPECT_EQ (records[1].intsAfter, (std::vector<int> { 3 }));

    const Ranges regionsAfter { { 1.0f, 1.8f }, { 2.2f, 3.0f }, { 5.0f, 5.8f }, { 6.2f, 7.0f } };
    expectRegions (fixture.document, regionsAfter);
    // Undo takes the regions before from the first record; redo may take the regions after
    // from any record.
    expectValues (Values (records[0].valuesBefore.begin() + 4, records[0].valuesBefore.end()), { 1, 3, 5, 7 }, "first before");
    // The regions start at the fifth value, after the four timing values. Every record must hold
    // the regions after both cuts, not those between the first and the second.
    for (const auto& record : records)
        expectValues (Values (record.valuesAfter.begin() + 4, record.valuesAfter.end()), TimeRanges::flatten (regionsAfter),
                      "after");
}

TEST (DeleteNotes, RecordsNothingWhenNoShownNoteIsSelected)
{
    ClipEditFixture fixture;
    auto& model = fixture.model;
    fixture.addClipWithNotes (0);
    fixture.addPlacement (0, 0, 1.0, 3.0);
    fixture.addPlacement (1, 0, 5.0, 5.5, 1.5); // shows frames 150..200, inside the third note
    fixture.addPlacement (2, 0, 7.0, 8.0);
    model.archivePlacement (2);

    // No placement, an archived one, an empty set, only unknown notes, a note outside the
    // shown frames.
    model.deleteNotes ({ { 0, {} }, { 1, { 0 } }, { 2, { 1 } }, { 3, { 0 } } });
    model.deleteNotes ({ { 0, { -1, 50 } } });

    // A step without any change would give the user an undo that does nothing, so no step, update
    // or slot sync may come from these calls.
    EXPECT_TRUE (model.undoSteps.empty());
    EXPECT_EQ (fixture.document.asyncUpdates, 0);
    EXPECT_EQ (fixture.document.parkedSlotSyncs, 0);
    expectPlacement (fixture.placement (0), 1.0, 0.0, 3.0, 2.0);
    expectPlacement (fixture.placement (1), 5.0, 1.5, 5.5, 2.0);
}

//==============================================================================
struct DeleteCase
{
    const char* name;
    float timeOffset;
    std::set<int> notes;
    std::vector<int> firstFrames; // of the placements showing the kept frames, in id order
};

void PrintTo (const DeleteCase& c, std::ostream* out) { *out << c.name; }

class DeleteNotesKeptFrames : public testing::TestWithParam<DeleteCase>
{
};

TEST_P (DeleteNotesKeptFrames, KeepTheirTimeLineTime)
{
    const auto& c = GetParam();
    ClipEditFixture fixture;
    auto& model = fixture.model;
    // The clip is read again after the delete, which can add clip copies, so the reference must
    // stay valid.
    const auto& clip = fixture.addClipWithNotes (0, c.timeOffset);
    // Reaches past the last note, which ends at frame 240, so deleting that note still leaves
    // frames to show after it.
    fixture.addPlacement (0, 0, 1.0, 4.0);
    const auto timeOf = [&] (int frame) { return clip.frameTimes[static_cast<size_t> (frame)] + c.timeOffset + 1.0f; };

    model.deleteNotes ({ { 0, c.notes } });

    std::vector<int> firstFrames;
    for (const auto& entry : model.placements)
    {
        const auto& placement = *entry.second;
        firstFrames.push_back (placement.startFrame);
        for (int frame = placement.startFrame; frame <= placement.endFrame; ++frame)
            EXPECT_NEAR (placement.frameToTime (frame), timeOf (frame), 1.0e-4f) << placement.name << " frame " << frame;
    }
    // The first frames show where the cuts fell. Deleting notes 1 and 2 removes 80 to 180 as one
    // run and leaves parts starting at 0 and 180; deleting 0 and 2 leaves 60 to 140 and the part
    // from 180.
    EXPECT_EQ (firstFrames, c.firstFrames);
}

INSTANTIATE_TEST_SUITE_P (
    Cases, DeleteNotesKeptFrames,
    testing::Values (DeleteCase { "Middle", 0.0f, { 1 }, { 0, 120 } },
                     DeleteCase { "MiddleAfterTimingEdit", 0.05f, { 1 }, { 0, 120 } },
                     DeleteCase { "MiddleWithEarlierTime", -0.03f, { 1 }, { 0, 120 } },
                     DeleteCase { "First", 0.05f, { 0 }, { 60 } },
                     DeleteCase { "FirstAndLast", 0.05f, { 0, 3 }, { 60, 240 } },
                     DeleteCase { "TwoGaps", -0.03f, { 1, 2 }, { 0, 180 } },
                     DeleteCase { "Apart", 0.05f, { 0, 2 }, { 60, 180 } }),
    [] (const testing::TestParamInfo<DeleteCase>& info) { return std::string (info.param.name); });

} // namespace kaloret
