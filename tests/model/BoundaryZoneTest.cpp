#include "model/BoundaryZone.h"

#include <gtest/gtest.h>

namespace kaloret
{
namespace
{

//==============================================================================
// Twenty frames, boundary at 10, both notes 10 long: left limit 5, right limit 15, and only the
// extremum and unvoiced candidates are in reach. Left median 60 (frame 5), right median 61.
std::vector<float> makeShortCurve()
{
    return { 59.0f, 59.8f, 59.85f, 59.9f, 59.95f, 60.0f, 60.1f, 59.5f, 61.5f, 61.0f,
             61.0f, 61.0f, 61.0f, 61.0f, 61.0f, 61.0f, 61.0f, 61.0f, 61.0f, 61.0f };
}

// A rising ramp without flats or extremes: every candidate stays at its limit.
std::vector<float> makeRamp (int length)
{
    std::vector<float> x;
    for (int i = 0; i < length; ++i)
        x.push_back (60.0f + 0.1f * (float) i);
    return x;
}

// Sixty frames, boundary at 30, both notes 30 long: left limit 16, right limit 44. The left note
// rises 59 .. 60.45 (median 59.8), the right one rises from 62 (median 62.75).
std::vector<float> makeLongCurve()
{
    std::vector<float> x;
    for (int i = 0; i < 30; ++i)
        x.push_back (59.0f + 0.05f * (float) i);
    for (int i = 30; i < 60; ++i)
        x.push_back (62.0f + 0.05f * (float) (i - 30));
    return x;
}

struct BoundaryCase
{
    const char* name;
    std::vector<float> curve;
    std::vector<int> unvoicedFrames;
    int boundary, lengthBefore, lengthAfter;
    BoundaryZone expected;
};

std::vector<BoundaryCase> makeBoundaryCases()
{
    std::vector<BoundaryCase> cases;

    // Medians 60 and 61 are apart: the maximum at 8 (61.5) suits only the right note, so the
    // minimum at 7 wins on the left.
    cases.push_back ({ "ExtremumSuitingOtherSideIsSkipped", makeShortCurve(), {}, 10, 10, 10, { 7, 15, 7, 15 } });

    // Left median 60.01: 0.99 from the right median counts as near, so the maximum at 8 suits too.
    {
        auto x = makeShortCurve();
        x[5] = 60.01f;
        cases.push_back ({ "MediansLessThanOneApartAreNear", x, {}, 10, 10, 10, { 8, 15, 8, 15 } });
    }

    // An unvoiced boundary: the fades meet at the boundary, the zone stays.
    cases.push_back ({ "UnvoicedBoundary", makeShortCurve(), { 10 }, 10, 10, 10, { 10, 10, 7, 15 } });

    // Unvoiced frames inside the notes end the zone on both sides.
    cases.push_back ({ "UnvoicedFramesInsideNotes", makeShortCurve(), { 8, 13 }, 10, 10, 10, { 8, 13, 8, 13 } });

    // A maximum on the right that suits the right note ends the zone there.
    {
        auto x = makeShortCurve();
        x[12] = 61.5f;
        cases.push_back ({ "RightExtremumSuitingRight", x, {}, 10, 10, 10, { 7, 12, 7, 12 } });
    }

    // A minimum on the right closer to the left median is skipped.
    {
        auto x = makeShortCurve();
        x[12] = 59.8f;
        cases.push_back ({ "RightExtremumSuitingLeftIsSkipped", x, {}, 10, 10, 10, { 7, 15, 7, 15 } });
    }

    // Limits: 45 % of each note's length, frame 0 and the curve's end for empty neighbours.
    cases.push_back ({ "PlainRampStaysAtLimits", makeRamp (20), {}, 10, 10, 10, { 5, 15, 5, 15 } });
    cases.push_back ({ "NoNoteBeforeReachesFrameZero", makeRamp (20), {}, 10, 0, 10, { 0, 15, 0, 15 } });
    cases.push_back ({ "NoNoteAfterReachesCurveEnd", makeRamp (20), {}, 10, 10, 0, { 5, 20, 5, 20 } });
    // round(0.45 x 9) = round(4.05) = 4 and round(0.45 x 11) = round(4.95) = 5.
    cases.push_back ({ "LimitsRoundToNearest", makeRamp (30), {}, 15, 9, 11, { 11, 20, 11, 20 } });

    cases.push_back ({ "LongRampStaysAtLimits", makeLongCurve(), {}, 30, 30, 30, { 16, 44, 16, 44 } });

    // A flat run reaching below P - 9 on the left: the zone starts after the first flat pair
    // found scanning down from P - 9.
    {
        auto x = makeLongCurve();
        for (int i = 18; i < 30; ++i)
            x[(size_t) i] = 60.0f;
        cases.push_back ({ "FlatRunBeforeBoundary", x, {}, 30, 30, 30, { 22, 44, 22, 44 } });
    }

    // A flat run on the right: the zone ends at the first frame of the first flat pair found
    // scanning up from P + 9.
    {
        auto x = makeLongCurve();
        for (int i = 31; i < 42; ++i)
            x[(size_t) i] = 62.5f;
        cases.push_back ({ "FlatRunAfterBoundary", x, {}, 30, 30, 30, { 16, 38, 16, 38 } });
    }

    // Not a mirror of the left side: a right flat pair is judged by its far frame. Frame 38
    // (60.795) is nearer the left median 59.8, frame 39 (60.805) nearer the right median 61.8;
    // the pair ends the zone at 38 although 38 itself does not suit the right note.
    {
        auto x = makeLongCurve();
        for (int i = 30; i < 38; ++i)
            x[(size_t) i] = 62.0f - 0.05f * (float) (i - 30);
        x[38] = 60.795f;
        x[39] = 60.805f;
        for (int i = 40; i < 60; ++i)
            x[(size_t) i] = 61.33f + 0.05f * (float) (i - 40);
        cases.push_back ({ "RightFlatPairJudgedByFarFrame", x, {}, 30, 30, 30, { 16, 38, 16, 38 } });
    }

    return cases;
}

void PrintTo (const BoundaryCase& c, std::ostream* os) { *os << c.name; }

class RefineNoteBoundaryTest : public ::testing::TestWithParam<BoundaryCase> {};

TEST_P (RefineNoteBoundaryTest, GivesExpectedZone)
{
    const auto& c = GetParam();
    std::vector<bool> voiced (c.curve.size(), true);
    for (auto frame : c.unvoicedFrames)
        voiced[(size_t) frame] = false;

    const auto zone = refineNoteBoundary (c.curve, voiced, c.boundary, c.lengthBefore, c.lengthAfter);

    EXPECT_EQ (zone.crossStart, c.expected.crossStart);
    EXPECT_EQ (zone.crossEnd, c.expected.crossEnd);
    EXPECT_EQ (zone.zoneStart, c.expected.zoneStart);
    EXPECT_EQ (zone.zoneEnd, c.expected.zoneEnd);
}

INSTANTIATE_TEST_SUITE_P (Cases, RefineNoteBoundaryTest, ::testing::ValuesIn (makeBoundaryCases()),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST (RefineNoteBoundary, MediansExactlyOneApartAreNotNear)
{
    // Left median 60, right median 61.0: the maximum at 8 is skipped. Lowering every right
    // value to 60.99 makes the medians near and the maximum counts.
    auto x = makeShortCurve();
    const std::vector<bool> voiced (x.size(), true);
    EXPECT_EQ (refineNoteBoundary (x, voiced, 10, 10, 10).zoneStart, 7);

    for (int i = 9; i < 20; ++i)
        x[(size_t) i] = 60.99f;
    EXPECT_EQ (refineNoteBoundary (x, voiced, 10, 10, 10).zoneStart, 8);
}

TEST (RefineNoteBoundary, ShortCurvesAreNeverReadOutside)
{
    const std::vector<float> x { 60.0f, 62.0f };
    const std::vector<bool> voiced { true, true };

    const auto zone = refineNoteBoundary (x, voiced, 1, 1, 40);
    EXPECT_EQ (zone.zoneStart, 1);
    EXPECT_EQ (zone.zoneEnd, 2);
}

} // namespace
} // namespace kaloret
