/*
 * Checks how processing regions, pairs of start and end times, are moved, merged and committed.
 * Two tests call the list functions directly; the others go through editProcessingRegion with a
 * recording document that counts repaints, writes and writes made without the lock. A live drag
 * starts from the committed list and changes the working list, while a commit changes both and
 * adds one undo step. The fixture gives both lists the same regions, so a later difference comes
 * from the drag under test.
 */
#include "RecordingDocumentServices.h"

#include "model/ProcessingRegions.h"

#include <gtest/gtest.h>

namespace kaloret
{
namespace
{
    using Regions = std::vector<std::pair<float, float>>;

    struct RegionFixture
    {
        RegionFixture (Regions regions)
        {
            fixture.document.processingRegions = regions;
            fixture.document.workingProcessingRegions = regions;
            // The upper limit for dragged times: a drag to 50 ends at 20.
            fixture.document.projectLength = 20.0f;
        }

        void drag (int index, bool editStart, float time, bool commit)
        {
            editProcessingRegion (fixture.document, fixture.model, index, editStart, time, commit);
        }

        // Must stay above the two references, since members are initialised in declaration order
        // and both refer into it.
        ModelFixture fixture;
        RecordingDocumentServices& document = fixture.document;
        EditModel& model = fixture.model;
    };
} // namespace

TEST (ProcessingRegionEdges, ARegionStaysAtLeastATenthOfASecondLong)
{
    struct Case { const char* what; bool editStart; float time; std::pair<float, float> expected; };
    // The pairs are compared exactly, so the limits are written as the sums 4.0f - 0.1f and 2.0f +
    // 0.1f rather than as rounded literals. A start at 3.95 would leave 0.05, so it is held at
    // 3.9.
    const Case cases[] = {
        { "start moved", true, 2.5f, { 2.5f, 4.0f } },
        { "start dragged onto the end", true, 3.95f, { 4.0f - 0.1f, 4.0f } },
        { "start dragged past the end", true, 9.0f, { 4.0f - 0.1f, 4.0f } },
        { "end moved", false, 6.0f, { 2.0f, 6.0f } },
        { "end dragged onto the start", false, 2.05f, { 2.0f, 2.0f + 0.1f } },
        { "end dragged before the start", false, 0.5f, { 2.0f, 2.0f + 0.1f } },
    };

    for (const auto& c : cases)
    {
        ProcessingRegionList regions { { 2.0f, 4.0f } };
        moveProcessingRegionEdge (regions, 0, c.editStart, c.time);
        EXPECT_EQ (regions.front(), c.expected) << c.what;
    }

    ProcessingRegionList regions { { 2.0f, 4.0f } };
    // With one region, 1 is just past the list and -1 lies before it; both calls must leave the
    // list alone.
    moveProcessingRegionEdge (regions, 1, true, 0.0f);
    moveProcessingRegionEdge (regions, -1, true, 0.0f);
    EXPECT_EQ (regions, (ProcessingRegionList { { 2.0f, 4.0f } }));
}

TEST (ProcessingRegionMerge, JoinsEveryOverlapAfterSorting)
{
    struct Case { const char* what; ProcessingRegionList input, expected; };
    // Regions that share an end point count as overlapping: (0, 1) and (1, 3) become (0, 3). The
    // result is sorted by start even where nothing is joined.
    const Case cases[] = {
        { "apart", { { 0, 1 }, { 2, 3 } }, { { 0, 1 }, { 2, 3 } } },
        { "touching", { { 0, 1 }, { 1, 3 } }, { { 0, 3 } } },
        { "overlapping", { { 0, 2 }, { 1, 3 }, { 5, 6 } }, { { 0, 3 }, { 5, 6 } } },
        { "a chain", { { 0, 1 }, { 0.5f, 2 }, { 1.5f, 3 } }, { { 0, 3 } } },
        { "contained", { { 0, 5 }, { 1, 2 } }, { { 0, 5 } } },
        // Comparing neighbours alone would leave (5, 6) overlapping (0, 10).
        { "containing several", { { 0, 10 }, { 1, 2 }, { 5, 6 } }, { { 0, 10 } } },
        { "an end dragged over two", { { 0, 4.5f }, { 2, 3 }, { 4, 5 } }, { { 0, 5 } } },
        { "a start dragged before its neighbour", { { 1, 2 }, { 4, 5 }, { 0.5f, 6 } }, { { 0.5f, 6 } } },
        { "unsorted apart", { { 4, 5 }, { 0, 1 } }, { { 0, 1 }, { 4, 5 } } },
        { "empty", {}, {} },
    };

    for (const auto& c : cases)
    {
        auto regions = c.input;
        mergeOverlappingRegions (regions);
        EXPECT_EQ (regions, c.expected) << c.what;
    }
}

TEST (ProcessingRegionEdit, LiveDragsStartFromTheCommittedRegionsAndRecordNothing)
{
    RegionFixture f ({ { 1.0f, 3.0f }, { 5.0f, 8.0f } });

    f.drag (0, false, 4.0f, false);
    f.drag (0, false, 6.0f, false); // over the next region: joined
    EXPECT_EQ (f.document.workingProcessingRegions, (Regions { { 1.0f, 8.0f } }));

    f.drag (0, false, 3.5f, false); // back again: nothing of the earlier call stays
    EXPECT_EQ (f.document.workingProcessingRegions, (Regions { { 1.0f, 3.5f }, { 5.0f, 8.0f } }));

    EXPECT_EQ (f.document.processingRegions, (Regions { { 1.0f, 3.0f }, { 5.0f, 8.0f } }));
    EXPECT_TRUE (f.model.undoSteps.empty());
    // One repaint for each of the three live drags.
    EXPECT_EQ (f.document.regionRepaints, 3);
    EXPECT_EQ (f.document.regionWritesWithoutLock, 0);
}

TEST (ProcessingRegionEdit, ACommitRecordsOneDocumentStep)
{
    RegionFixture f ({ { 1.0f, 3.0f }, { 5.0f, 8.0f } });

    // The start of (5, 8) moves to 2, inside (1, 3). The resulting (2, 8) joins its neighbour as
    // (1, 8).
    f.drag (1, true, 2.0f, true);

    const Regions merged { { 1.0f, 8.0f } };
    EXPECT_EQ (f.document.processingRegions, merged);
    EXPECT_EQ (f.document.workingProcessingRegions, merged);
    EXPECT_EQ (f.document.regionWritesWithoutLock, 0);

    ASSERT_EQ (f.model.undoSteps.size(), 1u);
    const auto& step = f.model.undoSteps[0];
    EXPECT_EQ (step.placementId, -1);
    ASSERT_EQ (step.records.size(), 1u);
    const auto& record = step.records[0];
    EXPECT_EQ (record.type, static_cast<std::uint32_t> (processingRegion));
    EXPECT_EQ (record.clipId, 0);
    // Both aux fields hold the dragged time, while the value lists hold the regions flattened to
    // start, end, start, end.
    EXPECT_EQ (record.auxBefore, 2.0f);
    EXPECT_EQ (record.auxAfter, 2.0f);
    EXPECT_EQ (record.valuesBefore, (std::vector<float> { 1.0f, 3.0f, 5.0f, 8.0f }));
    EXPECT_EQ (record.valuesAfter, (std::vector<float> { 1.0f, 8.0f }));
    EXPECT_EQ (f.model.listUndoSteps().at (0).first, "Processing Region");
    EXPECT_EQ (f.document.hostNotifications.size(), 1u);
    EXPECT_EQ (f.document.hostNotifications[0].clipId, -1);

    // The model leaves the regions to the document's undo; the range is the dragged time.
    const auto range = f.model.undo (true);
    EXPECT_EQ (range.startTime, 2.0f);
    EXPECT_EQ (f.document.processingRegions, merged);
    EXPECT_EQ (f.model.currentStep, -1);
}

TEST (ProcessingRegionEdit, TimesAreKeptWithinTheProject)
{
    RegionFixture f ({ { 1.0f, 3.0f } });

    f.drag (0, false, 50.0f, true);
    EXPECT_EQ (f.document.processingRegions, (Regions { { 1.0f, 20.0f } }));
    // The record keeps the limited time 20, not the requested 50.
    EXPECT_EQ (f.model.undoSteps.back().records[0].auxBefore, 20.0f);

    f.drag (0, true, -4.0f, true);
    EXPECT_EQ (f.document.processingRegions, (Regions { { 0.0f, 20.0f } }));

    f.drag (3, true, 1.0f, true); // no such region
    // Still the two steps of the drags above; the third commit found no region and recorded
    // nothing.
    EXPECT_EQ (f.model.undoSteps.size(), 2u);
    EXPECT_EQ (f.document.processingRegions, (Regions { { 0.0f, 20.0f } }));
}

TEST (ProcessingRegionEdit, AnIndexWithoutARegionStillRepaints)
{
    for (const int index : { -1, 1, 7 })
    {
        for (const bool commit : { false, true })
        {
            // A new fixture for each combination keeps the counters at one call's worth, so a
            // repaint count of 1 belongs to this drag alone.
            RegionFixture f ({ { 1.0f, 3.0f } });
            f.drag (index, true, 2.0f, commit);
            EXPECT_EQ (f.document.regionRepaints, 1) << index << (commit ? " committed" : " live");
            EXPECT_EQ (f.document.regionWrites, 0);
            EXPECT_TRUE (f.model.undoSteps.empty());
        }
    }
}

} // namespace kaloret
