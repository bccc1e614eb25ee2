#include "LockWaitCheck.h"
#include "RecordingDocumentServices.h"

#include <gtest/gtest.h>

namespace kaloret
{
namespace
{
    using Ranges = std::vector<TimeRange>;

    void expectRanges (const Ranges& actual, const Ranges& expected, const std::string& what)
    {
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

    void PrintTo (const RegionCase& c, std::ostream* out) { *out << c.name; }
    std::string caseName (const testing::TestParamInfo<RegionCase>& info) { return info.param.name; }
} // namespace

//==============================================================================
class RegionMerge : public testing::TestWithParam<RegionCase>
{
};

TEST_P (RegionMerge, MergesOverlappingNeighboursAndSorts)
{
    ModelFixture fixture;
    auto& regions = fixture.document.regions;
    regions.setProcessingRegions (TimeRanges::flatten (GetParam().before));

    regions.mergeProcessingRegions();

    expectRanges (regions.getWorkingRegions(), GetParam().after, "working");
    // Merging alone does not commit: the caller decides when the edit is done.
    expectRanges (regions.getCommittedRegions(), GetParam().before, "committed");
}

INSTANTIATE_TEST_SUITE_P (
    Cases, RegionMerge,
    testing::Values (RegionCase { "Overlapping", { { 0, 1 }, { 0.5f, 2 }, { 3, 4 } }, {}, { { 0, 2 }, { 3, 4 } } },
                     RegionCase { "Touching", { { 0, 1 }, { 1, 2 } }, {}, { { 0, 2 } } },
                     RegionCase { "Chain", { { 0, 1 }, { 0.5f, 2 }, { 1.5f, 3 } }, {}, { { 0, 3 } } },
                     RegionCase { "Contained", { { 0, 5 }, { 1, 2 } }, {}, { { 0, 5 } } },
                     RegionCase { "ApartAndUnsorted", { { 3, 4 }, { 0, 1 } }, {}, { { 0, 1 }, { 3, 4 } } },
                     RegionCase { "Empty", {}, {}, {} }),
    caseName);

//==============================================================================
TEST (ProcessingRegions, GetProcessingRegionsIsTheCommittedCopyFlat)
{
    ModelFixture fixture;
    auto& regions = fixture.document.regions;
    EXPECT_TRUE (regions.getProcessingRegions().empty());

    regions.setProcessingRegions ({ 0.0f, 1.0f, 3.0f, 4.0f, 9.0f }); // an odd last value is no region
    EXPECT_EQ (regions.getProcessingRegions(), (std::vector<float> { 0.0f, 1.0f, 3.0f, 4.0f }));
    expectRanges (regions.getWorkingRegions(), { { 0, 1 }, { 3, 4 } }, "working");
}

TEST (ProcessingRegions, AddingARangeMergesCommitsAndRepaints)
{
    ModelFixture fixture;
    auto& document = fixture.document;
    document.regions.setProcessingRegions ({ 0.0f, 1.0f, 3.0f, 4.0f, 6.0f, 7.0f });

    document.regions.addProcessingRegion (0.5f, 3.5f);

    expectRanges (document.regions.getWorkingRegions(), { { 0, 4 }, { 6, 7 } }, "working");
    expectRanges (document.regions.getCommittedRegions(), { { 0, 4 }, { 6, 7 } }, "committed");
    EXPECT_EQ (document.regionRepaints, 1);
    EXPECT_TRUE (fixture.model.undoSteps.empty());
}

//==============================================================================
class RegionSubtraction : public testing::TestWithParam<RegionCase>
{
};

TEST_P (RegionSubtraction, CutsTheRangeAndDropsShortPieces)
{
    ModelFixture fixture;
    auto& regions = fixture.document.regions;
    regions.setProcessingRegions (TimeRanges::flatten (GetParam().before));

    regions.subtractProcessingRange (fixture.model, GetParam().range.first, GetParam().range.second, false);

    expectRanges (regions.getWorkingRegions(), GetParam().after, "working");
    expectRanges (regions.getCommittedRegions(), GetParam().after, "committed");
    EXPECT_EQ (fixture.document.regionRepaints, 1);
    EXPECT_TRUE (fixture.model.undoSteps.empty()); // no commit, no step
}

INSTANTIATE_TEST_SUITE_P (
    Cases, RegionSubtraction,
    testing::Values (RegionCase { "Inside", { { 0, 10 } }, { 2, 3 }, { { 0, 2 }, { 3, 10 } } },
                     RegionCase { "Whole", { { 0, 10 } }, { 0, 10 }, {} },
                     RegionCase { "Touching", { { 0, 10 } }, { 10, 12 }, { { 0, 10 } } },
                     RegionCase { "RightPartTooShort", { { 0, 2 } }, { 1.0f, 1.97f }, { { 0, 1.0f } } },
                     RegionCase { "LeftPartTooShort", { { 0, 2 } }, { 0.04f, 1.0f }, { { 1.0f, 2 } } },
                     RegionCase { "ShortUntouchedRegionGoesToo", { { 0, 0.02f }, { 1, 3 } }, { 2, 4 }, { { 1, 2 } } },
                     RegionCase { "AcrossTwo", { { 0, 2 }, { 4, 6 } }, { 1, 5 }, { { 0, 1 }, { 5, 6 } } },
                     RegionCase { "SplitPieceSortedIn", { { 0, 10 }, { 11, 12 } }, { 2, 3 }, { { 0, 2 }, { 3, 10 }, { 11, 12 } } }),
    caseName);

TEST (ProcessingRegions, CommittedSubtractionIsOneProcessingRegionStep)
{
    ModelFixture fixture;
    auto& regions = fixture.document.regions;
    regions.setProcessingRegions ({ 0.0f, 2.0f, 3.0f, 5.0f });

    regions.subtractProcessingRange (fixture.model, 1.0f, 4.0f, true);

    ASSERT_EQ (fixture.model.undoSteps.size(), 1u);
    const auto& step = fixture.model.undoSteps.front();
    EXPECT_EQ (step.placementId, -1);
    ASSERT_EQ (step.records.size(), 1u);
    const auto& record = step.records.front();
    EXPECT_EQ (record.type, processingRegion);
    EXPECT_EQ (record.clipId, 0);
    EXPECT_EQ (record.endFrame, -1);
    EXPECT_FLOAT_EQ (record.auxBefore, 1.0f);
    EXPECT_FLOAT_EQ (record.auxAfter, 4.0f);
    EXPECT_EQ (record.valuesBefore, (std::vector<float> { 0.0f, 2.0f, 3.0f, 5.0f }));
    EXPECT_EQ (record.valuesAfter, (std::vector<float> { 0.0f, 1.0f, 4.0f, 5.0f }));
    EXPECT_EQ (fixture.model.getUndoActionName (static_cast<int> (record.type), false), "Processing Region");
    EXPECT_EQ (fixture.document.regionRepaints, 1);
}

TEST (ProcessingRegions, EveryWriteOfTheWorkingListWaitsForTheRenderLock)
{
    ModelFixture fixture;
    auto& document = fixture.document;
    auto& regions = document.regions;
    regions.setProcessingRegions ({ 0.0f, 1.0f, 0.5f, 2.0f, 3.0f, 4.0f });

    expectWaitsForLock (document.renderLock, [&] { regions.mergeProcessingRegions(); }, "merge");
    expectWaitsForLock (document.renderLock, [&] { regions.addProcessingRegion (5.0f, 6.0f); }, "add");
    expectWaitsForLock (document.renderLock, [&] { regions.subtractProcessingRange (fixture.model, 0.5f, 1.0f, false); }, "subtract");
    expectWaitsForLock (document.renderLock, [&] { regions.setProcessingRegions ({ 0.0f, 1.0f }); }, "set");
    expectRanges (regions.getWorkingRegions(), { { 0, 1 } }, "working");
}

} // namespace kaloret
