#pragma once

#include "engine/analysis/AnalysisMath.h"

#include <array>
#include <cmath>

namespace kaloret
{

/** The weights of a small fully connected network with one hidden layer of logistic units
    and a linear output. Tables are input-major: w1[i * Hidden + j] is the weight from
    input i to hidden unit j. */
template <int Inputs, int Hidden>
struct OneLayerNetworkTables
{
    std::array<float, (size_t) (Inputs * Hidden)> w1;
    std::array<float, (size_t) Hidden> b1;
    std::array<float, (size_t) Hidden> v;
    float c;
};

/** The weights of a small fully connected network with two hidden layers of logistic units
    and a linear output; w2[j * Hidden + k] is the weight from unit j of the first layer to
    unit k of the second. */
template <int Inputs, int Hidden>
struct TwoLayerNetworkTables
{
    std::array<float, (size_t) (Inputs * Hidden)> w1;
    std::array<float, (size_t) Hidden> b1;
    std::array<float, (size_t) (Hidden * Hidden)> w2;
    std::array<float, (size_t) Hidden> b2;
    std::array<float, (size_t) Hidden> v;
    float c;
};

/** The logistic function as the networks evaluate it, in single precision; a loop of
    units runs it on vector registers. */
inline float networkSigmoid (float z) noexcept
{
    return logistic (z);
}

namespace detail
{
    /** One layer of logistic units: each unit sums its inputs in input order, then adds its bias.
        The units are summed side by side, input by input along the weight rows, which lets
        the compiler use vector instructions; every unit's sum is still the same chain of
        additions. */
    template <int Inputs, int Hidden>
    inline void evaluateLayer (const float* x, const float* weights, const float* biases, float* out) noexcept
    {
        float z[Hidden];

        for (int j = 0; j < Hidden; ++j)
            z[j] = x[0] * weights[j];

        for (int i = 1; i < Inputs; ++i)
        {
            const auto xi = x[i];
            const auto* row = weights + i * Hidden;

            for (int j = 0; j < Hidden; ++j)
                z[j] += xi * row[j];
        }

        for (int j = 0; j < Hidden; ++j)
            out[j] = networkSigmoid (z[j] + biases[j]);
    }

    /** The linear output: units summed in unit order, c added last. */
    template <int Hidden>
    inline float evaluateOutput (const float* h, const float* v, float c) noexcept
    {
        float y = h[0] * v[0];

        for (int j = 1; j < Hidden; ++j)
            y += h[j] * v[j];

        return y + c;
    }
}

/** Evaluates a one-layer network on Inputs floats. Allocates nothing. */
template <int Inputs, int Hidden>
inline float evaluateNetwork (const OneLayerNetworkTables<Inputs, Hidden>& net, const float* x) noexcept
{
    float h[Hidden];
    detail::evaluateLayer<Inputs, Hidden> (x, net.w1.data(), net.b1.data(), h);
    return detail::evaluateOutput<Hidden> (h, net.v.data(), net.c);
}

/** Evaluates a two-layer network on Inputs floats. Allocates nothing. */
template <int Inputs, int Hidden>
inline float evaluateNetwork (const TwoLayerNetworkTables<Inputs, Hidden>& net, const float* x) noexcept
{
    float h1[Hidden], h2[Hidden];
    detail::evaluateLayer<Inputs, Hidden> (x, net.w1.data(), net.b1.data(), h1);
    detail::evaluateLayer<Hidden, Hidden> (h1, net.w2.data(), net.b2.data(), h2);
    return detail::evaluateOutput<Hidden> (h2, net.v.data(), net.c);
}

//==============================================================================
/** Input counts of the four analysis networks. */
constexpr int voicingNetworkInputs = 5;
constexpr int candidateNetworkInputs = 12;
constexpr int continuityNetworkInputs = 22;
constexpr int boundaryNetworkInputs = 6;

/** How voiced a frame looks, from {peak level, zero-crossing rate, high/low ratio,
    minimum difference, spectral crest}; voiced above 0.65. */
float evaluateVoicingNetwork (const std::array<float, voicingNetworkInputs>& features) noexcept;

/** How good a period candidate is on its own, from its twelve detector features. */
float evaluateCandidateNetwork (const std::array<float, candidateNetworkInputs>& features) noexcept;

/** How good a period candidate is among the lags chosen around it: its twelve features
    followed by ten lag deviations (20, 40, 80, 150 and 300 frames before and after). */
float evaluateContinuityNetwork (const std::array<float, continuityNetworkInputs>& inputs) noexcept;

/** Candidate scores of count inputs at once, into scores: each the very value
    evaluateCandidateNetwork gives that input (the inputs are worked side by side on vector
    registers, every unit's sum the same chain of operations). */
void evaluateCandidateNetworks (const std::array<float, candidateNetworkInputs>* inputs, int count, float* scores) noexcept;

/** Continuity scores of count inputs at once, into scores: each the very value
    evaluateContinuityNetwork gives that input. */
void evaluateContinuityNetworks (const std::array<float, continuityNetworkInputs>* inputs, int count, float* scores) noexcept;

/** How strongly a frame looks like a note boundary, from {spectral change, energy change,
    pitch variation, level roughness, peak level, +1 voiced / -1 unvoiced}. */
float evaluateBoundaryNetwork (const std::array<float, boundaryNetworkInputs>& inputs) noexcept;

} // namespace kaloret
