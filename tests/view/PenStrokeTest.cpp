/*
 * Checks the two builders of drawn pitch values on their own, without panel, model or pointer: the
 * pen stroke, which grows as values are added, and the sine curve through placed points. Each case
 * builds its own stroke or point list, so nothing carries over and the expected numbers can be
 * worked out by hand.
 */
#include "view/PenStroke.h"
#include "view/SineDrawing.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kaloret
{
namespace
{

// The adds are applied in order. Both end frames are inclusive, so values holds last - first + 1
// entries: 10 to 14 needs five.
struct PenCase
{
    const char* what;
    std::vector<std::pair<int, float>> adds;
    int first, last;
    std::vector<float> values;
};

TEST (PenStroke, GrowsToEitherSideAndRampsOverSkippedFrames)
{
    // A jump from 10 to 14 goes from 60 to 64, so the skipped frames take 61, 62 and 63, whichever
    // end was drawn first. A frame already inside the stroke is overwritten and its neighbours
    // keep their values.
    for (const auto& c : {
             PenCase { "one value", { { 5, 60.0f } }, 5, 5, { 60.0f } },
             PenCase { "to the right", { { 5, 60.0f }, { 6, 61.0f } }, 5, 6, { 60.0f, 61.0f } },
             PenCase { "to the left, at the front", { { 8, 60.0f }, { 7, 62.0f }, { 6, 64.0f } }, 6, 8, { 64.0f, 62.0f, 60.0f } },
             PenCase { "a jump of four to the right", { { 10, 60.0f }, { 14, 64.0f } }, 10, 14, { 60.0f, 61.0f, 62.0f, 63.0f, 64.0f } },
             PenCase { "a jump of four to the left", { { 14, 64.0f }, { 10, 60.0f } }, 10, 14, { 60.0f, 61.0f, 62.0f, 63.0f, 64.0f } },
             PenCase { "back over drawn frames", { { 10, 60.0f }, { 12, 62.0f }, { 11, 70.0f } }, 10, 12, { 60.0f, 70.0f, 62.0f } },
             PenCase { "a negative frame is ignored", { { -3, 50.0f }, { 2, 60.0f } }, 2, 2, { 60.0f } } })
    {
        SCOPED_TRACE (c.what);
        PenStroke stroke;
        for (const auto& [frame, value] : c.adds)
            stroke.add (frame, value);

        EXPECT_EQ (stroke.firstFrame, c.first);
        EXPECT_EQ (stroke.lastFrame, c.last);
        ASSERT_EQ (stroke.values.size(), c.values.size());
        for (size_t i = 0; i < c.values.size(); ++i)
            EXPECT_NEAR (stroke.values[i], c.values[i], 1.0e-5f) << i;
    }
}

// The add after the clear must start anew. If the old end at frame 4 survived, frame 9 would ramp
// from it and leave six values instead of one.
TEST (PenStroke, ClearingEmptiesIt)
{
    PenStroke stroke;
    stroke.add (4, 60.0f);
    stroke.clear();
    EXPECT_TRUE (stroke.isEmpty());
    EXPECT_TRUE (stroke.values.empty());
    stroke.add (9, 61.0f);
    EXPECT_EQ (stroke.firstFrame, 9);
    EXPECT_EQ (stroke.values, std::vector<float> { 61.0f });
}

//==============================================================================
std::vector<DrawingPoint> pointsAt (std::initializer_list<int> frames)
{
    std::vector<DrawingPoint> points;
    for (const int f : frames)
        points.push_back ({ 0.0f, 0.0f, {}, f, false });
    return points;
}

// The search widens from nearest, below before above, and a point's own frame counts as free. With
// 97 and 98 held and a last frame of 100, frame 99 is barred, so 96 is next. If nothing is free,
// nearest itself comes back.
TEST (SineDrawing, APointTakesTheNearestFreeFrameBelowFirst)
{
    struct Case
    {
        const char* what;
        int nearest, own;
        std::initializer_list<int> held;
        int lastFrame, expected;
    };

    for (const auto& c : { Case { "free", 10, -1, { 3, 20 }, 100, 10 },
                           Case { "its own frame", 10, 10, { 10 }, 100, 10 },
                           Case { "held: the one below", 10, -1, { 10 }, 100, 9 },
                           Case { "held below too: the one above", 10, -1, { 9, 10 }, 100, 11 },
                           Case { "its own frame below a held one", 10, 9, { 9, 10 }, 100, 9 },
                           Case { "at frame 0: above", 0, -1, { 0 }, 100, 1 },
                           Case { "not into the last two frames", 98, -1, { 97, 98 }, 100, 96 },
                           Case { "nothing free", 1, -1, { 0, 1, 2 }, 4, 1 } })
    {
        SCOPED_TRACE (c.what);
        EXPECT_EQ (SineDrawing::findFreeFrame (c.nearest, c.own, pointsAt (c.held), c.lastFrame), c.expected);
    }
}

TEST (SineDrawing, TheCurveRunsThroughThePointsOnHalfCosineRamps)
{
    EXPECT_TRUE (SineDrawing::buildCurve ({}).empty());
    EXPECT_EQ (SineDrawing::buildCurve ({ { 7, 61.0f } }), std::vector<float> { 61.0f });

    const auto curve = SineDrawing::buildCurve ({ { 10, 60.0f }, { 14, 64.0f }, { 16, 62.0f } });
    ASSERT_EQ (curve.size(), 7u);
    // From 60 to 64 over four frames the value is 60 + 2 * (1 - cos (pi * k / 4)): about 60.59 at
    // k = 1, 62 at k = 2 and 63.41 at k = 3.
    const float half = 2.0f * (1.0f - std::cos (juce::MathConstants<float>::pi / 4.0f));
    const std::vector<float> expected { 60.0f, 60.0f + half, 62.0f, 64.0f - half, 64.0f, 63.0f, 62.0f };
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR (curve[i], expected[i], 1.0e-4f) << i;
}

} // namespace
} // namespace kaloret
