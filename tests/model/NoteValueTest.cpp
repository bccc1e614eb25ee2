/*
 * Runs two curve functions against tables of named cases and a few edge calls. noteMedianValue
 * reduces the frames of a note to one value, and when no frame qualifies it falls back step by
 * step to frames near the note. stretchCurve rewrites a curve in place so that two frames become
 * three, except where a mask holds a frame back. The tables carry input and expected result side
 * by side, and each loop puts the case name into its failure messages.
 */
#include "model/NoteValue.h"

#include <gtest/gtest.h>

#include <vector>

namespace kaloret
{
namespace
{

// The three vectors are indexed by absolute frame, not from start. Both ranges are half-open: a
// note of 1 to 6 covers frames 1 to 5, and frame 6 is its neighbour.
struct MedianCase
{
    const char* name;
    int start, end, fallbackStart, fallbackEnd;
    std::vector<float> values;
    std::vector<float> levels;
    std::vector<bool> voiced;
    float expected;
};

// The fallback cases follow the order of the chain: loud voiced frames of the note, the frame
// before start (clamped to 0), the frame at end, the outward search, then a plain value regardless
// of voicing.
TEST (NoteMedianValue, TableOfMediansAndTheFallbackChain)
{
    // Example for the quiet-frame case: levels of frames 1 to 5 average 0.72, so the 0.1 of frame
    // 3 is below 0.36 and drops out, and frame 5 drops out as unvoiced. That leaves 40, 60 and
    // 60.5 with median 60; the stretch within 1 of it is 60 and 60.5, giving 60.25.
    const std::vector<MedianCase> cases {
        { "median of the even list, stretch includes an outlier between its ends",
          0, 4, 0, 4, { 60.0f, 60.2f, 67.0f, 60.1f }, { 1, 1, 1, 1 }, { true, true, true, true }, 60.15f },
        { "odd count: middle value",
          0, 3, 0, 3, { 62.0f, 61.0f, 61.5f }, { 1, 1, 1 }, { true, true, true }, 61.5f },
        { "the stretch near the median narrows it",
          0, 5, 0, 5, { 59.6f, 60.0f, 60.4f, 70.0f, 71.0f }, { 1, 1, 1, 1, 1 }, { true, true, true, true, true }, 60.0f },
        { "no entry within 1 of the median: the median",
          0, 2, 0, 2, { 50.0f, 60.0f }, { 1, 1 }, { true, true }, 55.0f },
        { "quiet frames (not above half the mean) and unvoiced frames are left out",
          1, 6, 1, 6, { 0.0f, 40.0f, 60.0f, 90.0f, 60.5f, 62.0f, 0.0f },
          { 0, 1.0f, 1.0f, 0.1f, 1.0f, 0.5f, 0 }, { false, true, true, true, true, false, false }, 60.25f },
        { "level exactly half the mean is left out",
          0, 3, 0, 3, { 60.0f, 70.0f, 60.4f }, { 3.0f, 1.0f, 2.0f }, { true, true, true }, 60.2f },
        { "all voiced frames too quiet: the voiced frame before the note",
          2, 5, 2, 5, { 0.0f, 57.0f, 70.0f, 71.0f, 72.0f, 58.0f, 0.0f },
          { 0, 0, 1.0f, 1.0f, 0.1f, 0, 0 }, { false, true, false, false, true, true, false }, 57.0f },
        { "the note's first frame is frame 0: frame 0 itself is tried before the end frame",
          0, 2, 0, 2, { 50.0f, 51.0f, 52.0f }, { 1.0f, 0.1f, 0 }, { false, true, true }, 52.0f },
        { "nothing before: the voiced frame at the note's end",
          2, 4, 2, 4, { 0.0f, 0.0f, 70.0f, 71.0f, 59.0f, 0.0f }, { 0, 0, 1, 1, 0, 0 },
          { false, false, false, false, true, false }, 59.0f },
        { "no neighbour: the voiced frame nearest the middle of the fallback range, left first",
          4, 6, 0, 10, { 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20 }, std::vector<float> (11, 1.0f),
          { false, false, true, false, false, false, false, false, true, false, false }, 12.0f },
        { "the search looks at the left before the right at the same distance",
          4, 6, 0, 10, { 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20 }, std::vector<float> (11, 1.0f),
          { false, false, false, true, false, false, false, true, false, false, false }, 13.0f },
        { "no voiced frame anywhere: the value at the note's centre (halves away from zero)",
          3, 6, 0, 8, { 10, 11, 12, 13, 14, 15, 16, 17, 18 }, std::vector<float> (9, 1.0f),
          std::vector<bool> (9, false), 15.0f },
        { "empty note: the value at the middle of the fallback range",
          5, 5, 2, 5, { 10, 11, 12, 13, 14, 15 }, std::vector<float> (6, 1.0f),
          std::vector<bool> (6, true), 14.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Floats near 60 lie about 4e-6 apart, so this tolerance admits rounding in the averaging
        // of two middle values but no wrong choice of frame.
        EXPECT_NEAR (noteMedianValue (c.start, c.end, c.fallbackStart, c.fallbackEnd, c.values, c.levels, c.voiced),
                     c.expected, 1e-5f);
    }
}

TEST (NoteMedianValue, SearchesAndFallbacksNeverReadPastTheCurves)
{
    // The last frame of a clip as a note, with the note's own range as fallback: the
    // outward search starts at round((n - 1 + n) / 2) = n, one past the curves, and the
    // last resort round((start + end) / 2) is n as well. Curves of exactly n entries let
    // AddressSanitizer see a read past them.
    const int n = 9;
    std::vector<float> values (n);

    // Each frame gets a distinct value, so the value returned tells which frame was read. It is
    // copied unchanged, which is why exact comparison works below.
    for (int i = 0; i < n; ++i)
        values[(size_t) i] = 50.0f + (float) i;

    const std::vector<float> levels (n, 1.0f);
    std::vector<bool> voiced (n, false);

    EXPECT_EQ (noteMedianValue (n - 1, n, n - 1, n, values, levels, voiced), values[n - 1]);

    // The search from round((n - 5 + n) / 2) = n - 2 finds frame n - 3 on its left.
    voiced[n - 3] = true;
    EXPECT_EQ (noteMedianValue (n - 1, n, n - 5, n, values, levels, voiced), values[n - 3]);

    // An empty note at the end of the curves.
    EXPECT_EQ (noteMedianValue (n, n, n, n, values, levels, voiced), values[n - 1]);

    // A flag list shorter than the values: missing flags count as unvoiced, so nothing
    // is found and the note's centre value is taken.
    const std::vector<bool> shortVoiced (3, true);
    // The three set flags belong to frames 0 to 2, outside the fallback range, so the search must
    // not reach them. The centre is round(6.5) = 7.
    EXPECT_EQ (noteMedianValue (5, 8, 5, 8, values, levels, shortVoiced), values[7]);

    // With no curves at all there is no frame to clamp to, and the result is 0.
    EXPECT_EQ (noteMedianValue (0, 3, 0, 3, {}, {}, {}), 0.0f);
}

struct StretchCase
{
    const char* name;
    std::vector<float> curve;
    std::vector<bool> mask;
    std::vector<float> expected;
};

TEST (StretchCurve, TableOfStretchedCurves)
{
    // A step at i spreads three outputs evenly from curve[i] towards curve[i + 2] and moves on by
    // two, as long as i < n - 2. For 0, 6, 3 the outputs are 0, 1, 2: the middle value 6 has no
    // influence. With frame 1 masked, 0 is copied alone, then frames 1 to 3 give 3, 5, 7 and the
    // loop ends at i = 3.
    const std::vector<StretchCase> cases {
        { "four values, no mask: the loop stops at i = n - 2", { 0, 3, 6, 9 }, {}, { 0, 2, 4 } },
        { "seven values become nine", { 0, 1, 2, 3, 4, 5, 6 }, std::vector<bool> (7, false),
          { 0, 2 / 3.0f, 4 / 3.0f, 2, 8 / 3.0f, 10 / 3.0f, 4, 14 / 3.0f, 16 / 3.0f } },
        { "a masked frame keeps its single step", { 0, 3, 6, 9, 12 }, { false, true, false, false, false }, { 0, 3, 5, 7 } },
        { "every frame masked: all but the last two", { 0, 1, 2, 3, 4 }, std::vector<bool> (5, true), { 0, 1, 2 } },
        { "mask shorter than the curve counts as clear", { 0, 3, 6, 9 }, { false }, { 0, 2, 4 } },
        { "three values", { 0, 6, 3 }, {}, { 0, 1, 2 } },
        { "two values", { 1, 2 }, {}, {} },
        { "one value", { 1 }, {}, {} },
        { "empty", {}, {}, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The table is const and stretchCurve changes its argument, so each case works on a copy.
        auto curve = c.curve;
        stretchCurve (c.mask, curve);
        // Must be an ASSERT: the loop below indexes expected with the size of curve.
        ASSERT_EQ (curve.size(), c.expected.size());

        for (size_t i = 0; i < curve.size(); ++i)
            EXPECT_NEAR (curve[i], c.expected[i], 1e-5f) << i;
    }
}

} // namespace
} // namespace kaloret
