#include "view/AutoTimingPlan.h"

#include <gtest/gtest.h>

namespace kaloret
{
namespace
{

/** Lines every half second from 0 to 4 s. */
std::vector<float> halfSecondLines()
{
    std::vector<float> lines;
    for (int i = 0; i <= 8; ++i)
        lines.push_back (0.5f * (float) i);
    return lines;
}

struct DeviationCase
{
    const char* what;
    float start;
    int target;
    float expected;
};

TEST (AutoTimingPlan, DeviationIsTwiceTheDistanceOverTheSpacingOnTheNotesSide)
{
    const auto lines = halfSecondLines();
    const DeviationCase cases[] {
        { "on the line", 2.0f, 4, 0.0f },
        { "a quarter of the spacing after its line", 2.125f, 4, 0.5f },
        { "a quarter of the spacing before its line", 1.875f, 4, 0.5f },
        { "halfway between two lines", 2.25f, 4, 1.0f },
        { "after line 0: measured against line 1", 0.1f, 0, 0.4f },
        { "before line 1: no neighbour below index 2", 0.4f, 1, -1.0f },
        { "after the last line: measured against the line before", 4.1f, 8, 0.4f },
        { "no target", 1.0f, -1, -1.0f },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (AutoTimingPlan::deviationFrom (c.start, c.target, lines), c.expected, 1.0e-5f) << c.what;
}

AutoTimingPlan::Input makeInput (std::vector<AutoTimingPlan::Candidate> candidates, float minDeviation = 0.0f,
                                 float maxDeviation = 1.0f, float amount = 1.0f)
{
    AutoTimingPlan::Input input;
    input.targets = halfSecondLines();
    input.candidates = std::move (candidates);
    input.minDeviation = minDeviation;
    input.maxDeviation = maxDeviation;
    input.amount = amount;
    return input;
}

TEST (AutoTimingPlan, NotesWithoutATargetNeitherPassNorMove)
{
    const auto plan = AutoTimingPlan::make (makeInput ({ { 0, -0.2f, -1 }, { 1, 2.1f, 4 }, { 2, 4.6f, -1 } }));

    EXPECT_EQ (plan.passed, std::set<int> { 1 });
    ASSERT_EQ (plan.moves.size(), 1u);
    EXPECT_EQ (plan.moves[0].anchorNote, 1);
}

struct RangeCase
{
    const char* what;
    float minDeviation, maxDeviation;
    std::set<int> passed;
};

TEST (AutoTimingPlan, TheDeviationRangeChoosesWhichNotesPass)
{
    // Deviations: note 0 on its line (0), note 1 30 %, note 2 a quarter off (50 %), note 3 80 %.
    const std::vector<AutoTimingPlan::Candidate> notes { { 0, 1.0f, 2 }, { 1, 1.575f, 3 }, { 2, 2.125f, 4 }, { 3, 2.7f, 5 } };
    const RangeCase cases[] {
        { "0 - 100 % passes every note with a target", 0.0f, 1.0f, { 0, 1, 2, 3 } },
        { "0 - 0 % passes only the note on its line", 0.0f, 0.0f, { 0 } },
        { "40 - 60 % takes the quarter-spacing note", 0.4f, 0.6f, { 2 } },
        { "0 - 40 % leaves it out", 0.0f, 0.4f, { 0, 1 } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (AutoTimingPlan::make (makeInput (notes, c.minDeviation, c.maxDeviation)).passed, c.passed) << c.what;
}

TEST (AutoTimingPlan, OfTwoNotesNearestOneLineTheSmallerShiftKeepsIt)
{
    // Both nearest to line 4 (2.0 s); note 1 is closer and keeps it, note 0 lies before the
    // line and takes the free line below on its side.
    {
        const auto plan = AutoTimingPlan::make (makeInput ({ { 0, 1.85f, 4 }, { 1, 1.95f, 4 } }));
        ASSERT_EQ (plan.moves.size(), 2u);
        EXPECT_EQ (plan.moves[0].anchorNote, 0);
        EXPECT_NEAR (plan.moves[0].shift, 1.5f - 1.85f, 1.0e-6f);
        EXPECT_EQ (plan.moves[1].anchorNote, 1);
        EXPECT_NEAR (plan.moves[1].shift, 0.05f, 1.0e-6f);
    }

    // The later note is closer; the earlier one's side (the line below) is taken by note 0:
    // it stays, though it passed.
    {
        const auto plan = AutoTimingPlan::make (makeInput ({ { 0, 1.5f, 3 }, { 1, 2.02f, 4 }, { 2, 2.01f, 4 } }));
        ASSERT_EQ (plan.moves.size(), 2u);
        EXPECT_EQ (plan.moves[0].anchorNote, 0);
        EXPECT_EQ (plan.moves[1].anchorNote, 2);
        EXPECT_EQ (plan.passed, (std::set<int> { 0, 1, 2 }));
    }

    // The earlier note keeps the line; the later one takes the free line above.
    {
        const auto plan = AutoTimingPlan::make (makeInput ({ { 0, 2.01f, 4 }, { 1, 2.2f, 4 } }));
        ASSERT_EQ (plan.moves.size(), 2u);
        EXPECT_EQ (plan.moves[1].anchorNote, 1);
        EXPECT_NEAR (plan.moves[1].shift, 2.5f - 2.2f, 1.0e-6f);
    }

    // With MIDI onsets a displaced note keeps no target at all.
    {
        auto input = makeInput ({ { 0, 1.85f, 4 }, { 1, 1.95f, 4 } });
        input.reassignDisplaced = false;
        const auto plan = AutoTimingPlan::make (input);
        ASSERT_EQ (plan.moves.size(), 1u);
        EXPECT_EQ (plan.moves[0].anchorNote, 1);
    }
}

TEST (AutoTimingPlan, MovesScaleByTheAmountAndCarryTheRunsAroundThem)
{
    // Notes 0..5; 2 and 4 are assigned, 3 passed without a line of its own (displaced with
    // no free line on its side), 5 ends the passed set.
    auto input = makeInput ({ { 0, 0.5f, 1 }, { 1, 0.9f, 2 }, { 2, 1.45f, 3 }, { 3, 1.56f, 3 }, { 4, 2.1f, 4 }, { 5, 3.0f, 6 } },
                            0.0f, 1.0f, 0.5f);
    input.firstFrameNote = 0;
    const auto plan = AutoTimingPlan::make (input);

    ASSERT_EQ (plan.moves.size(), 5u);
    // Note 0 starts the placement: its move takes the clip's start along.
    EXPECT_EQ (plan.moves[0].anchorNote, 0);
    EXPECT_EQ (plan.moves[0].mode, 1);
    EXPECT_EQ (plan.moves[0].firstNote, 0);
    EXPECT_EQ (plan.moves[0].lastNote, 0);

    const auto& move = plan.moves[2];
    EXPECT_EQ (move.anchorNote, 2);
    EXPECT_NEAR (move.shift, (1.5f - 1.45f) * 0.5f, 1.0e-6f);
    EXPECT_EQ (move.mode, 0);
    // Left: note 1 holds a line, so the run starts at 2 and its anchor neighbour is note 1.
    EXPECT_EQ (move.firstNote, 1);
    // Right: note 3 passed without a line and is taken along; note 4 holds one.
    EXPECT_EQ (move.lastNote, 3);
}

} // namespace
} // namespace kaloret
