/*
 * Checks the small pitch networks from three sides. Some tests rebuild an output by hand as c plus
 * the sum of v times the sigmoid outputs, or bound it by the sizes of c and v. Others pin the
 * weight tables, the given numbers by exact value and the fitted ones by a single checksum, so a
 * change to either shows up. The last test runs the functions that score many inputs at once and
 * holds them to the exact bits of the one-input functions.
 */
#include "engine/analysis/PitchNetworkConstants.h"
#include "engine/analysis/PitchNetworks.h"

#include "support/SeededRandom.h"
#include "support/TableChecksum.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace kaloret
{
namespace
{

// Largest size an output can have. A sigmoid stays between 0 and 1, so each unit adds at most the
// size of its v to c, whatever the inputs and the earlier weights are. Works for any table type
// with a number c and an iterable v.
template <typename Tables>
float outputBound (const Tables& net)
{
    float sum = std::abs (net.c);

    for (auto value : net.v)
        sum += std::abs (value);

    return sum;
}

TEST (NetworkTest, AllZeroInputGivesTheOutputOfTheBiasesAlone)
{
    // With zero inputs each unit sees just its bias. For the voicing network the sigmoids of b1
    // are about 0.294, 0.940, 0.999, 0.911 and 0.385; weighted by v they sum to about 0.215, and
    // adding c = 0.1358 gives 0.3505.
    EXPECT_NEAR (evaluateVoicingNetwork ({}), 0.3505132f, 1.0e-6f);
    EXPECT_NEAR (evaluateBoundaryNetwork ({}), 0.1364736f, 1.0e-6f);
    EXPECT_LE (evaluateVoicingNetwork ({}), 0.65f) << "a frame of zeros must be unvoiced";
}

TEST (NetworkTest, WeightsAreReadInputMajor)
{
    // Input 1 alone at 1: unit j sees W1[1][j] + b1[j]. Row 1 of the voicing table.
    const double row1[] = { 4.62747002, -7.91746092, -0.893052042, -0.191036075, 2.87661433 };
    const double b1[] = { -0.874744236, 2.74819946, 7.00772953, 2.32678938, -0.470703691 };
    const double v[] = { -0.956148803, 1.05796027, -0.734732628, -0.698481321, 2.26872253 };
    double expected = 0.135819003;

    // Unit 0 sees 4.627 - 0.875 = 3.753, whose sigmoid is 0.977. Over the five units the weighted
    // sum is about -0.205, so the expected output is about -0.069. A table read with rows and
    // columns swapped would give the units other weights and miss this value.
    for (int j = 0; j < 5; ++j)
        expected += v[j] / (1.0 + std::exp (-(row1[j] + b1[j])));

    EXPECT_NEAR (evaluateVoicingNetwork ({ 0.0f, 1.0f, 0.0f, 0.0f, 0.0f }), expected, 2.0e-6);
}

TEST (NetworkTest, SaturatedInputsStayWithinTheOutputBound)
{
    // Both limits are compared exactly: a huge argument has to land on 1 or 0 and must not turn
    // into NaN through an overflowing exponential.
    EXPECT_EQ (networkSigmoid (1.0e6f), 1.0f);
    EXPECT_EQ (networkSigmoid (-1.0e6f), 0.0f);

    // The fixed seed gives the same inputs on each run, as long as the order of the draws below
    // stays the same.
    testsignals::SeededRandom random (12);
    const float magnitudes[] = { 1.0e3f, 1.0e6f, 1.0e30f };

    for (auto magnitude : magnitudes)
    {
        for (int trial = 0; trial < 50; ++trial)
        {
            auto fill = [&] (auto& x)
            {
                // The trial number modulo 3 picks the scale: 0 the magnitude, 1 its negative, 2
                // plain 1. Each value is then multiplied by its own draw from -1 to 1, so one
                // input mixes signs and sizes, and every third trial stays in the range where the
                // sigmoids are not saturated.
                for (auto& value : x)
                    value = (trial % 3 == 0 ? magnitude : trial % 3 == 1 ? -magnitude : 1.0f)
                            * (float) random.nextRange (-1.0, 1.0);
            };

            std::array<float, 5> voicing {};
            std::array<float, 12> candidate {};
            std::array<float, 22> continuity {};
            std::array<float, 6> boundary {};
            fill (voicing);
            fill (candidate);
            fill (continuity);
            fill (boundary);

            // A NaN fails these checks too, since a comparison with NaN is false. The bound has no
            // margin for rounding.
            EXPECT_LE (std::abs (evaluateVoicingNetwork (voicing)), outputBound (voicingNetworkTables));
            EXPECT_LE (std::abs (evaluateCandidateNetwork (candidate)), outputBound (candidateNetworkTables));
            EXPECT_LE (std::abs (evaluateContinuityNetwork (continuity)), outputBound (continuityNetworkTables));
            EXPECT_LE (std::abs (evaluateBoundaryNetwork (boundary)), outputBound (boundaryNetworkTables));
        }
    }
}

// Compares the given numbers exactly, because they are constants and not results. The remaining
// tables, such as the second-layer weights and the continuity biases, come from training and are
// covered by the checksum test.
TEST (NetworkTest, GivenRowsAreInTheTablesUnchanged)
{
    const std::vector<float> candidateRow0 { 7.30557537f, -10.5596027f, -8.3004179f, 12.2386112f, -4.11498165f,
                                             8.37913895f, -1.43646502f, 2.86799645f, 4.40637398f, -1.74200141f,
                                             -0.207059339f, -5.97561407f };
    const std::vector<float> candidateB1 { 3.01234651f, 0.209082946f, 1.54655981f, -1.63843679f, 1.64481151f,
                                           -1.56017244f, 2.52526593f, -1.08547461f, -2.79129577f, -0.00355957984f,
                                           1.47977436f, -1.1831075f };
    const std::vector<float> candidateB2 { -3.06475163f, 0.887920976f, -3.02670336f, -1.66608977f, -1.0520469f,
                                           -3.71203065f, 0.695764601f, -1.20675397f, -2.71622586f, 0.34349972f,
                                           -2.53090739f, -0.677148461f };
    const std::vector<float> candidateV { 0.638587356f, -0.246459812f, 1.64923871f, 0.152751401f, 1.38662267f,
                                          0.255991966f, 0.433756769f, 0.464672476f, -0.958461821f, 0.319093078f,
                                          -0.735718906f, -0.899181843f };
    const std::vector<float> continuityRow0 { -9.34554863f, -2.47741985f, 0.731479824f, -3.2947793f, -3.77069902f,
                                              -8.68327808f, 6.15098476f, -0.966278136f, 8.10146999f, -2.4442153f,
                                              9.87818241f, -0.348482877f, 0.470482588f, 16.3739166f, -16.5733967f,
                                              -0.156234175f, -1.05108428f, -11.0312366f, 0.974980474f, 2.84371066f,
                                              -6.52355576f, 26.1680431f };
    const std::vector<float> continuityV { 0.270165682f, 0.571935534f, -1.1073662f, 1.1558907f, 0.622828186f,
                                           -0.906954765f, -0.128380224f, 0.889570892f, 1.26796281f, -1.16580391f,
                                           0.450839788f, 0.780640125f, -0.269749284f, -1.57518852f, 1.18051744f,
                                           -1.12590396f, -1.78117096f, 0.881595373f, 0.650718093f, 0.91274184f,
                                           -1.11077082f, -0.0870639905f };

    const auto& candidate = candidateNetworkTables;
    const auto& continuity = continuityNetworkTables;

    // The first 12 entries are the weights from input 0 to the 12 hidden units, as the table is
    // laid out input by input. The continuity table has 22 per input.
    EXPECT_EQ (std::vector<float> (candidate.w1.begin(), candidate.w1.begin() + 12), candidateRow0);
    EXPECT_EQ (std::vector<float> (candidate.b1.begin(), candidate.b1.end()), candidateB1);
    EXPECT_EQ (std::vector<float> (candidate.b2.begin(), candidate.b2.end()), candidateB2);
    EXPECT_EQ (std::vector<float> (candidate.v.begin(), candidate.v.end()), candidateV);
    EXPECT_EQ (candidate.c, 0.24005504f);

    EXPECT_EQ (std::vector<float> (continuity.w1.begin(), continuity.w1.begin() + 22), continuityRow0);
    EXPECT_EQ (std::vector<float> (continuity.v.begin(), continuity.v.end()), continuityV);
    EXPECT_EQ (continuity.c, 0.113099597f);

    // The fitted rows follow the given one in the same contiguous table.
    EXPECT_EQ (candidate.w1[12], pitchnetworks::candidateFittedW1Inputs1To11[0]);
    // Entry 22 is the first weight of input 1. Together with the last entry below, this shows that
    // the fitted block starts right after the given row and ends where the whole table ends.
    EXPECT_EQ (continuity.w1[22], pitchnetworks::continuityFittedW1Inputs1To21[0]);
    EXPECT_EQ (continuity.w1.back(), pitchnetworks::continuityFittedW1Inputs1To21.back());
}

} // namespace
} // namespace kaloret

