#include "model/NoteModel.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kaloret
{
namespace
{

//==============================================================================
struct SpacingCase
{
    const char* name;
    NoteBounds input;
    NoteBounds repaired;   // after repairSpacing
    NoteBounds normalised; // after normalise
};

void PrintTo (const SpacingCase& c, std::ostream* os) { *os << c.name; }

class NoteBoundsSpacing : public ::testing::TestWithParam<SpacingCase> {};

TEST_P (NoteBoundsSpacing, RepairAndNormalise)
{
    const auto& c = GetParam();
    auto repaired = c.input;
    repaired.repairSpacing();
    EXPECT_EQ (repaired, c.repaired);

    auto normalised = c.input;
    normalised.normalise();
    EXPECT_EQ (normalised, c.normalised);
}

INSTANTIATE_TEST_SUITE_P (Cases, NoteBoundsSpacing, ::testing::Values (
    // Nothing crosses: unchanged.
    SpacingCase { "Ordered", { 0, 5, 15, 20, 5, 15 }, { 0, 5, 15, 20, 5, 15 }, { 0, 5, 15, 20, 5, 15 } },
    // 20 frames whose fades cross: round(8) = 8 frames each.
    SpacingCase { "CrossedFades20", { 0, 12, 8, 20, 5, 15 }, { 0, 8, 12, 20, 5, 15 }, { 0, 8, 12, 20, 5, 15 } },
    // 23 frames: round(9.2) = 9; 24 frames and more: 10.
    SpacingCase { "CrossedFades23", { 0, 15, 8, 23, 5, 15 }, { 0, 9, 14, 23, 5, 15 }, { 0, 9, 14, 23, 5, 15 } },
    SpacingCase { "CrossedFades24", { 100, 115, 108, 124, 105, 115 }, { 100, 110, 114, 124, 105, 115 }, { 100, 110, 114, 124, 105, 115 } },
    // Only the pitch window crosses: only it moves.
    SpacingCase { "CrossedPitchWindow", { 0, 5, 15, 20, 16, 4 }, { 0, 5, 15, 20, 8, 12 }, { 0, 5, 15, 20, 8, 12 } },
    // Fades outside the bounds: normalise widens the bounds first (L = 30, fade 10).
    SpacingCase { "FadesOutsideBounds", { 5, 0, 30, 25, 0, 30 }, { 5, 0, 30, 25, 0, 30 }, { 0, 0, 30, 30, 0, 30 } },
    // The repair after widening takes its length from the widened bounds (7, fade 3), not 5 (fade 2).
    SpacingCase { "WidenedThenRepaired", { 5, 3, 2, 10, 6, 4 }, { 5, 7, 8, 10, 7, 8 }, { 3, 6, 7, 10, 6, 7 } }),
    [] (const auto& info) { return std::string (info.param.name); });

TEST (NoteBoundsSpacing, RepairFadeLengths)
{
    const std::pair<int, int> table[] = { { 0, 0 }, { 1, 0 }, { 2, 1 }, { 5, 2 }, { 20, 8 }, { 23, 9 }, { 24, 10 }, { 500, 10 } };
    for (auto [length, fade] : table)
        EXPECT_EQ (getRepairFadeLength (length), fade) << length;
}

//==============================================================================
double symmetricHann (int i, int count) { return (1.0 - std::cos (2.0 * M_PI * i / (count - 1))) / 2.0; }

TEST (MakeNoteFades, RampsAreHalvesOfHannWindowsToThePower13)
{
    const struct { NoteBounds bounds; size_t in, out; } table[] = {
        { { 100, 110, 190, 200, 0, 0 }, 10, 10 },
        { { 0, 1, 5, 5, 0, 0 }, 1, 0 },
        { { 0, 0, 3, 20, 0, 0 }, 0, 17 },
        { { 7, 7, 7, 7, 0, 0 }, 0, 0 },
        { { 5, 3, 9, 8, 0, 0 }, 0, 0 }, // inverted ranges give no ramp
    };

    for (const auto& row : table)
    {
        const auto fades = makeNoteFades (row.bounds);
        ASSERT_EQ (fades.fadeIn.size(), row.in);
        ASSERT_EQ (fades.fadeOut.size(), row.out);

        const auto a = (int) row.in, b = (int) row.out;
        for (int i = 0; i < a; ++i)
            EXPECT_NEAR (fades.fadeIn[(size_t) i], std::pow (symmetricHann (i, 2 * a), 1.3), 2.0e-6);
        for (int i = 0; i < b; ++i)
            EXPECT_NEAR (fades.fadeOut[(size_t) i], std::pow (symmetricHann (b + i, 2 * b), 1.3), 2.0e-6);
    }

    // Ten rising values starting at 0, ten falling values ending at 0, mirror images.
    const auto fades = makeNoteFades ({ 100, 110, 190, 200, 0, 0 });
    EXPECT_EQ (fades.fadeIn.front(), 0.0f);
    EXPECT_NEAR (fades.fadeOut.back(), 0.0f, 1.0e-6f);
    for (size_t i = 1; i < 10; ++i)
    {
        EXPECT_GT (fades.fadeIn[i], fades.fadeIn[i - 1]);
        EXPECT_LT (fades.fadeOut[i], fades.fadeOut[i - 1]);
        EXPECT_NEAR (fades.fadeOut[i], fades.fadeIn[9 - i], 1.0e-6f);
    }
}

TEST (MakeNoteFades, WeightsOutsideTheRampsAreThoseOfTheFramesBeyondThem)
{
    const auto fades = makeNoteFades ({ 100, 104, 190, 196, 0, 0 });

    // Before the fade-in nothing of the note, after it all; the fade-out the other way round.
    const struct { std::int64_t k; float in, out; } table[] = {
        { -1, 0.0f, 1.0f },
        { 0, fades.fadeIn[0], fades.fadeOut[0] },
        { 3, fades.fadeIn[3], fades.fadeOut[3] },
        { 4, 1.0f, fades.fadeOut[4] },
        { 6, 1.0f, 0.0f },
        { 1000, 1.0f, 0.0f },
    };

    for (const auto& row : table)
    {
        EXPECT_EQ (fades.fadeInWeight (row.k), row.in) << row.k;
        EXPECT_EQ (fades.fadeOutWeight (row.k), row.out) << row.k;
    }
}

//==============================================================================
/** A model of 20 frames with two notes, [2, 8) at 60 and [10, 18) at 62, built by hand. */
NoteModel makeSmallModel()
{
    NoteModel m (nullptr, 0);
    m.pitch.assign (20, 60.0f);
    m.pitchColour.assign (20, 1.0f);
    m.amplitude.assign (20, 0.25f);
    m.analysedAmplitude.assign (20, 0.5f);
    m.notes = { { 2, 8, 60.0f, true, true, 0 }, { 10, 18, 62.0f, true, true, 0 } };
    return m;
}

TEST (UpdateNoteDeviation, AbsoluteAndRelativeWeights)
{
    const struct { float framePitch; bool relative; float expected; } table[] = {
        { 60.3f, false, 0.45f },
        { 60.9f, false, 0.15f },
        { 60.5f, false, 0.75f },  // round(60.5) = 61: halves away from zero
        { 59.2f, false, 0.3f },
        { 61.5f, true, 1.0f },    // min(1, 1.2)
        { 60.5f, true, 0.4f },
        { 59.9f, true, 0.08f },
        { 60.0f, true, 0.0f },
    };

    for (const auto& row : table)
    {
        auto m = makeSmallModel();
        m.pitch[4] = row.framePitch;
        m.updateNoteDeviation (0, 0, row.relative);
        EXPECT_NEAR (m.pitchColour[4], row.expected, 1.0e-5f) << row.framePitch << (row.relative ? " relative" : " absolute");
    }
}

TEST (UpdateNoteDeviation, RangesOfNotes)
{
    auto m = makeSmallModel();
    m.pitch.assign (20, 60.3f);

    m.updateNoteDeviation (1, 1, false);
    EXPECT_FLOAT_EQ (m.pitchColour[5], 1.0f);   // note 0 not asked
    EXPECT_NEAR (m.pitchColour[12], 0.45f, 1.0e-5f);

    m.updateNoteDeviation (-1, -1, false);     // all notes
    EXPECT_NEAR (m.pitchColour[2], 0.45f, 1.0e-5f);
    EXPECT_NEAR (m.pitchColour[7], 0.45f, 1.0e-5f);
    // Frames between and outside the notes keep their value.
    for (int i : { 0, 1, 8, 9, 18, 19 })
        EXPECT_FLOAT_EQ (m.pitchColour[(size_t) i], 1.0f) << i;

    // Without an owner the colour is relative to the note.
    m.pitch[12] = 62.5f;
    m.updateNoteDeviation (-1, -1);
    EXPECT_NEAR (m.pitchColour[12], 0.4f, 1.0e-5f);

    // An empty note and notes reaching past the curve read nothing outside it.
    m.notes.push_back ({ 19, 19, 0.0f, true, true, 0 });
    m.notes.push_back ({ 19, 40, 70.0f, true, true, 0 });
    m.updateNoteDeviation (-1, -1);
    EXPECT_FLOAT_EQ (m.pitchColour[19], 1.0f);
}

TEST (FindNotesOfFrames, FromTheNoteHoldingTheFirstFrameToTheLastHoldingTheEnd)
{
    auto m = makeSmallModel();
    m.notes.push_back ({ 19, 20, 64.0f, true, true, 0 });
    // Working bounds [0, 9), [7, 19), [19, 20): notes 0 and 1 share frames 7 and 8.
    m.noteBounds = { { 0, 2, 7, 9, 2, 7 }, { 7, 10, 17, 19, 10, 17 }, { 19, 19, 20, 20, 19, 20 } };

    const struct { int first, end; std::pair<int, int> notes; } table[] = {
        { 3, 8, { 0, 1 } },   // the end frame lies in both: the later note
        { 8, 9, { 0, 1 } },   // the first frame lies in both: the earlier note
        { 1, 6, { 0, 0 } },
        { 9, 12, { 1, 1 } },
        { 12, 19, { 1, 1 } }, // bounds end exclusive for the first frame, inclusive for the end
        { 19, 20, { 2, 2 } },
        { -5, 30, { 0, 2 } }, // held by none: all the way out
        { 25, 26, { 0, 2 } },
    };

    for (const auto& row : table)
        EXPECT_EQ (m.findNotesOfFrames (row.first, row.end), row.notes) << row.first << ".." << row.end;

    m.noteBounds.clear();
    EXPECT_EQ (m.findNotesOfFrames (3, 8), std::make_pair (0, -1));
}

//==============================================================================
TEST (UpdateAmplitudeCurve, AllFramesOrARange)
{
    auto m = makeSmallModel();
    m.updateAmplitudeCurve (-1, -1);
    ASSERT_EQ (m.loudness.size(), 20u);
    ASSERT_EQ (m.analysedLoudness.size(), 20u);
    EXPECT_NEAR (m.loudness[3], std::pow (0.25f, 0.75f), 1.0e-6f);
    EXPECT_NEAR (m.analysedLoudness[3], std::pow (0.5f, 0.75f), 1.0e-6f);

    const struct { int start, end; int firstChanged, endChanged; } table[] = {
        { 4, 9, 4, 9 },
        { 0, 20, 0, 20 },
        { 9, 9, 0, 0 },      // empty range
        { 12, 5, 0, 0 },     // start after end
        { 15, 40, 15, 20 },  // clipped to the curve
    };

    for (const auto& row : table)
    {
        auto model = m;
        std::fill (model.amplitude.begin(), model.amplitude.end(), -1.0f);  // |x|^0.75 of the magnitude
        model.updateAmplitudeCurve (row.start, row.end);

        for (int i = 0; i < 20; ++i)
        {
            const bool changed = i >= row.firstChanged && i < row.endChanged;
            EXPECT_NEAR (model.loudness[(size_t) i], changed ? 1.0f : std::pow (0.25f, 0.75f), 1.0e-6f) << row.start << ".." << row.end << " frame " << i;
        }
        EXPECT_EQ (model.analysedLoudness, m.analysedLoudness);
    }
}

//==============================================================================
/** Eight notes of ten frames from frame 0 on, and unvoiced segments here and there. */
NoteModel makeSegmentModel()
{
    NoteModel m (nullptr, 0);
    m.pitch.assign (80, 60.0f);
    for (int k = 0; k < 8; ++k)
        m.notes.push_back ({ k * 10, k * 10 + 10, 60.0f, true, true, 0 });
    m.unvoicedSegments = { { 1, 3 }, { 12, 14 }, { 18, 23 }, { 29, 31 }, { 45, 47 }, { 52, 55 }, { 68, 79 } };
    m.tempNoteBounds = { 40, 44, 56, 60, 44, 56 };
    return m;
}

struct SegmentCase
{
    const char* name;
    std::set<int> selection;
    bool exact;
    std::vector<UnvoicedSegment> expected;
};

void PrintTo (const SegmentCase& c, std::ostream* os) { *os << c.name; }

class CollectUnvoicedSegments : public ::testing::TestWithParam<SegmentCase> {};

TEST_P (CollectUnvoicedSegments, GivesExpectedRanges)
{
    const auto& c = GetParam();
    EXPECT_EQ (collectUnvoicedSegmentsOfNotes (makeSegmentModel(), c.selection, c.exact), c.expected);
}

INSTANTIATE_TEST_SUITE_P (Cases, CollectUnvoicedSegments, ::testing::Values (
    // Runs {1, 2} = [10, 30] and {5, 6} = [50, 70]. Segment {29, 31} is clipped to 30;
    // {68, 79} to 70.
    SegmentCase { "TwoRunsExact", { 1, 2, 5, 6 }, true, { { 12, 14 }, { 18, 23 }, { 29, 30 }, { 52, 55 }, { 68, 70 } } },
    SegmentCase { "TwoRunsWidened", { 1, 2, 5, 6 }, false, { { 8, 18 }, { 14, 27 }, { 25, 34 }, { 48, 59 }, { 64, 74 } } },
    // A run ends where the next index is more than one above: {0} and {2} are separate ranges
    // [0, 10] and [20, 30]; segment {18, 23} meets only the second.
    SegmentCase { "GapSplitsRuns", { 0, 2 }, true, { { 1, 3 }, { 20, 23 }, { 29, 30 } } },
    // Widening stays inside the clip.
    SegmentCase { "WideningClampsAtClipEnds", { 0, 7 }, false, { { 0, 7 }, { 66, 79 } } },
    // Segments are clipped to their run: {18, 23} meets [10, 20] only up to 20.
    SegmentCase { "ClippedToRun", { 1 }, true, { { 12, 14 }, { 18, 20 } } },
    // The temporary note: from its fade-in end to its fade-out start.
    SegmentCase { "TemporaryNote", { -1, 3 }, true, { { 45, 47 }, { 52, 55 } } },
    SegmentCase { "NothingSelected", {}, true, {} }),
    [] (const auto& info) { return std::string (info.param.name); });

TEST (CollectUnvoicedSegments, EachSegmentIsUsedOnceAndTouchingIsNotMeeting)
{
    auto m = makeSegmentModel();

    // Runs [10, 20] and [30, 40] both meet {15, 35}: only the earlier run takes it.
    m.unvoicedSegments = { { 15, 35 } };
    EXPECT_EQ (collectUnvoicedSegmentsOfNotes (m, { 1, 3 }, true), (std::vector<UnvoicedSegment> { { 15, 20 } }));

    // A segment that ends where the run starts, or starts where it ends, is not taken.
    m.unvoicedSegments = { { 5, 10 }, { 20, 25 } };
    EXPECT_TRUE (collectUnvoicedSegmentsOfNotes (m, { 1 }, true).empty());

    // A segment beginning after one run's end stops only that run's search.
    m.unvoicedSegments = { { 15, 25 }, { 42, 44 } };
    EXPECT_EQ (collectUnvoicedSegmentsOfNotes (m, { 1, 4 }, true), (std::vector<UnvoicedSegment> { { 15, 20 }, { 42, 44 } }));
}

//==============================================================================
TEST (RebuildNoteBounds, InsertsAndRemovesBoundsAndFadesTogether)
{
    auto m = makeSmallModel();
    m.noteBounds = { { 0, 2, 6, 9, 2, 6 }, { 9, 12, 16, 20, 12, 16 } };
    m.committedNoteBounds = m.noteBounds;
    m.noteFades = { makeNoteFades (m.noteBounds[0]), makeNoteFades (m.noteBounds[1]) };

    const NoteBounds inserted { 8, 9, 9, 10, 8, 10 };
    m.rebuildNoteBounds (1, inserted);

    ASSERT_EQ (m.noteBounds.size(), 3u);
    EXPECT_EQ (m.noteBounds[1], inserted);
    EXPECT_EQ (m.committedNoteBounds[1], inserted);
    EXPECT_EQ (m.noteFades[1], makeNoteFades (inserted));
    EXPECT_EQ (m.noteFades[1].fadeIn.size(), 1u);
    EXPECT_EQ (m.noteFades[1].fadeOut.size(), 1u);
    EXPECT_EQ (m.noteBounds[2].boundsStart, 9);

    m.rebuildNoteBounds (3, { 20, 20, 20, 20, 20, 20 });
    EXPECT_EQ (m.noteBounds.size(), 4u);

    m.removeNoteAt (0);
    ASSERT_EQ (m.noteBounds.size(), 3u);
    ASSERT_EQ (m.committedNoteBounds.size(), 3u);
    ASSERT_EQ (m.noteFades.size(), 3u);
    EXPECT_EQ (m.noteBounds[0], inserted);
    EXPECT_EQ (m.noteFades[0], makeNoteFades (inserted));
    EXPECT_EQ (m.notes.size(), 2u); // the caller removes the note itself
}

} // namespace
} // namespace kaloret
