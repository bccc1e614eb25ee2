/*
 * Checks the guess of a musical key from a list of note pitches. Pitches are gathered into a
 * histogram of twelve pitch classes, and detectScales returns 24 candidates, one major and one
 * minor per tonic, sorted by falling score. The histogram and the Pearson correlation are also
 * tested by themselves.
 */
#include "model/KeyDetection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

namespace kaloret
{

namespace
{
    struct Expected
    {
        // The tonic as a pitch class from 0 for C to 11 for B, with 100 added for the major keys
        // on 3, 8 and 10, so E-flat major is 103.
        int keyCode;
        int scaleIndex;
        float score;
    };

    void expectTopCandidates (const std::vector<float>& pitches, const std::vector<Expected>& expected)
    {
        const auto candidates = detectScales (pitches);
        ASSERT_EQ (candidates.size(), 24u);

        for (size_t i = 0; i < expected.size(); ++i)
        {
            SCOPED_TRACE (i);
            EXPECT_EQ (candidates[i].keyCode, expected[i].keyCode);
            EXPECT_EQ (candidates[i].scaleIndex, expected[i].scaleIndex);
            // The expected scores are written with three decimals, so the tolerance is half a unit
            // of the last one.
            EXPECT_NEAR (candidates[i].score, expected[i].score, 5.0e-4f);
        }
    }
}

TEST (KeyDetection, ScalesOfEFlatAndCMajorRankTheirKeyFirst)
{
    {
        SCOPED_TRACE ("E-flat major");
        // These pitches are the C major scale moved up by 3 semitones, so the scores equal those
        // of the next block and the tonics shift with it: 0 becomes 3, 5 becomes 8, and 9 wraps
        // round to 0.
        expectTopCandidates ({ 63, 65, 67, 68, 70, 72, 74 }, { { 103, 0, 0.924f }, { 108, 0, 0.897f }, { 0, 1, 0.876f } });
    }
    {
        SCOPED_TRACE ("C major");
        expectTopCandidates ({ 60, 62, 64, 65, 67, 69, 71 }, { { 0, 0, 0.924f }, { 5, 0, 0.897f }, { 9, 1, 0.876f } });
    }
    {
        // Pitches a little off the semitone still land on the same key.
        SCOPED_TRACE ("C major, slightly out of tune");
        const auto candidates = detectScales ({ 60.1f, 61.9f, 64.2f, 64.9f, 67.05f, 68.8f, 71.1f });
        EXPECT_EQ (candidates[0].keyCode, 0);
        EXPECT_EQ (candidates[0].scaleIndex, 0);
    }
}

// Equal scores must keep the table order, major before minor for each tonic. Index 6 is thus tonic
// 3 major with code 103, and index 7 is tonic 3 minor with plain 3.
TEST (KeyDetection, EmptyInputGivesEveryKeyAtOneHalfInTableOrder)
{
    const auto candidates = detectScales ({});
    ASSERT_EQ (candidates.size(), 24u);

    for (int i = 0; i < 24; ++i)
    {
        SCOPED_TRACE (i);
        const auto tonic = i / 2;
        const auto major = i % 2 == 0;
        const auto flat = major && (tonic == 3 || tonic == 8 || tonic == 10);
        EXPECT_EQ (candidates[(size_t) i].keyCode, flat ? tonic + 100 : tonic);
        EXPECT_EQ (candidates[(size_t) i].scaleIndex, major ? 0 : 1);
        EXPECT_EQ (candidates[(size_t) i].score, 0.5f);
    }
}

TEST (KeyDetection, EveryTonicAppearsOnceAsMajorAndOnceAsMinor)
{
    const std::vector<std::vector<float>> inputs { { 57, 59, 60, 62, 64, 65, 67 }, { 61.5f }, { -4.0f, 200.0f } };

    for (const auto& pitches : inputs)
    {
        const auto candidates = detectScales (pitches);
        ASSERT_EQ (candidates.size(), 24u);

        std::set<std::pair<int, int>> seen;
        for (size_t i = 0; i < candidates.size(); ++i)
        {
            const auto& c = candidates[i];
            // The 100 is taken off again so that both spellings count as the same tonic. With 24
            // candidates, 24 distinct pairs leave no room for a duplicate or a gap.
            seen.insert ({ c.keyCode >= 100 ? c.keyCode - 100 : c.keyCode, c.scaleIndex });
            EXPECT_GE (c.score, 0.0f);
            EXPECT_LE (c.score, 1.0f);
            if (i > 0)
                EXPECT_GE (candidates[i - 1].score, c.score);
        }

        EXPECT_EQ (seen.size(), 24u);
    }
}

// A pitch shares a weight of 1 between its two nearest semitones: 61.25 gives 0.75 to bin 1 and
// 0.25 to bin 2. Negative pitches add their whole weight to bin 0, so -0.25 adds 1 and 0.25 adds
// 0.75, which makes 1.75.
TEST (KeyDetection, HistogramSplitsPitchesBetweenNeighbouringSemitones)
{
    struct Case
    {
        const char* what;
        std::vector<float> pitches;
        std::vector<std::pair<int, float>> bins;
    };

    const auto inf = std::numeric_limits<float>::infinity();
    const Case cases[] = {
        { "a semitone counts whole", { 64.0f }, { { 4, 1.0f } } },
        { "halfway splits evenly", { 60.5f }, { { 0, 0.5f }, { 1, 0.5f } } },
        { "closer semitone gets more", { 61.25f }, { { 1, 0.75f }, { 2, 0.25f } } },
        { "the split wraps from B to C", { 71.5f }, { { 11, 0.5f }, { 0, 0.5f } } },
        { "negative pitches count as 0", { -3.2f, -0.5f }, { { 0, 2.0f } } },
        { "between -1 and 0 splits with nothing", { -0.25f, 0.25f }, { { 0, 1.75f }, { 1, 0.25f } } },
        { "pitches that are not finite are left out", { std::nanf (""), inf, -inf }, {} },
        { "repeats add up", { 67.0f, 67.0f, 79.0f }, { { 7, 3.0f } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Bins that a case does not list must be zero, so stray weight is caught too.
        std::vector<float> expected (12, 0.0f);
        for (const auto& [bin, value] : c.bins)
            expected[(size_t) bin] = value;

        const auto histogram = buildPitchClassHistogram (c.pitches);
        ASSERT_EQ (histogram.size(), 12u);
        for (size_t i = 0; i < 12; ++i)
            EXPECT_NEAR (histogram[i], expected[i], 1.0e-6f) << "bin " << i;
    }
}

TEST (KeyDetection, PearsonCorrelationOfKnownSeries)
{
    struct Case
    {
        const char* what;
        std::vector<float> x, y;
        float expected;
    };

    // A series without spread would lead to a division by zero, so the result is defined as 0. For
    // unequal lengths only the common part counts: x from 1 to 3 against 3, 2, 1 gives -1.
    const Case cases[] = {
        { "same direction", { 1, 2, 3, 4 }, { 2, 4, 6, 8 }, 1.0f },
        { "opposite direction", { 1, 2, 3, 4 }, { 8, 6, 4, 2 }, -1.0f },
        { "no spread in x", { 3, 3, 3, 3 }, { 1, 2, 3, 4 }, 0.0f },
        { "no spread in y", { 1, 2, 3, 4 }, { 5, 5, 5, 5 }, 0.0f },
        { "only x's length of y is read", { 1, 2, 3 }, { 1, 2, 3, -100, 50 }, 1.0f },
        { "a shorter y is not read past its end", { 1, 2, 3, 4, 5 }, { 3, 2, 1 }, -1.0f },
        { "empty", {}, {}, 0.0f },
        { "uncorrelated", { 1, 2, 3, 4 }, { 1, -1, -1, 1 }, 0.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_NEAR (pearsonCorrelation (c.x, c.y), c.expected, 1.0e-6f);
    }

    EXPECT_NEAR (pearsonCorrelation (majorKeyProfile, majorKeyProfile), 1.0f, 1.0e-6f);
}

} // namespace kaloret