namespace kaloret
{
namespace
{

TEST (NetworkTest, FittedTablesArePinned)
{
    // The checksum the trainer printed for the checked-in tables. A new training run must
    // update it here on purpose.
    using namespace pitchnetworks;
    using namespace testsignals;
    // Each call continues from the previous hash, so one number covers all six fitted tables. Keep
    // the order of the calls when updating the expected value.
    auto hash = tableChecksumStart;
    hash = addToTableChecksum (hash, candidateFittedW1Inputs1To11.data(), candidateFittedW1Inputs1To11.size());
    hash = addToTableChecksum (hash, candidateFittedW2.data(), candidateFittedW2.size());
    hash = addToTableChecksum (hash, continuityFittedW1Inputs1To21.data(), continuityFittedW1Inputs1To21.size());
    hash = addToTableChecksum (hash, continuityFittedB1.data(), continuityFittedB1.size());
    hash = addToTableChecksum (hash, continuityFittedW2.data(), continuityFittedW2.size());
    hash = addToTableChecksum (hash, continuityFittedB2.data(), continuityFittedB2.size());
    EXPECT_EQ (hash, 0x15464a7810bf5643ull);
}

TEST (NetworkTest, FittedCandidateScoresDependOnTheFeatures)
{
    // With zero or random tables the score is the same for every candidate and the shortest
    // lag wins. Candidate features of a clean periodic frame: the true period has a deep
    // difference and harmonics at its multiples; its half has a shallow one.
    std::array<float, 12> trueLag { 0.0f, -0.6f, 1.0f, 3.0f, 5.0f, 1.0f, 4.5f, 1.0f, 4.0f, 3.5f, 0.8f, 1.0f };
    std::array<float, 12> halfLag { 0.55f, 0.0f, 3.0f, 5.0f, 4.5f, 0.8f, 4.0f, 0.6f, 3.0f, 2.0f, 0.2f, 0.0f };

    // Only a difference is required here, not which of the two scores higher. The continuity check
    // below does demand an order.
    EXPECT_NE (evaluateCandidateNetwork (trueLag), evaluateCandidateNetwork (halfLag));

    // The first 12 continuity inputs are the candidate features, the same in both arrays. The last
    // ten stay 0 in the steady one and become 1 in the other, so they alone decide the comparison.
    std::array<float, 22> steady {};
    std::array<float, 22> jumping {};
    std::copy (trueLag.begin(), trueLag.end(), steady.begin());
    std::copy (trueLag.begin(), trueLag.end(), jumping.begin());

    for (size_t i = 12; i < 22; ++i)
        jumping[i] = 1.0f;   // an octave from every lag around it

    EXPECT_GT (evaluateContinuityNetwork (steady), evaluateContinuityNetwork (jumping));
}

/** Random inputs of the given scale, some saturating the hidden units. */
template <size_t Inputs>
std::vector<std::array<float, Inputs>> makeNetworkInputs (int count, float scale, testsignals::SeededRandom& random)
{
    std::vector<std::array<float, Inputs>> inputs ((size_t) count);

    for (auto& x : inputs)
        for (auto& value : x)
            value = scale * (float) random.nextRange (-1.0, 1.0);

    return inputs;
}

// Copies the first four bytes of the value, so T must be at least that wide; here it is float.
// Comparing bits tells 0 from -0 and lets two identical NaNs match, neither of which a float
// comparison does.
template <typename T>
std::uint32_t bitsOf (T value)
{
    std::uint32_t bits;
    std::memcpy (&bits, &value, sizeof (bits));
    return bits;
}

TEST (NetworkTest, ScoresWorkedSideBySideEqualThoseOfOneInputBitForBit)
{
    // Counts below, at and past the lane widths and their multiples, so that partly filled
    // lanes and every lane's place in the layout are read back.
    struct Case { int count; float scale; };
    // The counts sit around 8 and 16, and the scales run from 0.5 to a million, so both ordinary
    // and saturated sigmoids are compared.
    const Case cases[] = { { 1, 1.0f }, { 7, 1.0f }, { 8, 3.0f }, { 9, 1.0f }, { 15, 0.5f },
                           { 16, 1.0f }, { 17, 10.0f }, { 40, 100.0f }, { 64, 1.0e6f } };
    testsignals::SeededRandom random (47);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.count << " inputs of scale " << c.scale);

