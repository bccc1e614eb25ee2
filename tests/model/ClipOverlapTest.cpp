/*
 * Checks how overlapping placements become covered frames. A rebuild turns placement times into
 * overlapRanges with parallel overlapMembers and resets placementOrder to start time. A refresh
 * then uses that order: within a range the member nearest the front sounds and the others get
 * covered frames. The result stays in coveredFrames until a publishing call carries it to
 * publishedCoveredFrames, so the two can differ in between. A rebuild has to come before the first
 * refresh, and a later rebuild discards both results.
 */
#include "RecordingDocumentServices.h"

#include <gtest/gtest.h>

namespace kaloret
{
namespace
{
    using Ranges = std::vector<FrameRange>;

    /** A model with one long clip (100 frames per second) and placements of it. */
    struct OverlapFixture : ModelFixture
    {
        // 2000 frames at 100 per second last 20 seconds, longer than any placement below, so a
        // covered frame is simply the clip time in seconds times 100.
        OverlapFixture() { addClip (0, 2000); }

        void place (int id, double start, double end, double offset = 0.0) { addPlacement (id, 0, start, end, offset); }

        // Works for live placements only: at throws for an archived id, because archiving takes
        // the placement out of this map.
        const Ranges& covered (int id) { return model.placements.at (id)->coveredFrames; }
        const Ranges& published (int id) { return model.placements.at (id)->publishedCoveredFrames; }

