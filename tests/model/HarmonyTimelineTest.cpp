/*
 * Checks how EditModel adds, cuts, clears and expands the time ranges of a harmony row. Each row
 * exists twice: live edits rewrite the working copy from the committed one, and a committed edit
 * updates both and adds a single undo record holding the flattened ranges before and after. The
 * table of cases covers the range arithmetic, while the separate tests cover live dragging,
 * missing rows and the lock around the working rows.
 */
#include "LockWaitCheck.h"
#include "RecordingDocumentServices.h"
#include "model/TimeRanges.h"

#include <gtest/gtest.h>

namespace kaloret
{
namespace
{
    struct RowCase
    {
        const char* name;
        bool add; // editHarmonyTimeline, else removeHarmonyRange
        HarmonyRow before;
        TimeRange range;
        HarmonyRow after;
    };

    void PrintTo (const RowCase& c, std::ostream* out) { *out << c.name; }
    // GoogleTest needs case names that are unique and free of spaces and punctuation, which is why
    // the names in the table are written as one word.
    std::string caseName (const testing::TestParamInfo<RowCase>& info) { return info.param.name; }

    /** A model whose row 0 holds the given ranges in both copies, with nothing recorded. */
    struct RowFixture : ModelFixture
    {
        explicit RowFixture (const HarmonyRow& row)
        {
            model.harmonyRows[0] = row;
            model.committedHarmonyRows[0] = row;
        }
    };