        const auto candidate = makeNetworkInputs<candidateNetworkInputs> (c.count, c.scale, random);
        const auto continuity = makeNetworkInputs<continuityNetworkInputs> (c.count, c.scale, random);
        // One slot past the end must stay as it is.
        std::vector<float> candidateScores ((size_t) c.count + 1, 12345.0f), continuityScores ((size_t) c.count + 1, 12345.0f);
        evaluateCandidateNetworks (candidate.data(), c.count, candidateScores.data());
        evaluateContinuityNetworks (continuity.data(), c.count, continuityScores.data());

        for (int i = 0; i < c.count; ++i)
        {
            // No tolerance is allowed, so even a different order of additions that changes the
            // last bit of a score fails here. Results therefore must not depend on how many inputs
            // are scored together.
            EXPECT_EQ (bitsOf (candidateScores[(size_t) i]), bitsOf (evaluateCandidateNetwork (candidate[(size_t) i]))) << "candidate " << i;
            EXPECT_EQ (bitsOf (continuityScores[(size_t) i]), bitsOf (evaluateContinuityNetwork (continuity[(size_t) i]))) << "continuity " << i;
        }

        EXPECT_EQ (candidateScores.back(), 12345.0f);
        EXPECT_EQ (continuityScores.back(), 12345.0f);
    }
}

} // namespace
} // namespace kaloret