        void expectRange (size_t index, float start, float end, std::set<int> members)
        {
            // A failed ASSERT leaves only this helper, not the calling test; it keeps the indexing
            // below from running past overlapRanges.
            ASSERT_LT (index, model.overlapRanges.size());
            EXPECT_NEAR (model.overlapRanges[index].first, start, 1.0e-5f) << index;
            EXPECT_NEAR (model.overlapRanges[index].second, end, 1.0e-5f) << index;
            EXPECT_EQ (model.overlapMembers[index], members) << index;
        }
    };
} // namespace

TEST (ClipOverlaps, TouchingPlacementsDoNotOverlap)
{
    OverlapFixture fixture;
    fixture.place (0, 0.0, 2.0);
    fixture.place (1, 2.0, 4.0);
    fixture.place (2, 4.0004, 5.0); // within a rounded millisecond of the end before

    fixture.model.rebuildClipOverlaps();
    fixture.model.refreshPlacements (true);

    EXPECT_TRUE (fixture.model.overlapRanges.empty());
    EXPECT_TRUE (fixture.model.getOverlappingPlacements().empty());
    // Each placement keeps an entry even when it overlaps nothing, so a lookup by id finds an
    // empty set, not a missing key.
    EXPECT_EQ (fixture.model.overlapsOfPlacement, (std::map<int, std::set<int>> { { 0, {} }, { 1, {} }, { 2, {} } }));
    EXPECT_EQ (fixture.model.placementOrder, (std::deque<int> { 0, 1, 2 }));
    for (int id = 0; id < 3; ++id)
        EXPECT_TRUE (fixture.covered (id).empty()) << id;
}

TEST (ClipOverlaps, ChainOfThreeGivesOneRangePerChangeOfTheSoundingSet)
{
    OverlapFixture fixture;
    auto& model = fixture.model;
    // Added out of start order, so the order 0, 1, 2 expected below cannot be the order of
    // insertion.
    fixture.place (2, 4.0, 7.0);
    fixture.place (0, 0.0, 3.0);
    fixture.place (1, 2.0, 5.0);

    model.rebuildClipOverlaps();

    ASSERT_EQ (model.overlapRanges.size(), 2u);
    // A range closes one millisecond before the sounding set changes: placement 0 stops at 3.0,
    // which gives 2.999. Between 3.0 and 4.0 placement 1 sounds alone, so there is no range.
    fixture.expectRange (0, 2.0f, 2.999f, { 0, 1 });
    fixture.expectRange (1, 4.0f, 4.999f, { 1, 2 });
    // The inner sets hold indexes into overlapRanges, not placement ids; placement 1 belongs to
    // both ranges.
    EXPECT_EQ (model.overlapsOfPlacement, (std::map<int, std::set<int>> { { 0, { 0 } }, { 1, { 0, 1 } }, { 2, { 1 } } }));
    EXPECT_EQ (model.placementOrder, (std::deque<int> { 0, 1, 2 }));
    EXPECT_EQ (model.getOverlappingPlacements(), (std::set<int> { 0, 1, 2 }));

    // Start-time order: each earlier placement stays in front of the next.
    model.refreshPlacements (false);
    EXPECT_TRUE (fixture.covered (0).empty());
    // Covered frames count in the clip, not in the project: 2.0 to 2.999 lies 0 to 0.999 s into
    // placement 1, and 99.9 rounds to 100, so the millisecond taken off costs no frame.
    EXPECT_EQ (fixture.covered (1), (Ranges { { 0, 100 } }));
    EXPECT_EQ (fixture.covered (2), (Ranges { { 0, 100 } }));
    EXPECT_TRUE (fixture.published (1).empty()); // not published yet

    // The last one to the front hides the middle one there too.
    model.refreshClip (2, true);
    EXPECT_EQ (model.placementOrder, (std::deque<int> { 2, 0, 1 }));
    EXPECT_TRUE (fixture.covered (0).empty());
    // The first pair stays because 0 is still ahead of 1. The second is 4.0 to 4.999 less the
    // start 2.0, hence frames 200 to 300.
    EXPECT_EQ (fixture.covered (1), (Ranges { { 0, 100 }, { 200, 300 } }));
    EXPECT_TRUE (fixture.covered (2).empty());
    EXPECT_EQ (fixture.published (1), fixture.covered (1));

    // A rebuild goes back to start-time order and uncovers everything, published included.
    model.rebuildClipOverlaps();
    EXPECT_EQ (model.placementOrder, (std::deque<int> { 0, 1, 2 }));
    for (int id = 0; id < 3; ++id)
    {
        EXPECT_TRUE (fixture.covered (id).empty()) << id;
        EXPECT_TRUE (fixture.published (id).empty()) << id;
    }
}

TEST (ClipOverlaps, RefreshClipSwapsWhichPlacementIsCovered)
{
    OverlapFixture fixture;
    auto& model = fixture.model;
    fixture.place (0, 0.0, 3.0);
    fixture.place (1, 2.0, 5.0);
    model.rebuildClipOverlaps();
    model.refreshPlacements (true);

    EXPECT_TRUE (fixture.covered (0).empty());
    EXPECT_EQ (fixture.covered (1), (Ranges { { 0, 100 } }));

    model.refreshClip (1, true);
    EXPECT_EQ (fixture.covered (0), (Ranges { { 200, 300 } }));
    EXPECT_TRUE (fixture.covered (1).empty());
    EXPECT_EQ (fixture.published (0), (Ranges { { 200, 300 } }));
    EXPECT_TRUE (fixture.published (1).empty());

    // With false, the order and coveredFrames change at once while the published ranges keep the
    // earlier state.
    model.refreshClip (0, false);
    EXPECT_TRUE (fixture.covered (0).empty());
    EXPECT_EQ (fixture.covered (1), (Ranges { { 0, 100 } }));
    EXPECT_EQ (fixture.published (0), (Ranges { { 200, 300 } })); // until published
    model.publishCoveredFrames();
    EXPECT_TRUE (fixture.published (0).empty());
    EXPECT_EQ (fixture.published (1), (Ranges { { 0, 100 } }));
}

TEST (ClipOverlaps, AnOrderShownWithoutPublishingIsTakenBack)
{
    OverlapFixture fixture;
    auto& model = fixture.model;
    fixture.place (0, 0.0, 3.0);
    fixture.place (1, 2.0, 5.0);
    model.rebuildClipOverlaps();
    model.refreshClip (1, true);

    model.refreshClip (0, false);
    ASSERT_EQ (model.placementOrder.front(), 0);
    // Returns to the order last published, with 1 in front, and brings coveredFrames back in line
    // without a separate refresh.
    model.restorePublishedOrder();
    EXPECT_EQ (model.placementOrder.front(), 1);
    EXPECT_EQ (fixture.covered (0), (Ranges { { 200, 300 } }));
    EXPECT_TRUE (fixture.covered (1).empty());

    // Later refreshes start from the order in force, not from the one shown.
    model.refreshPlacements (true);
    EXPECT_EQ (fixture.published (0), (Ranges { { 200, 300 } }));
}

TEST (ClipOverlaps, OneFrameOverlapsAreWidened)
{
    struct Case
    {
        const char* name;
        double offset;
        Ranges expected;
    };
    // Both ends of the overlap round to the same frame, which would leave an empty range. At
    // offset 0.5 the clip times 0.5 and 0.503 both give frame 50 and the range grows down to 49;
    // at frame 0 nothing lies below, so it grows up to 1.
    const Case cases[] = {
        { "atTheClipStart", 0.0, { { 0, 1 } } },
        { "insideTheClip", 0.5, { { 49, 50 } } },
    };

    for (const auto& c : cases)
    {
        OverlapFixture fixture;
        fixture.place (0, 0.0, 1.0);
        fixture.place (1, 0.996, 3.0, c.offset); // overlaps by 3 ms, less than a frame

        fixture.model.rebuildClipOverlaps();
        fixture.model.refreshPlacements (true);

        ASSERT_EQ (fixture.model.overlapRanges.size(), 1u) << c.name;
        fixture.expectRange (0, 0.996f, 0.999f, { 0, 1 });
        EXPECT_TRUE (fixture.covered (0).empty()) << c.name;
        EXPECT_EQ (fixture.covered (1), c.expected) << c.name;
    }
}

TEST (ClipOverlaps, AdjacentCoveredRangesMerge)
{
    OverlapFixture fixture;
    auto& model = fixture.model;
    fixture.place (0, 0.0, 10.0);
    fixture.place (1, 2.0, 4.0);
    fixture.place (2, 4.0, 6.0);
    model.rebuildClipOverlaps();
    // Placements 1 and 2 only touch at 4.0, but the members change there from 0 and 1 to 0 and 2,
    // so two ranges result.
    ASSERT_EQ (model.overlapRanges.size(), 2u);

    model.refreshPlacements (true);
    EXPECT_TRUE (fixture.covered (0).empty());
    EXPECT_EQ (fixture.covered (1), (Ranges { { 0, 200 } }));
    EXPECT_EQ (fixture.covered (2), (Ranges { { 0, 200 } }));

    model.refreshClip (1, false);
    model.refreshClip (2, true);
    EXPECT_EQ (fixture.covered (0), (Ranges { { 200, 600 } })); // (200, 400) and (400, 600) joined
    EXPECT_TRUE (fixture.covered (1).empty());
    EXPECT_TRUE (fixture.covered (2).empty());
}

TEST (ClipOverlaps, HostTrackDocumentsUseTheHostEnd)
{
    for (const bool hostTrack : { false, true })
    {
        OverlapFixture fixture;
        fixture.document.hostTrack = hostTrack;
        fixture.place (0, 0.0, 2.0);
        fixture.place (1, 2.5, 4.0);
        // The placement's own end 2.0 leaves a gap before 2.5, while the host end 3.0 reaches past
        // it, so an overlap appears only where the host end counts.
        fixture.model.placements[0]->hostEnd = 3.0;

        fixture.model.rebuildClipOverlaps();

        EXPECT_EQ (fixture.model.overlapRanges.size(), hostTrack ? 1u : 0u) << hostTrack;
    }
}

TEST (ClipOverlaps, APlacementEndingBeforeItsStartOverlapsNothing)
{
    OverlapFixture fixture;
    fixture.place (0, 5.0, 6.0);
    fixture.place (1, 7.0, 8.0);
    // Written straight to the field, so that the interval runs backwards from 5.0 to 1.0.
    fixture.model.placements[0]->end = 1.0;

    fixture.model.rebuildClipOverlaps();

    EXPECT_TRUE (fixture.model.overlapRanges.empty());
}

TEST (ClipOverlaps, RefreshClipOfAnUnknownIdOnlyPutsItInFront)
{
    OverlapFixture fixture;
    fixture.place (0, 0.0, 3.0);
    fixture.place (1, 2.0, 5.0);
    fixture.model.rebuildClipOverlaps();

    // No placement has id 9, yet it enters the order. 0 and 1 keep their relative order behind it,
    // so 0 still hides the first 100 frames of 1.
    fixture.model.refreshClip (9, true);

    EXPECT_EQ (fixture.model.placementOrder, (std::deque<int> { 9, 0, 1 }));
    EXPECT_EQ (fixture.covered (1), (Ranges { { 0, 100 } }));
}

TEST (ClipOverlaps, ArchivedPlacementsTakeNoPart)
{
    OverlapFixture fixture;
    fixture.place (0, 0.0, 3.0);
    fixture.place (1, 2.0, 5.0);
    fixture.place (2, 2.5, 3.5);
    // Placement 1 would overlap both others. With it archived before the rebuild, only the stretch
    // shared by 0 and 2 is left.
    fixture.model.archivePlacement (1);

    fixture.model.rebuildClipOverlaps();
    fixture.model.refreshPlacements (true);

    ASSERT_EQ (fixture.model.overlapRanges.size(), 1u);
    fixture.expectRange (0, 2.5f, 2.999f, { 0, 2 });
    EXPECT_EQ (fixture.covered (2), (Ranges { { 0, 50 } }));

    // Archived after the rebuild: the refresh skips it.
    fixture.model.archivePlacement (2);
    fixture.model.refreshPlacements (true);
    EXPECT_TRUE (fixture.covered (0).empty());
}

} // namespace kaloret
