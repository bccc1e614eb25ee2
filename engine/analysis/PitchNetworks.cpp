#include "engine/analysis/PitchNetworks.h"

#include "engine/analysis/PitchNetworkConstants.h"
#include "engine/dsp/TargetClones.h"

#include <algorithm>
#include <cstring>

namespace kaloret
{

float evaluateVoicingNetwork (const std::array<float, voicingNetworkInputs>& features) noexcept
{
    return evaluateNetwork (voicingNetworkTables, features.data());
}

float evaluateCandidateNetwork (const std::array<float, candidateNetworkInputs>& features) noexcept
{
    return evaluateNetwork (candidateNetworkTables, features.data());
}

float evaluateContinuityNetwork (const std::array<float, continuityNetworkInputs>& inputs) noexcept
{
    return evaluateNetwork (continuityNetworkTables, inputs.data());
}

namespace
{
    // Inlined into each vector build of the callers below, which is what puts it on that
    // build's registers.
   #if defined(__GNUC__)
    #define KALORET_LANES_INLINE __attribute__ ((always_inline)) inline
   #else
    #define KALORET_LANES_INLINE inline
   #endif

    /** A two-layer network on Lanes inputs side by side, x[i][q] being input i of lane q:
        per lane the operations of evaluateNetwork, in its order. */
    template <int Lanes, int Inputs, int Hidden>
    struct LaneNetwork
    {
        // Eight lanes as one of the compiler's own vectors, which each build maps to its
        // registers; lanewise, + and * are the scalar operations.
        typedef float Eight __attribute__ ((vector_size (32)));
        static_assert (Lanes % 8 == 0, "lanes come in eights");
        static constexpr int eights = Lanes / 8;

        /** sums[q] = x[0][q] * weights[0] + x[1][q] * weights[stride] + ..., added in that
            order from the first product. */
        template <int Count>
        KALORET_LANES_INLINE static void weightedSums (const float (&x)[Count][Lanes], const float* weights, int stride,
                                                       float (&sums)[Lanes]) noexcept
        {
            Eight z[eights], xi;

            for (int e = 0; e < eights; ++e)
            {
                std::memcpy (&xi, &x[0][8 * e], sizeof (xi));
                z[e] = xi * weights[0];
            }

            for (int i = 1; i < Count; ++i)
            {
                const auto w = weights[i * stride];

                for (int e = 0; e < eights; ++e)
                {
                    std::memcpy (&xi, &x[i][8 * e], sizeof (xi));
                    z[e] += xi * w;
                }
            }

            std::memcpy (sums, z, sizeof (sums));
        }

        template <int Count>
        KALORET_LANES_INLINE static void layer (const float (&x)[Count][Lanes], const float* weights, const float* biases,
                                                float (&out)[Hidden][Lanes]) noexcept
        {
            for (int j = 0; j < Hidden; ++j)
            {
                float sums[Lanes];
                weightedSums<Count> (x, weights + j, Hidden, sums);

                for (int q = 0; q < Lanes; ++q)
                    out[j][q] = networkSigmoid (sums[q] + biases[j]);
            }
        }

        KALORET_LANES_INLINE static void evaluate (const TwoLayerNetworkTables<Inputs, Hidden>& net,
                                                   const std::array<float, Inputs>* inputs, int count, float* scores) noexcept
        {
            for (int first = 0; first < count; first += Lanes)
            {
                const auto used = std::min (Lanes, count - first);
                float x[Inputs][Lanes] = {};

                for (int q = 0; q < used; ++q)
                    for (int i = 0; i < Inputs; ++i)
                        x[i][q] = inputs[first + q][(size_t) i];

                float h1[Hidden][Lanes], h2[Hidden][Lanes];
                layer<Inputs> (x, net.w1.data(), net.b1.data(), h1);
                layer<Hidden> (h1, net.w2.data(), net.b2.data(), h2);

                float sums[Lanes];
                weightedSums<Hidden> (h2, net.v.data(), 1, sums);

                for (int q = 0; q < used; ++q)
                    scores[first + q] = sums[q] + net.c;
            }
        }
    };
}

// A frame has about eight candidates; the continuity scores come a block of frames at a time.
KALORET_VECTOR_CLONES
void evaluateCandidateNetworks (const std::array<float, candidateNetworkInputs>* inputs, int count, float* scores) noexcept
{
    LaneNetwork<8, candidateNetworkInputs, 12>::evaluate (candidateNetworkTables, inputs, count, scores);
}

KALORET_VECTOR_CLONES
void evaluateContinuityNetworks (const std::array<float, continuityNetworkInputs>* inputs, int count, float* scores) noexcept
{
    LaneNetwork<16, continuityNetworkInputs, 22>::evaluate (continuityNetworkTables, inputs, count, scores);
}

float evaluateBoundaryNetwork (const std::array<float, boundaryNetworkInputs>& inputs) noexcept
{
    return evaluateNetwork (boundaryNetworkTables, inputs.data());
}

} // namespace kaloret
