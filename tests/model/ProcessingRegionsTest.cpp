/*
 * Exercises merging, adding and cutting of the processing regions, which the document keeps as a
 * working and a committed list. Merging touches the working list alone, while adding and cutting
 * start from it and then commit the result. The document double counts repaints and writes made
 * without the render lock, so the tests check those side effects along with the ranges. Cutting
 * can also leave an undo step that holds both complete lists.
 */
#include "RecordingDocumentServices.h"
#include "model/TimeRanges.h"

#include <gtest/gtest.h>

namespace kaloret
{
namespace
{
    using Ranges = std::vector<TimeRange>;

    /** Sets both region lists of the document, as a stored state does. */
    void setRegions (RecordingDocumentServices& document, const Ranges& regions)
    {
        // The document counts region writes made without this lock, and the tests expect that
        // count to be 0, so the setup has to hold it as well.
        const juce::ScopedLock lock (document.renderLock);
        document.setProcessingRegions (TimeRanges::flatten (regions));
    }

    void expectRanges (const Ranges& actual, const Ranges& expected, const std::string& what)
    {
        // A failed ASSERT leaves this helper but not the calling test; it keeps the loop from
        // indexing past the shorter list.
        ASSERT_EQ (actual.size(), expected.size()) << what;
        for (size_t i = 0; i < expected.size(); ++i)
        {
            EXPECT_NEAR (actual[i].first, expected[i].first, 1.0e-6f) << what << " range " << i;
            EXPECT_NEAR (actual[i].second, expected[i].second, 1.0e-6f) << what << " range " << i;
        }
    }

    struct RegionCase
    {
        const char* name;
        Ranges before;
        TimeRange range;
        Ranges after;
    };

