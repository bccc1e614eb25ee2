#pragma once

#include "support/SeededRandom.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace kaloret::trainer
{

/** The weights of a two-layer network in double precision while it is fitted, laid out as
    the program's tables: w1 (inputs x hidden), b1, w2 (hidden x hidden), b2, v, c. Only the
    parameters whose mask bit is set move. */
struct NetworkFit
{
    NetworkFit (int inputs, int hidden);

    int inputs, hidden;
    std::vector<double> parameters;
    std::vector<bool> trainable;

    size_t w1 (int i, int j) const { return (size_t) (i * hidden + j); }
    size_t b1 (int j) const        { return (size_t) (inputs * hidden + j); }
    size_t w2 (int j, int k) const { return (size_t) (inputs * hidden + hidden + j * hidden + k); }
    size_t b2 (int k) const        { return (size_t) (inputs * hidden + hidden + hidden * hidden + k); }
    size_t v (int k) const         { return (size_t) (inputs * hidden + 2 * hidden + hidden * hidden + k); }
    size_t c() const               { return (size_t) (inputs * hidden + 3 * hidden + hidden * hidden); }

    /** The output for one input; keeps the hidden activations for backward. */
    double forward (const float* x, std::vector<double>& h1, std::vector<double>& h2) const;

    /** Adds dLoss/dParameters for one input with dLoss/dOutput = gradOut. */
    void backward (const float* x, const std::vector<double>& h1, const std::vector<double>& h2,
                   double gradOut, std::vector<double>& gradient) const;
};

/** One group of candidates of a frame: where its inputs start in the sample table, how many
    there are, which one is right (-1 none) and each one's label. */
struct CandidateGroup
{
    std::uint32_t first = 0;
    std::uint32_t count = 0;
    int correct = -1;
};

/** How a fit weighs its two aims: the right candidate ranked first in its frame
    (softmax over softmaxScale times the scores), and every score on the right side of
    margin (logistic with logisticScale), for all candidates or only the right ones. */
struct FitObjective
{
    double softmaxScale = 3.0;
    double logisticWeight = 0.3;
    double logisticScale = 2.0;
    double margin = 0.5;
    bool logisticOnAll = false;
};

/** Adam over minibatches of groups, in a fixed order from the seed. inputs holds
    count x network inputs floats per group, groups after one another. */
void fitNetwork (NetworkFit& net, const std::vector<float>& inputs, const std::vector<CandidateGroup>& groups,
                 const FitObjective& objective, int epochs, double learningRate, std::uint64_t seed,
                 const std::function<void (int epoch, double loss)>& report);

/** Share of groups whose right candidate scores highest (first of equal scores, above the
    smallest positive float), with the network evaluated in single precision by evaluate. */
double rankAccuracy (const std::vector<float>& inputs, const std::vector<CandidateGroup>& groups, int numInputs,
                     const std::function<float (const float*)>& evaluate);

} // namespace kaloret::trainer