    const EditRecord& onlyRecordOf (const EditModel& model)
    {
        // The function must return a reference even when the check fails, so it hands out a static
        // empty record. The failure is not fatal: the test goes on and its later comparisons fail
        // as well, but nothing is read out of bounds.
        static const EditRecord none;
        if (model.undoSteps.size() != 1 || model.undoSteps.front().records.size() != 1)
        {
            ADD_FAILURE() << "expected one step of one record";
            return none;
        }
        return model.undoSteps.front().records.front();
    }
} // namespace

//==============================================================================
class HarmonyRowEdit : public testing::TestWithParam<RowCase>
{
};

// An add or cut stores its own range in auxBefore and auxAfter, unlike clearing and expanding,
// which store -1 in both.
TEST_P (HarmonyRowEdit, CommittedEditGivesTheRowAndOneRecord)
{
    const auto& c = GetParam();
    RowFixture fixture (c.before);

    if (c.add)
        fixture.model.editHarmonyTimeline (0, c.range.first, c.range.second, true);
    else
        fixture.model.removeHarmonyRange (0, c.range.first, c.range.second, true);

    EXPECT_EQ (fixture.model.committedHarmonyRows[0], c.after);
    EXPECT_EQ (fixture.model.harmonyRows[0], c.after);

    const auto& record = onlyRecordOf (fixture.model);
    EXPECT_EQ (record.type, harmonyTimeline);
    EXPECT_EQ (record.index, 0);
    EXPECT_EQ (record.clipId, 0);
    EXPECT_EQ (record.endFrame, -1);
    EXPECT_EQ (record.auxBefore, c.range.first);
    EXPECT_EQ (record.auxAfter, c.range.second);
    EXPECT_EQ (record.valuesBefore, TimeRanges::flatten (c.before));
    EXPECT_EQ (record.valuesAfter, TimeRanges::flatten (c.after));
    EXPECT_EQ (fixture.model.undoSteps.front().placementId, -1);
}

// An added range is sorted in by its start and then joined to a neighbour it meets: 5.5 to 8 meets
// 5 to 6 and gives 5 to 8, and 1 to 5 touches both neighbours and gives 0 to 6. A cut can split a
// range, shorten it or leave the row empty. A cut from 10 to 12 only touches the range ending at
// 10 and changes nothing, yet it still has to leave one record.
INSTANTIATE_TEST_SUITE_P (
    Cases, HarmonyRowEdit,
    testing::Values (
        // Only neighbours in list order merge: a range meeting an earlier one but not the
        // last stays beside it.
        RowCase { "AddKeptSideBySide", true, { { 0, 1 }, { 5, 6 } }, { 0.5f, 2 }, { { 0, 1 }, { 0.5f, 2 }, { 5, 6 } } },
        RowCase { "AddMerged", true, { { 0, 1 }, { 5, 6 } }, { 5.5f, 8 }, { { 0, 1 }, { 5, 8 } } },
        RowCase { "AddJoinedByTouching", true, { { 0, 1 }, { 5, 6 } }, { 1, 5 }, { { 0, 6 } } },
        RowCase { "AddApart", true, { { 0, 1 } }, { 3, 4 }, { { 0, 1 }, { 3, 4 } } },
        RowCase { "AddIntoEmptyRow", true, {}, { 2, 3 }, { { 2, 3 } } },
        RowCase { "AddSortedIn", true, { { 5, 6 } }, { 1, 2 }, { { 1, 2 }, { 5, 6 } } },
        RowCase { "CutInside", false, { { 0, 10 } }, { 2, 3 }, { { 0, 2 }, { 3, 10 } } },
        RowCase { "CutWholeRange", false, { { 0, 10 } }, { 0, 10 }, {} },
        RowCase { "CutTouchingChangesNothing", false, { { 0, 10 } }, { 10, 12 }, { { 0, 10 } } },
        // Unlike the processing regions, a harmony row keeps short pieces.
        RowCase { "CutShortPieceKept", false, { { 0, 2 } }, { 1.0f, 1.97f }, { { 0, 1.0f }, { 1.97f, 2 } } },
        RowCase { "CutTheEnds", false, { { 0, 2 }, { 4, 6 } }, { 1, 5 }, { { 0, 1 }, { 5, 6 } } },
        RowCase { "CutSplitPieceSortedIn", false, { { 0, 10 }, { 11, 12 } }, { 2, 3 }, { { 0, 2 }, { 3, 10 }, { 11, 12 } } }),
    caseName);

//==============================================================================
TEST (HarmonyTimeline, LiveEditsStartFromTheCommittedRow)
{
    RowFixture fixture ({ { 0, 10 } });
    auto& model = fixture.model;

    model.editHarmonyTimeline (0, 12, 14, false);
    EXPECT_EQ (model.harmonyRows[0], (HarmonyRow { { 0, 10 }, { 12, 14 } }));

    // The subtract starts again from the committed row, so the live add leaves no trace.
    model.removeHarmonyRange (0, 2, 3, false);
    EXPECT_EQ (model.harmonyRows[0], (HarmonyRow { { 0, 2 }, { 3, 10 } }));

    // A drag that shrinks back shows only its last range.
    model.editHarmonyTimeline (0, 12, 16, false);
    // If live adds built on each other, 12 to 16 would swallow 12 to 13 and the row would keep the
    // longer range.
    model.editHarmonyTimeline (0, 12, 13, false);
    EXPECT_EQ (model.harmonyRows[0], (HarmonyRow { { 0, 10 }, { 12, 13 } }));

    EXPECT_EQ (model.committedHarmonyRows[0], (HarmonyRow { { 0, 10 } }));
    EXPECT_TRUE (model.undoSteps.empty());
    EXPECT_EQ (fixture.document.asyncUpdates, 0);

    // The commit takes its before values from the committed row, so the record goes straight from
    // { 0, 10 } to the final row and none of the live positions enter the history.
    model.editHarmonyTimeline (0, 12, 13, true);
    EXPECT_EQ (model.committedHarmonyRows[0], model.harmonyRows[0]);
    EXPECT_EQ (onlyRecordOf (model).valuesBefore, (std::vector<float> { 0, 10 }));
}

TEST (HarmonyTimeline, ClearEmptiesBothCopiesAndRecords)
{
    RowFixture fixture ({ { 0, 2 }, { 3, 4 } });
    auto& model = fixture.model;
    // The extra range exists in the working copy alone. Its absence from valuesBefore below shows
    // that the record is taken from the committed copy.
    model.harmonyRows[0].emplace_back (5, 6); // a live edit under way

    model.clearHarmonyRow (0);

    EXPECT_TRUE (model.harmonyRows[0].empty());
    EXPECT_TRUE (model.committedHarmonyRows[0].empty());
    const auto& record = onlyRecordOf (model);
    EXPECT_EQ (record.type, harmonyTimeline);
    EXPECT_EQ (record.auxBefore, -1.0f);
    EXPECT_EQ (record.auxAfter, -1.0f);
    EXPECT_EQ (record.valuesBefore, (std::vector<float> { 0, 2, 3, 4 }));
    EXPECT_TRUE (record.valuesAfter.empty());

    // Clearing an empty row is still a step.
    model.clearHarmonyRow (0);
    EXPECT_EQ (model.undoSteps.size(), 2u);
}

TEST (HarmonyTimeline, ExpandSpansTheArrangement)
{
    ModelFixture fixture;
    auto& model = fixture.model;
    EXPECT_EQ (model.committedHarmonyRows, (std::vector<HarmonyRow> { { { 0, 0 } } }));

    fixture.addClip (0, 500);
    fixture.addPlacement (0, 0, 1.0, 3.0);
    fixture.addPlacement (1, 0, 2.0, 4.5);
    // The new range joins the zero-length range at 0 that each new model starts with. That one is
    // kept, which is why the before values read 0, 0, 1, 2.
    model.editHarmonyTimeline (0, 1, 2, true);

    model.setHarmonyRow (0, true);

    // The end is compared with a tolerance just once. After that the returned value itself is
    // used, so the row must hold exactly the same float.
    const auto latestEnd = model.getLatestPlacementEnd();
    EXPECT_NEAR (latestEnd, 4.5f, 1.0e-5f);
    EXPECT_EQ (model.committedHarmonyRows[0], (HarmonyRow { { 0.0f, latestEnd } }));
    EXPECT_EQ (model.harmonyRows[0], model.committedHarmonyRows[0]);
    ASSERT_EQ (model.undoSteps.size(), 2u);
    const auto& record = model.undoSteps.back().records.front();
    EXPECT_EQ (record.auxBefore, -1.0f);
    EXPECT_EQ (record.valuesBefore, (std::vector<float> { 0, 0, 1, 2 }));
    EXPECT_EQ (record.valuesAfter, (std::vector<float> { 0.0f, latestEnd }));
}

TEST (HarmonyTimeline, RowsThatAreNotThereAreLeftAlone)
{
    RowFixture fixture ({ { 0, 1 } });
    auto& model = fixture.model;

    // The model has only row 0, so -1 and 1 are the nearest invalid indices on either side.
    for (const int row : { -1, 1 })
    {
        model.editHarmonyTimeline (row, 2, 3, true);
        model.removeHarmonyRange (row, 0, 1, true);
        model.clearHarmonyRow (row);
    }

    EXPECT_EQ (model.harmonyRows, (std::vector<HarmonyRow> { { { 0, 1 } } }));
    EXPECT_EQ (model.committedHarmonyRows, model.harmonyRows);
    EXPECT_TRUE (model.undoSteps.empty());
}

TEST (HarmonyTimeline, EditsOfASecondRowLeaveTheFirstAlone)
{
    RowFixture fixture ({ { 0, 1 } });
    auto& model = fixture.model;
    // A new row is created with a range in it, so it is cleared first to leave only the range
    // added below. The clear is a step of its own, hence the look at the last step.
    model.addHarmonyRow();
    model.clearHarmonyRow (1);

    model.editHarmonyTimeline (1, 2, 3, true);

    EXPECT_EQ (model.harmonyRows[0], (HarmonyRow { { 0, 1 } }));
    EXPECT_EQ (model.harmonyRows[1], (HarmonyRow { { 2, 3 } }));
    EXPECT_EQ (model.undoSteps.back().records.front().index, 1);
}

// A reader holding this lock must never see a row half rewritten, so live edits need it just as
// much as recorded ones. The row count at the end shows that the last call did finish and added
// its row once.
TEST (HarmonyTimeline, WorkingRowsAreWrittenUnderTheHarmonyLock)
{
    RowFixture fixture ({ { 0, 10 } });
    auto& model = fixture.model;
    auto& lock = fixture.document.harmonyLock;

    expectWaitsForLock (lock, [&] { model.editHarmonyTimeline (0, 12, 13, false); }, "live add");
    expectWaitsForLock (lock, [&] { model.removeHarmonyRange (0, 2, 3, false); }, "live subtract");
    expectWaitsForLock (lock, [&] { model.clearHarmonyRow (0); }, "clear");
    expectWaitsForLock (lock, [&] { model.setHarmonyRow (0, false); }, "expand");
    expectWaitsForLock (lock, [&] { model.addHarmonyRow(); }, "new row");
    EXPECT_EQ (model.harmonyRows.size(), 2u);
}

} // namespace kaloret
