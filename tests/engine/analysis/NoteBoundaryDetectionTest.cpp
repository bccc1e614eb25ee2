/*
 * Feeds hand-made clips to the note boundary detector and checks the exact frames it returns,
 * mostly with pairs of cases one step either side of a limit. A fixture holds the strength curve,
 * level, voicing and silence of a clip; a test shapes them and then asks for the boundaries.
 * Further tests cover the steps around the detector: turning boundaries into notes, normalising
 * the strength, and computing the curves that the boundary network reads. Those curves are rebuilt
 * here with plain loops and compared sample by sample.
 */
#include "engine/analysis/NoteBoundaryDetection.h"

#include "engine/analysis/PitchNetworks.h"
#include "engine/dsp/SincLowPass.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace kaloret
{
namespace
{

using Boundaries = std::vector<int32_t>;

// Turns a pattern such as 0110 into flags, one per character; anything other than 1 counts as
// false.
std::vector<bool> bits (const std::string& pattern)
{
    std::vector<bool> result;

    for (auto c : pattern)
        result.push_back (c == '1');

    return result;
}

/** A hand-made clip for the boundary detector: a strength curve of straight lines through
    given points (0 elsewhere), and voicing, silence and level per frame. */
struct BoundaryFixture
{
    // A negative strengthLength selects the usual curve, five frames shorter than the clip, which
    // needs a clip of at least five frames. Shorter clips must pass a length of their own, and 0
    // gives an empty curve. Every frame starts at level 0.1, unvoiced and not silent.
    explicit BoundaryFixture (int frames, int strengthLength = -1)
        : numFrames (frames),
          strong ((size_t) (strengthLength < 0 ? frames - 5 : strengthLength), 0.0f),
          peakLevel ((size_t) frames, 0.1f),
          voiced ((size_t) frames, false),
          silent ((size_t) frames, false)
    {
    }

    /** A peak of the given height at the frame, the curve falling to the valley value
        halfway to the next point on either side (linear between). */
    void line (int from, float fromValue, int to, float toValue)
    {
        // Both ends are written, so lines that meet at a frame must agree on its value or the
        // later one wins. The two frames must differ, as their distance is the divisor, and both
        // must lie inside the curve.
        for (int i = from; i <= to; ++i)
            strong[(size_t) i] = fromValue + (toValue - fromValue) * (float) (i - from) / (float) (to - from);
    }

    /** Two peaks with a valley between them whose floor lies depth below the lower one. */
    void twoPeaks (int a, float heightA, int b, float heightB, float depth)
    {
        // Peaks of 0.5 at 40 and 0.4 at 53 with depth 0.08 give a floor of 0.4 - 0.08 = 0.32 at
        // frame 46, the middle rounded down. The flanks reach 0 four frames outside the peaks, so
        // that much room is needed on either side.
        const auto valley = std::min (heightA, heightB) - depth;
        const auto middle = (a + b) / 2;
        line (a - 4, 0.0f, a, heightA);
        line (a, heightA, middle, valley);
        line (middle, valley, b, heightB);
        line (b, heightB, b + 4, 0.0f);
    }

    // A lone peak that falls to 0 within four frames on each side, so it must lie at least four
    // frames from both ends of the curve.
    void peak (int at, float height)
    {
        line (at - 4, 0.0f, at, height);
        line (at, height, at + 4, 0.0f);
    }

    // Both first and last are included. Passing false cuts an unvoiced gap into a run that was set
    // before.
    void setVoiced (int first, int last, bool value = true)
    {
        for (int i = first; i <= last; ++i)
            voiced[(size_t) i] = value;
    }

    void setSilent (int first, int last)
    {
        for (int i = first; i <= last; ++i)
            silent[(size_t) i] = true;
    }

    Boundaries detect() const { return detectNoteBoundaries (strong, peakLevel, voiced, silent, {}, numFrames); }

    int numFrames;
    std::vector<float> strong, peakLevel;
    std::vector<bool> voiced, silent;
};

//==============================================================================
TEST (NoteBoundaryDetectionTest, CloseStrengthPeaksAreThinnedByDistanceAndDepth)
{
    // The cases bracket two distances. Below 12 frames the lower peak goes however deep the valley
    // is; at 12 and 13 both stay only if the valley is deep enough, with the limit between 0.05
    // and 0.08; from 14 on the depth no longer matters.
    struct Case { const char* what; int distance; float depth; bool bothStay; };
    const Case cases[] = {
        { "13 apart, deep valley", 13, 0.08f, true },
        { "13 apart, shallow valley", 13, 0.05f, false },
        { "14 apart, shallow valley", 14, 0.05f, true },
        { "14 apart, deep valley", 14, 0.08f, true },
        { "11 apart, deep valley", 11, 0.08f, false },
        { "12 apart, deep valley", 12, 0.08f, true },
    };

    for (const auto& c : cases)
    {
        // 106 frames give a curve of 101. Its last frame, 100, counts as a peak as well, but lies
        // only 5 frames before the final boundary 105 and gives way to it, so it is missing from
        // the expected lists.
        BoundaryFixture clip (106);
        clip.twoPeaks (40, 0.5f, 40 + c.distance, 0.4f, c.depth);

        const auto expected = c.bothStay ? Boundaries { 0, 40, 40 + c.distance, 105 } : Boundaries { 0, 40, 105 };
        EXPECT_EQ (clip.detect(), expected) << c.what;
    }

    // The lower peak goes whichever side it is on.
    BoundaryFixture clip (106);
    // The valley is 0.3 - 0.05 = 0.25 and the peaks are 13 apart, too close for so shallow a dip.
    // Here the earlier peak is the lower one, so the later one survives.
    clip.twoPeaks (40, 0.3f, 53, 0.6f, 0.05f);
    EXPECT_EQ (clip.detect(), (Boundaries { 0, 53, 105 }));
}

TEST (NoteBoundaryDetectionTest, PeaksNeedToRiseAboveTheThreshold)
{
    BoundaryFixture clip (106);
    // The two heights bracket the threshold. The peaks are 30 frames apart, so the lower one is
    // not lost to thinning.
    clip.peak (30, 0.1668f);
    clip.peak (60, 0.1669f);
    EXPECT_EQ (clip.detect(), (Boundaries { 0, 60, 105 }));
}

TEST (NoteBoundaryDetectionTest, TheFirstPeakIsNeverThinnedAgainstFrameZero)
{
    // Frame 0 and a peak 5 frames later with no valley would be too close.
    BoundaryFixture clip (106);
    clip.line (0, 0.5f, 5, 0.6f);
    clip.line (5, 0.6f, 9, 0.0f);
    EXPECT_EQ (clip.detect(), (Boundaries { 0, 5, 105 }));
}

TEST (NoteBoundaryDetectionTest, SilenceEdgesNearBoundariesAreDropped)
{
    struct Case { int peakAt; Boundaries expected; };
    // The edge at 59 needs 30 frames to the peak. The edges 59 and 81 are only 22 apart and yet
    // both stay, so the two ends of one region are not held to that distance from each other.
    const Case cases[] = {
        { 30, { 0, 30, 81, 200 } },      // 59 is 29 frames from the peak: dropped
        { 29, { 0, 29, 59, 81, 200 } },  // 30 frames: kept
    };

    for (const auto& c : cases)
    {
        BoundaryFixture clip (201);
        clip.peak (c.peakAt, 0.5f);
        clip.setSilent (60, 80);   // the region runs from 59 to 81
        EXPECT_EQ (clip.detect(), c.expected) << "peak at " << c.peakAt;
    }
}

TEST (NoteBoundaryDetectionTest, SilentRegionsRunBetweenTheirNonSilentNeighbours)
{
    struct Case { const char* silent; std::vector<float> levels; std::vector<SilenceRegion> expected; };
    // A region reaches one frame beyond its silent run on each side, or stops at the clip's end:
    // silent frames 2 to 4 give 1 to 5, while a run starting at 0 keeps 0. A clip silent
    // throughout has no such neighbour and gives no region. In the last two cases the frames
    // between the regions decide: 0.025 counts as quiet, a single 0.03 does not.
    const Case cases[] = {
        { "0011100", {}, { { 1, 5 } } },
        { "1100", {}, { { 0, 2 } } },
        { "0011", {}, { { 1, 3 } } },
        { "0000", {}, {} },
        { "", {}, {} },
        // One non-silent frame between two runs closes the first region without moving its start.
        { "0110110", std::vector<float> (7, 0.5f), { { 0, 6 } } },
        // Quiet frames between two regions join them; one louder frame keeps them apart.
        { "00110000110", std::vector<float> (11, 0.025f), { { 1, 10 } } },
        { "00110000110", { 0.1f, 0.1f, 0.0f, 0.0f, 0.02f, 0.03f, 0.02f, 0.0f, 0.0f, 0.0f, 0.1f }, { { 1, 4 }, { 7, 10 } } },
    };

    for (const auto& c : cases)
    {
        const auto flags = bits (c.silent);
        auto levels = c.levels;
        // Fills missing levels with 0.5, which is loud, so that regions in those cases are not
        // joined for being quiet. Lists that already have full length stay as they are.
        levels.resize (flags.size(), 0.5f);
        EXPECT_EQ (findSilentRegions (flags, levels), c.expected) << c.silent;
    }
}

TEST (NoteBoundaryDetectionTest, ShortVoicedOnsetsPullTheBoundaryBack)
{
    // A voiced run that ends on the boundary moves it to the frame before the run. Ten voiced
    // frames up to 50 start at 41, so the boundary goes to 40. It stays at 50 when the run is
    // longer than 15 frames or the previous boundary is less than 22 frames away.
    struct Case { const char* what; int previous; int voicedRun; int expectedBoundary; };
    const Case cases[] = {
        { "run of 10, previous 22 before", 28, 10, 40 },
        { "run of 10, previous 21 before", 29, 10, 50 },
        { "run of 15", 20, 15, 35 },
        { "run of 16", 20, 16, 50 },
    };

    for (const auto& c : cases)
    {
        BoundaryFixture clip (201);
        clip.peak (c.previous, 0.5f);
        clip.peak (50, 0.5f);
        clip.setVoiced (50 - c.voicedRun + 1, 50);
        EXPECT_EQ (clip.detect(), (Boundaries { 0, c.previous, c.expectedBoundary, 200 })) << c.what;
    }
}

TEST (NoteBoundaryDetectionTest, NotesAreSplitAtUnvoicedGaps)
{
    // A split falls on the first gap frame if that is quieter than the first frame after the gap,
    // otherwise on the latter, also when they are equal. If the split would leave too short a
    // piece, the nearby boundary moves there instead: 60 replaces 50, and 83 replaces 90.
    struct Case { const char* what; int gapFirst; float levelAtGap; float levelAfterGap; Boundaries expected; };
    const Case cases[] = {
        { "gap in the middle, quieter start", 70, 0.05f, 0.2f, { 0, 50, 70, 90, 200 } },
        { "gap in the middle, quieter end", 70, 0.2f, 0.05f, { 0, 50, 75, 90, 200 } },
        { "gap in the middle, equal levels", 70, 0.1f, 0.1f, { 0, 50, 75, 90, 200 } },
        { "gap near the start moves the start", 55, 0.1f, 0.1f, { 0, 60, 90, 200 } },
        { "gap near the end moves the end", 83, 0.05f, 0.2f, { 0, 50, 83, 200 } },
    };

    for (const auto& c : cases)
    {
        BoundaryFixture clip (201);
        clip.peak (50, 0.5f);
        clip.peak (90, 0.5f);
        // Frames 50 and 90 stay unvoiced, so no voiced run ends on a boundary and the rule for
        // short voiced onsets leaves both peaks where they are.
        clip.setVoiced (51, 89);
        clip.setVoiced (c.gapFirst, c.gapFirst + 4, false);
        // The gap covers five frames, so these are the two possible split frames: for a gap from
        // 70 to 74 they are 70 and 75.
        clip.peakLevel[(size_t) c.gapFirst] = c.levelAtGap;
        clip.peakLevel[(size_t) c.gapFirst + 5] = c.levelAfterGap;
        EXPECT_EQ (clip.detect(), c.expected) << c.what;
    }
}

TEST (NoteBoundaryDetectionTest, TheFirstBoundaryStaysAtZeroWhenASplitMovesIt)
{
    // The gap from 4 to 7 lies close to the start of the first note, and with equal levels the
    // split would fall on 8. Moving the start there would leave the first frames outside any note,
    // so 0 has to stay.
    BoundaryFixture clip (201);
    clip.peak (40, 0.5f);
    clip.setVoiced (1, 3);
    clip.setVoiced (8, 38);
    EXPECT_EQ (clip.detect(), (Boundaries { 0, 40, 200 }));
}

TEST (NoteBoundaryDetectionTest, ABoundaryCloseToTheEndGivesWayToTheLastFrame)
{
    struct Case { int framesBeforeEnd; Boundaries expected; };
    // With 17 the curve has 184 frames and its last peak is at 183, 17 before the final frame 200,
    // so it is dropped. At 182 the distance is 18 and it stays. With 0 the peak is the final frame
    // itself and must not appear twice.
    const Case cases[] = {
        { 17, { 0, 200 } },
        { 18, { 0, 182, 200 } },
        { 0, { 0, 200 } },
    };

    for (const auto& c : cases)
    {
        // The strength curve's last frame is always a peak; end it where the case wants.
        BoundaryFixture clip (201, 201 - c.framesBeforeEnd);
        EXPECT_EQ (clip.detect(), c.expected) << c.framesBeforeEnd;
    }
}

TEST (NoteBoundaryDetectionTest, ClipsTooShortForANoteGiveNoNote)
{
    // strengthLength is what the network sees: one frame fewer than the clip from two frames on.
    struct Case { int frames; int strengthLength; Boundaries expected; };
    // The last boundary gives way to the final frame when they are less than 18 apart. With 18
    // frames that boundary is 0 itself, 17 before the end, which leaves a single boundary and no
    // note. With 3 frames it is 1 that gives way, so 0 remains.
    const Case cases[] = {
        { 0, 0, {} },
        { 1, 0, { 0 } },
        { 2, 1, { 1 } },        // the peaks 0 and 0 must not make a one-frame note
        { 3, 2, { 0, 2 } },     // the last strength frame is a boundary of its own
        { 18, 0, { 17 } },      // nothing but 0 survives: no note below 19 frames
        { 19, 0, { 0, 18 } },   // from 19 frames on, one note over the whole clip
        { 40, 35, { 0, 39 } },
    };

    for (const auto& c : cases)
    {
        BoundaryFixture clip (c.frames, c.strengthLength);
        const auto boundaries = clip.detect();
        EXPECT_EQ (boundaries, c.expected) << c.frames << " frames";

        // Boundaries must rise strictly, since two equal ones would make a note of length zero.
        for (const auto& note : makeAnalysedNotes (boundaries))
            EXPECT_GT (note.getLength(), 0) << c.frames << " frames";
    }
}

//==============================================================================
TEST (NoteBoundaryDetectionTest, NotesRunFromBoundaryToBoundary)
{
    // Neighbouring boundaries are paired, so four of them make three notes, and each note ends on
    // the frame where the next begins. Fewer than two make none.
    const auto notes = makeAnalysedNotes ({ 0, 12, 40, 99 });
    ASSERT_EQ (notes.size(), 3u);
    const int32_t starts[] = { 0, 12, 40 }, ends[] = { 12, 40, 99 };

    for (size_t j = 0; j < notes.size(); ++j)
    {
        EXPECT_EQ (notes[j].start, starts[j]);
        EXPECT_EQ (notes[j].end, ends[j]);
        EXPECT_EQ (notes[j].pitch, 0.0f);
        EXPECT_TRUE (notes[j].flag1);
        EXPECT_TRUE (notes[j].flag2);
        EXPECT_EQ (notes[j].sibilantMode, 0);
    }

    EXPECT_TRUE (makeAnalysedNotes ({ 5 }).empty());
    EXPECT_TRUE (makeAnalysedNotes ({}).empty());
}

TEST (NoteBoundaryDetectionTest, StoredStrengthIsNormalisedByItsRange)
{
    const auto tiny = std::numeric_limits<float>::min();
    struct Case { const char* what; std::vector<float> in; std::vector<float> expected; };
    // Each value becomes its distance from the smallest divided by the range, and one 0 is added
    // at the end: 0.5 between 0.25 and 0.75 gives 0.5. Equal values have no range and must give
    // zeros, not NaN. The negative case multiplies by the reciprocal because the results are
    // compared exactly.
    const Case cases[] = {
        { "0 at the smallest, 1 at the largest", { 0.5f, 0.25f, 0.75f }, { 0.5f, 0.0f, 1.0f, 0.0f } },
        { "negative values", { -1.0f, 0.0f, 1.0f }, { 0.0f, 0.5f, 1.0f, 0.0f } },
        { "all negative: the largest counts as the smallest normal", { -2.0f, -1.0f },
          { 0.0f, (-1.0f + 2.0f) * (1.0f / (tiny + 2.0f)), 0.0f } },
        { "all equal", { 0.3f, 0.3f, 0.3f }, { 0.0f, 0.0f, 0.0f, 0.0f } },
        { "empty", {}, { 0.0f } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (normaliseBoundaryStrength (c.in), c.expected) << c.what;
}

//==============================================================================
TEST (NoteBoundaryDetectionTest, CurveLengthsFollowTheClipLength)
{
    struct Case { size_t frames, roughness, variation; };
    // Roughness is five frames shorter than the curve but never below 5; variation is as long as
    // the curve but never below 8. The minimums are the zeros appended at the end, which remain
    // when the curve is too short for a single window.
    const Case cases[] = {
        { 0, 5, 8 }, { 5, 5, 8 }, { 8, 5, 8 }, { 9, 5, 9 }, { 10, 5, 10 }, { 11, 6, 11 }, { 300, 295, 300 },
    };

    for (const auto& c : cases)
    {
        const std::vector<float> curve (c.frames, 0.3f);
        EXPECT_EQ (computeLevelRoughness (curve).size(), c.roughness) << c.frames;
        EXPECT_EQ (computePitchVariation (curve).size(), c.variation) << c.frames;
    }
}

TEST (NoteBoundaryDetectionTest, RoughnessAndVariationMeasureChange)
{
    const std::vector<float> steady (300, 0.3f);

    for (auto v : computeLevelRoughness (steady))
        EXPECT_NEAR (v, 0.0f, 1e-6f);

    for (auto v : computePitchVariation (steady))
        EXPECT_NEAR (v, 0.0f, 1e-5f);

    // A level jumping between almost nothing and full is capped at 2.
    std::vector<float> jumping (300);
    // Each window holds nine jumps of 1, which divided by 10 give 0.9. Dividing by the level at
    // the window's start keeps 0.9 where it is 1 and hits the cap of 2 where it is 0. Smoothing
    // averages the alternating values to about 1.45.
    for (size_t i = 0; i < jumping.size(); ++i)
        jumping[i] = i % 2 == 0 ? 0.0f : 1.0f;

    const auto roughness = computeLevelRoughness (jumping);
    EXPECT_NEAR (roughness[100], 0.5f * 2.0f + 0.5f * 0.9f, 0.02f);   // 2 (capped) and 0.9 in turn
    EXPECT_LE (*std::max_element (roughness.begin(), roughness.end()), 2.0f + 1e-4f);

    // A fundamental that steps up moves most around the step.
    std::vector<float> step (300, 20.0f);
    for (size_t i = 150; i < step.size(); ++i)
        step[i] = 30.0f;

    const auto variation = computePitchVariation (step);
    // A window starting at i covers frames i to i + 7, so its centre is 3.5 frames later. The step
    // lies between 149 and 150, which puts the strongest change near 149.5 - 3.5 = 146.
    const auto top = std::max_element (variation.begin(), variation.end()) - variation.begin();
    EXPECT_NEAR ((double) top, 146.0, 8.0);
    EXPECT_GT (variation[(size_t) top], 10.0f * variation[20]);
}

TEST (NoteBoundaryDetectionTest, BoundaryStrengthCoversFramesThatEveryCurveHas)
{
    const std::vector<float> change (99, 0.01f), energy (99, 0.0f), variation (100, 0.0f), roughness (95, 0.0f),
                             level (100, 0.2f);
    const std::vector<bool> voiced (100, true);

    // The roughness curve is the shortest with 95 frames and sets the length of both results. An
    // empty input therefore leaves nothing to compute, as the second call shows.
    const auto curves = computeBoundaryStrength (change, energy, variation, roughness, voiced, level);
    EXPECT_EQ (curves.strong.size(), 95u);
    EXPECT_EQ (curves.light.size(), 95u);

    const auto none = computeBoundaryStrength ({}, energy, variation, roughness, voiced, level);
    EXPECT_TRUE (none.strong.empty());
    EXPECT_TRUE (none.light.empty());
}

//==============================================================================
/** A list smoothed twice with the kernel of the given taps and cutoff, mirrored at the edges. */
std::vector<float> smoothedTwice (std::vector<float> curve, int taps, float cutoff)
{
    const auto kernel = makeWindowedSincLowPass (taps, cutoff);
    curve = convolveSame (curve, kernel, false);
    return convolveSame (curve, kernel, false);
}

/** A short made-up curve with steps, a ramp and a wobble, so that every kernel leaves its mark. */
std::vector<float> madeUpCurve (int frames, float base)
{
    std::vector<float> curve;
    for (int i = 0; i < frames; ++i)
        curve.push_back (base + (i % 17 < 6 ? 0.3f : 0.0f) + 0.01f * (float) i + 0.05f * std::sin (0.7f * (float) i));
    return curve;
}

void expectSameCurve (const std::vector<float>& actual, const std::vector<float>& expected, const char* what)
{
    // Equal lengths are asserted first because the loop indexes both curves. The tolerance is
    // absolute up to 1 and relative above it: an expected value of 20 may differ by 0.00002. A
    // failed assertion leaves this helper only, not the calling test.
    ASSERT_EQ (actual.size(), expected.size()) << what;
    for (size_t i = 0; i < actual.size(); ++i)
        ASSERT_NEAR (actual[i], expected[i], 1.0e-6f * std::max (1.0f, std::abs (expected[i]))) << what << " at " << i;
}

TEST (NoteBoundaryDetectionTest, LevelRoughnessIsSmoothedTwiceWithTwentyTapsAtTwoTenths)
{
    const auto a = madeUpCurve (90, 0.05f);
    std::vector<float> r;
    // A window needs frames i to i + 9 and one more after them, so 90 frames give 80 values, and
    // the five zeros appended below make 85. The small addend keeps a level of 0 from dividing by
    // zero.
    for (size_t i = 0; i + 11 <= a.size(); ++i)
    {
        float change = 0.0f;
        for (size_t t = i; t < i + 9; ++t)
            change += std::abs (a[t + 1] - a[t]);
        r.push_back (std::min (2.0f, change / 10.0f / (a[i] + 0.00001f)));
    }
    r.insert (r.end(), 5, 0.0f);

    expectSameCurve (computeLevelRoughness (a), smoothedTwice (r, 20, 0.2f), "level roughness");
}

TEST (NoteBoundaryDetectionTest, PitchVariationSmoothsWithSixtyTapsAtThreeAndAHalfHundredthsThenTwoTenths)
{
    auto f = madeUpCurve (150, 20.0f);
    for (size_t i = 70; i < f.size(); ++i)
        f[i] += 6.0f;

    const auto s = smoothedTwice (f, 60, 0.035f);
    std::vector<float> d;
    // Differences are taken from the already smoothed curve, seven steps per window and weighted
    // by 0.125. 150 frames give 142 values, and eight zeros restore the full length before the
    // second smoothing.
    for (size_t i = 0; i + 9 <= s.size(); ++i)
    {
        float change = 0.0f;
        for (size_t t = i; t < i + 7; ++t)
            change += std::abs (s[t + 1] - s[t]);
        d.push_back (0.125f * change);
    }
    d.insert (d.end(), 8, 0.0f);
    auto expected = smoothedTwice (d, 60, 0.2f);
    // A windowed sinc kernel can have negative lobes, so smoothing may dip below 0 even though the
    // differences are not negative.
    for (auto& v : expected)
        v = std::abs (v);

    expectSameCurve (computePitchVariation (f), expected, "pitch variation");
}

TEST (NoteBoundaryDetectionTest, BoundaryStrengthSmoothsTheNetworkWithTwentyTapsAtNineHundredthsAndTenAtAHalf)
{
    const int frames = 80;
    const auto change = madeUpCurve (frames, 0.0f), energy = madeUpCurve (frames, -0.2f),
               variation = madeUpCurve (frames, 0.1f), roughness = madeUpCurve (frames, 0.3f),
               level = madeUpCurve (frames, 0.02f);
    std::vector<bool> voiced;
    for (int i = 0; i < frames; ++i)
        voiced.push_back (i % 23 > 4);

    std::vector<float> raw;
    // The order of the six inputs is part of what is tested, as is voicing entering as 1 or -1
    // rather than 1 or 0. Both result curves come from this one raw list and differ only in their
    // smoothing.
    for (int i = 0; i < frames; ++i)
        raw.push_back (evaluateBoundaryNetwork ({ change[(size_t) i], energy[(size_t) i], variation[(size_t) i],
                                                  roughness[(size_t) i], level[(size_t) i], voiced[(size_t) i] ? 1.0f : -1.0f }));

    const auto curves = computeBoundaryStrength (change, energy, variation, roughness, voiced, level);
    expectSameCurve (curves.strong, smoothedTwice (raw, 20, 0.09f), "strong");
    expectSameCurve (curves.light, smoothedTwice (raw, 10, 0.5f), "light");
}

} // namespace
} // namespace kaloret