    // GoogleTest finds this through the argument's namespace and prints the case name instead of
    // the raw bytes of the struct.
    void PrintTo (const RegionCase& c, std::ostream* out) { *out << c.name; }
    // Becomes part of the test name, so the names in the table must be unique and made of letters
    // and digits.
    std::string caseName (const testing::TestParamInfo<RegionCase>& info) { return info.param.name; }
} // namespace

//==============================================================================
TEST (ProcessingRegions, MergingMergesTheWorkingRegionsOnly)
{
    // The merge itself is checked case by case in ProcessingRegionMerge.
    ModelFixture fixture;
    auto& document = fixture.document;
    // Deliberately unsorted and nested: 5 to 6 and 1 to 2 both vanish into 0 to 10, although one
    // stands before it in the list and the other after.
    const Ranges before { { 5, 6 }, { 0, 10 }, { 12, 13 }, { 1, 2 } };
    setRegions (document, before);

    mergeProcessingRegions (document);

    expectRanges (document.workingProcessingRegions, { { 0, 10 }, { 12, 13 } }, "working");
    // Merging alone does not commit: the caller decides when the edit is done.
    expectRanges (document.processingRegions, before, "committed");
    EXPECT_EQ (document.regionWritesWithoutLock, 0);
}

//==============================================================================
TEST (ProcessingRegions, AddingARangeMergesCommitsAndRepaints)
{
    ModelFixture fixture;
    auto& document = fixture.document;
    setRegions (document, { { 0, 1 }, { 3, 4 }, { 6, 7 } });

    // The new range overlaps the first two regions and bridges the gap from 1 to 3, so they join
    // as 0 to 4. The region from 6 to 7 is not reached and stays separate.
    addProcessingRegion (document, 0.5f, 3.5f);

    expectRanges (document.workingProcessingRegions, { { 0, 4 }, { 6, 7 } }, "working");
    expectRanges (document.processingRegions, { { 0, 4 }, { 6, 7 } }, "committed");
    EXPECT_EQ (document.regionRepaints, 1);
    EXPECT_EQ (document.regionWritesWithoutLock, 0);
    EXPECT_TRUE (fixture.model.undoSteps.empty());
}

//==============================================================================
class RegionSubtraction : public testing::TestWithParam<RegionCase>
{
};

TEST_P (RegionSubtraction, CutsTheRangeAndDropsShortPieces)
{
    ModelFixture fixture;
    auto& document = fixture.document;
    setRegions (document, GetParam().before);

    // The last argument decides on the undo step alone: with false both lists still change and the
    // view is still repainted.
    subtractProcessingRange (document, fixture.model, GetParam().range.first, GetParam().range.second, false);

    expectRanges (document.workingProcessingRegions, GetParam().after, "working");
    expectRanges (document.processingRegions, GetParam().after, "committed");
    EXPECT_EQ (document.regionRepaints, 1);
    EXPECT_EQ (document.regionWritesWithoutLock, 0);
    EXPECT_TRUE (fixture.model.undoSteps.empty()); // no commit, no step
}

// Pieces shorter than 0.05 are dropped and exactly 0.05 stays. Cutting 1 to 1.97 out of 0 to 2
// leaves 0.03 on the right, which goes. The limit applies to the whole list, so an untouched
// region of 0.02 disappears too. A cut that merely touches an end, 10 to 12 against 0 to 10,
// removes nothing.
INSTANTIATE_TEST_SUITE_P (
    Cases, RegionSubtraction,
    testing::Values (RegionCase { "Inside", { { 0, 10 } }, { 2, 3 }, { { 0, 2 }, { 3, 10 } } },
                     RegionCase { "Whole", { { 0, 10 } }, { 0, 10 }, {} },
                     RegionCase { "Touching", { { 0, 10 } }, { 10, 12 }, { { 0, 10 } } },
                     RegionCase { "RightPartTooShort", { { 0, 2 } }, { 1.0f, 1.97f }, { { 0, 1.0f } } },
                     RegionCase { "LeftPartTooShort", { { 0, 2 } }, { 0.04f, 1.0f }, { { 1.0f, 2 } } },
                     RegionCase { "PieceOfFiveHundredthsStays", { { 0, 2 } }, { 0.05f, 2.0f }, { { 0, 0.05f } } },
                     RegionCase { "PieceOfSixHundredthsStays", { { 0, 2 } }, { 0.06f, 2.0f }, { { 0, 0.06f } } },
                     RegionCase { "ShortUntouchedRegionGoesToo", { { 0, 0.02f }, { 1, 3 } }, { 2, 4 }, { { 1, 2 } } },
                     RegionCase { "AcrossTwo", { { 0, 2 }, { 4, 6 } }, { 1, 5 }, { { 0, 1 }, { 5, 6 } } },
                     RegionCase { "SplitPieceSortedIn", { { 0, 10 }, { 11, 12 } }, { 2, 3 }, { { 0, 2 }, { 3, 10 }, { 11, 12 } } }),
    caseName);

TEST (ProcessingRegions, CommittedSubtractionIsOneProcessingRegionStep)
{
    ModelFixture fixture;
    setRegions (fixture.document, { { 0, 2 }, { 3, 5 } });

    subtractProcessingRange (fixture.document, fixture.model, 1.0f, 4.0f, true);

    ASSERT_EQ (fixture.model.undoSteps.size(), 1u);
    const auto& step = fixture.model.undoSteps.front();
    // Regions belong to the document and not to a placement, hence -1 here.
    EXPECT_EQ (step.placementId, -1);
    ASSERT_EQ (step.records.size(), 1u);
    const auto& record = step.records.front();
    EXPECT_EQ (record.type, processingRegion);
    EXPECT_EQ (record.clipId, 0);
    EXPECT_EQ (record.endFrame, -1);
    // The two aux fields hold the start and end of the cut, not an old and a new value.
    EXPECT_FLOAT_EQ (record.auxBefore, 1.0f);
    EXPECT_FLOAT_EQ (record.auxAfter, 4.0f);
    // Regions are stored flat as start and end pairs, and in full, so undo can put back the list
    // without working out the cut in reverse.
    EXPECT_EQ (record.valuesBefore, (std::vector<float> { 0.0f, 2.0f, 3.0f, 5.0f }));
    EXPECT_EQ (record.valuesAfter, (std::vector<float> { 0.0f, 1.0f, 4.0f, 5.0f }));
    EXPECT_EQ (fixture.model.getUndoActionName (static_cast<int> (record.type), false), "Processing Region");
    EXPECT_EQ (fixture.document.regionRepaints, 1);
}

TEST (ProcessingRegions, CuttingALiveEditStartsFromTheWorkingRegions)
{
    // The regions the audio thread plays are the ones cut, and the cut is committed.
    ModelFixture fixture;
    auto& document = fixture.document;
    setRegions (document, { { 0, 4 } });
    {
        const juce::ScopedLock lock (document.renderLock);
        // Moves the working list away from the committed one, which still ends at 4.
        document.setWorkingProcessingRegions ({ { 0, 6 } });
    }

    subtractProcessingRange (document, fixture.model, 1.0f, 2.0f, false);

    // The end at 6 shows which list was cut: starting from the committed one would have given 2 to
    // 4.
    expectRanges (document.processingRegions, { { 0, 1 }, { 2, 6 } }, "committed");
    expectRanges (document.workingProcessingRegions, { { 0, 1 }, { 2, 6 } }, "working");
}

} // namespace kaloret
