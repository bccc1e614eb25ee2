#pragma once

#include "engine/analysis/PitchNetworkFittedTables.h"
#include "engine/analysis/PitchNetworks.h"

#include <array>

namespace kaloret
{

/** The fixed weights of the analysis networks.

    The voicing and boundary networks are given whole. Of the candidate and continuity
    networks the rows below are given and must stay exactly as they are; their other
    weights were fitted by tools/network-trainer and live in the generated
    PitchNetworkFittedTables.h. The full tables are joined here at compile time, so every
    table is one contiguous input-major array.
*/
namespace pitchnetworks
{
    /** Concatenates two constant tables. */
    template <size_t A, size_t B>
    inline constexpr std::array<float, A + B> join (const std::array<float, A>& first, const std::array<float, B>& second)
    {
        std::array<float, A + B> result {};

        for (size_t i = 0; i < A; ++i)
            result[i] = first[i];

        for (size_t i = 0; i < B; ++i)
            result[A + i] = second[i];

        return result;
    }

    //==============================================================================
    // Candidate network: the given W1 row of input 0, b1, b2, v and c.
    inline constexpr std::array<float, 12> candidateW1Input0 {
        7.30557537f, -10.5596027f, -8.3004179f, 12.2386112f, -4.11498165f, 8.37913895f,
        -1.43646502f, 2.86799645f, 4.40637398f, -1.74200141f, -0.207059339f, -5.97561407f };
    inline constexpr std::array<float, 12> candidateB1 {
        3.01234651f, 0.209082946f, 1.54655981f, -1.63843679f, 1.64481151f, -1.56017244f,
        2.52526593f, -1.08547461f, -2.79129577f, -0.00355957984f, 1.47977436f, -1.1831075f };
    inline constexpr std::array<float, 12> candidateB2 {
        -3.06475163f, 0.887920976f, -3.02670336f, -1.66608977f, -1.0520469f, -3.71203065f,
        0.695764601f, -1.20675397f, -2.71622586f, 0.34349972f, -2.53090739f, -0.677148461f };
    inline constexpr std::array<float, 12> candidateV {
        0.638587356f, -0.246459812f, 1.64923871f, 0.152751401f, 1.38662267f, 0.255991966f,
        0.433756769f, 0.464672476f, -0.958461821f, 0.319093078f, -0.735718906f, -0.899181843f };
    inline constexpr float candidateC = 0.24005504f;

    //==============================================================================
    // Continuity network: the given W1 row of input 0, v and c.
    inline constexpr std::array<float, 22> continuityW1Input0 {
        -9.34554863f, -2.47741985f, 0.731479824f, -3.2947793f, -3.77069902f, -8.68327808f,
        6.15098476f, -0.966278136f, 8.10146999f, -2.4442153f, 9.87818241f, -0.348482877f,
        0.470482588f, 16.3739166f, -16.5733967f, -0.156234175f, -1.05108428f, -11.0312366f,
        0.974980474f, 2.84371066f, -6.52355576f, 26.1680431f };
    inline constexpr std::array<float, 22> continuityV {
        0.270165682f, 0.571935534f, -1.1073662f, 1.1558907f, 0.622828186f, -0.906954765f,
        -0.128380224f, 0.889570892f, 1.26796281f, -1.16580391f, 0.450839788f, 0.780640125f,
        -0.269749284f, -1.57518852f, 1.18051744f, -1.12590396f, -1.78117096f, 0.881595373f,
        0.650718093f, 0.91274184f, -1.11077082f, -0.0870639905f };
    inline constexpr float continuityC = 0.113099597f;
}

//==============================================================================
/** Voicing network: 5 inputs, 5 hidden units. */
inline constexpr OneLayerNetworkTables<5, 5> voicingNetworkTables {
    { -18.3839684f, -14.2557592f, -0.422820181f, 10.0389233f, 49.3337784f,
      4.62747002f, -7.91746092f, -0.893052042f, -0.191036075f, 2.87661433f,
      1.39735878f, -0.0924212784f, 2.16395783f, 2.94217348f, 0.712215662f,
      5.29246712f, -1.77585113f, -0.956462204f, -7.86303806f, -0.812107563f,
      -0.0180354491f, -0.0522235967f, 6.8580513f, 0.0326433927f, 0.0186017547f },
    { -0.874744236f, 2.74819946f, 7.00772953f, 2.32678938f, -0.470703691f },
    { -0.956148803f, 1.05796027f, -0.734732628f, -0.698481321f, 2.26872253f },
    0.135819003f
};

/** Boundary network: 6 inputs, 6 hidden units. */
inline constexpr OneLayerNetworkTables<6, 6> boundaryNetworkTables {
    { 28.9124508f, 0.969732165f, 17.0147667f, 3.16013741f, 5.10140896f, 10.2656431f,
      -4.66607761f, -0.857125103f, 3.73655605f, 10.4415207f, 34.8473701f, 4.96255827f,
      0.958470225f, -1.22711039f, 0.814284563f, -2.04492092f, -2.04964089f, -0.563814342f,
      -2.3620007f, -1.7120682f, 0.880594194f, -8.76163006f, 1.70874214f, -2.36894584f,
      -0.357878119f, -2.66371751f, 0.186062828f, -2.98533341e-05f, 0.374599248f, -3.7825551f,
      0.42468667f, -1.70972431f, -0.116473578f, 1.67281461f, 0.376635015f, -2.69326234f },
    { -2.10607886f, -1.03932679f, 0.657258093f, -1.88146651f, -1.52299023f, -0.202280715f },
    { 2.00176907f, -1.21902049f, -0.950135291f, -0.876706839f, 1.30969417f, 0.814699352f },
    0.378738433f
};

/** Candidate network: 12 inputs, two layers of 12 units. */
inline constexpr TwoLayerNetworkTables<12, 12> candidateNetworkTables {
    pitchnetworks::join (pitchnetworks::candidateW1Input0, pitchnetworks::candidateFittedW1Inputs1To11),
    pitchnetworks::candidateB1,
    pitchnetworks::candidateFittedW2,
    pitchnetworks::candidateB2,
    pitchnetworks::candidateV,
    pitchnetworks::candidateC
};

/** Continuity network: 22 inputs, two layers of 22 units. */
inline constexpr TwoLayerNetworkTables<22, 22> continuityNetworkTables {
    pitchnetworks::join (pitchnetworks::continuityW1Input0, pitchnetworks::continuityFittedW1Inputs1To21),
    pitchnetworks::continuityFittedB1,
    pitchnetworks::continuityFittedW2,
    pitchnetworks::continuityFittedB2,
    pitchnetworks::continuityV,
    pitchnetworks::continuityC
};

} // namespace kaloret
