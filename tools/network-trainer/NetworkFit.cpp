/*
 * Fits a small two-layer logistic network by gradient descent on groups of candidates and measures
 * how often a group's right one wins. For each minibatch, fitNetwork spreads the groups over
 * threads; addGroup runs forward on every candidate, turns the scores into a loss and a slope per
 * score, and hands each nonzero slope to backward with the activations forward left. While the
 * threads run, the parameters are only read and each thread writes to its own gradient buffer; the
 * Adam step follows after all have joined. rankAccuracy stands apart and scores through whatever
 * evaluator it is given.
 */
#include "NetworkFit.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <thread>

namespace kaloret::trainer
{

namespace
{
    double logistic (double z) { return 1.0 / (1.0 + std::exp (-z)); }

    // Above 30 the exact value exceeds z by less than 1e-13, so z itself is returned; this also
    // keeps exp from overflowing for large z.
    double softplus (double z) { return z > 30.0 ? z : std::log1p (std::exp (z)); }

    // Fixed rather than taken from the machine, because it decides how gradients are split and
    // summed: another count can change the rounding and so the fitted weights.
    constexpr int workerCount = 8;
}

// The size covers w1, w2, three vectors of hidden length and the single c: 12 inputs and 12 hidden
// give 144 + 144 + 36 + 1 = 325. The mask takes its length from parameters, which must therefore
// stay declared before it. Everything starts at zero and frozen.
NetworkFit::NetworkFit (int numInputs, int numHidden)
    : inputs (numInputs), hidden (numHidden),
      parameters ((size_t) (numInputs * numHidden + 3 * numHidden + numHidden * numHidden + 1), 0.0),
      trainable (parameters.size(), false)
{
}

double NetworkFit::forward (const float* x, std::vector<double>& h1, std::vector<double>& h2) const
{
    h1.resize ((size_t) hidden);
    h2.resize ((size_t) hidden);
    const auto& p = parameters;

    for (int j = 0; j < hidden; ++j)
    {
        double z = p[b1 (j)];

        for (int i = 0; i < inputs; ++i)
            z += x[i] * p[w1 (i, j)];

        h1[(size_t) j] = logistic (z);
    }

    // The output is a plain weighted sum with no logistic on it, so scores are unbounded and can
    // be negative.
    double y = p[c()];

    for (int k = 0; k < hidden; ++k)
    {
        double z = p[b2 (k)];

        for (int j = 0; j < hidden; ++j)
            z += h1[(size_t) j] * p[w2 (j, k)];

        h2[(size_t) k] = logistic (z);
        y += h2[(size_t) k] * p[v (k)];
    }

    return y;
}

// Back-propagates g from the output to the inputs. It adds to gradient without clearing it, so one
// buffer can collect many candidates, and it needs h1 and h2 from a forward call on the same x
// with unchanged parameters. Frozen parameters get gradients too; the mask is applied only in the
// update.
void NetworkFit::backward (const float* x, const std::vector<double>& h1, const std::vector<double>& h2,
                           double g, std::vector<double>& gradient) const
{
    const auto& p = parameters;
    gradient[c()] += g;
    std::vector<double> delta2 ((size_t) hidden), delta1 ((size_t) hidden, 0.0);

    for (int k = 0; k < hidden; ++k)
    {
        gradient[v (k)] += g * h2[(size_t) k];
        // h * (1 - h) is the slope of the logistic written in terms of its output, so z need not
        // be stored.
        delta2[(size_t) k] = g * p[v (k)] * h2[(size_t) k] * (1.0 - h2[(size_t) k]);
        gradient[b2 (k)] += delta2[(size_t) k];
    }

    for (int j = 0; j < hidden; ++j)
    {
        double sum = 0.0;

        for (int k = 0; k < hidden; ++k)
        {
            gradient[w2 (j, k)] += delta2[(size_t) k] * h1[(size_t) j];
            sum += p[w2 (j, k)] * delta2[(size_t) k];
        }

        delta1[(size_t) j] = sum * h1[(size_t) j] * (1.0 - h1[(size_t) j]);
        gradient[b1 (j)] += delta1[(size_t) j];
    }

    for (int i = 0; i < inputs; ++i)
        for (int j = 0; j < hidden; ++j)
            gradient[w1 (i, j)] += delta1[(size_t) j] * x[i];
}

//==============================================================================
namespace
{
    /** Loss and gradient of one group. */
    double addGroup (const NetworkFit& net, const float* inputs, const CandidateGroup& group,
                     const FitObjective& objective, std::vector<double>& gradient)
    {
        const auto count = (int) group.count;
        std::vector<std::vector<double>> h1 ((size_t) count), h2 ((size_t) count);
        std::vector<double> y ((size_t) count), dy ((size_t) count, 0.0);

        for (int i = 0; i < count; ++i)
            y[(size_t) i] = net.forward (inputs + (size_t) i * (size_t) net.inputs, h1[(size_t) i], h2[(size_t) i]);

        double loss = 0.0;

        if (group.correct >= 0)
        {
            // The right candidate first in its frame.
            const auto beta = objective.softmaxScale;
            // Subtracting the top score keeps every exponent at or below zero for a positive
            // scale, so exp cannot overflow, and the shift cancels out of the loss. With beta 3
            // and scores 1 and 0, sum is 1 + exp(-3) = 1.050; the loss is 0.049 if the first is
            // right and 3.049 if the second is.
            const auto top = *std::max_element (y.begin(), y.end());
            double sum = 0.0;

            for (auto value : y)
                sum += std::exp (beta * (value - top));

            loss += -beta * (y[(size_t) group.correct] - top) + std::log (sum);

            for (int i = 0; i < count; ++i)
                dy[(size_t) i] += beta * (std::exp (beta * (y[(size_t) i] - top)) / sum - (i == group.correct ? 1.0 : 0.0));
        }

        // Scores on the right side of the margin: above it for the right candidate, below
        // it (when asked) for the others.
        const auto gamma = objective.logisticScale;
        const auto weight = objective.logisticWeight;

        for (int i = 0; i < count; ++i)
        {
            // In a group with correct = -1 no candidate is right: with logisticOnAll every score
            // is pushed below the margin, without it the group adds nothing.
            const bool right = i == group.correct;

            if (! right && ! objective.logisticOnAll)
                continue;

            const auto z = gamma * (y[(size_t) i] - objective.margin);
            loss += weight * (right ? softplus (-z) : softplus (z));
            // One formula serves both cases, since the slope of softplus(-z) is logistic(z) - 1.
            // With the default objective, a right candidate exactly at the margin has z = 0 and
            // gets 0.3 * 2 * (0.5 - 1) = -0.3, which raises its score.
            dy[(size_t) i] += weight * gamma * (logistic (z) - (right ? 1.0 : 0.0));
        }

        for (int i = 0; i < count; ++i)
            if (dy[(size_t) i] != 0.0)
                net.backward (inputs + (size_t) i * (size_t) net.inputs, h1[(size_t) i], h2[(size_t) i], dy[(size_t) i], gradient);

        return loss;
    }
}

void fitNetwork (NetworkFit& net, const std::vector<float>& inputs, const std::vector<CandidateGroup>& groups,
                 const FitObjective& objective, int epochs, double learningRate, std::uint64_t seed,
                 const std::function<void (int, double)>& report)
{
    const auto size = net.parameters.size();
    std::vector<double> m (size, 0.0), s (size, 0.0);
    std::vector<size_t> order (groups.size());
    // Only these indices are shuffled, each epoch starting from the previous order; groups and
    // inputs stay in place.
    std::iota (order.begin(), order.end(), (size_t) 0);
    testsignals::SeededRandom random (seed);

    constexpr size_t batchSize = 512;
    constexpr double beta1 = 0.9, beta2 = 0.999, epsilon = 1.0e-8;
    long step = 0;

    for (int epoch = 0; epoch < epochs; ++epoch)
    {
        // Fisher-Yates with our own random source: the same order on every machine.
        for (size_t i = order.size(); i > 1; --i)
            std::swap (order[i - 1], order[(size_t) (random.nextBits() % i)]);

        // Integer division sets the steps: with 30 epochs, epochs 0 to 14 run at the full rate, 15
        // to 21 at 0.3 of it and 22 to 29 at 0.1.
        const auto rate = learningRate * (epoch < epochs / 2 ? 1.0 : (epoch < 3 * epochs / 4 ? 0.3 : 0.1));
        double epochLoss = 0.0;

        for (size_t start = 0; start < order.size(); start += batchSize)
        {
            const auto end = std::min (order.size(), start + batchSize);
            std::vector<std::vector<double>> partial (workerCount, std::vector<double> (size, 0.0));
            std::vector<double> partialLoss (workerCount, 0.0);
            std::vector<std::thread> workers;

            // Each worker takes a fixed share and the shares are added in order: the sum
            // does not depend on timing.
            for (int w = 0; w < workerCount; ++w)
            {
                workers.emplace_back ([&, w]
                {
                    // Worker 0 takes positions 0, 8, 16 and so on from start. In a short last
                    // batch some workers may find nothing and leave zeros.
                    for (auto g = start + (size_t) w; g < end; g += workerCount)
                    {
                        const auto& group = groups[order[g]];
                        // group.first counts candidates, not floats, hence the multiplication by
                        // the input count.
                        partialLoss[(size_t) w] += addGroup (net, inputs.data() + (size_t) group.first * (size_t) net.inputs,
                                                             group, objective, partial[(size_t) w]);
                    }
                });
            }

            for (auto& worker : workers)
                worker.join();

            std::vector<double> gradient (size, 0.0);

            for (int w = 0; w < workerCount; ++w)
            {
                epochLoss += partialLoss[(size_t) w];

                for (size_t k = 0; k < size; ++k)
                    gradient[k] += partial[(size_t) w][k];
            }

            ++step;
            // Averages over the groups really in the batch, so a short last batch is not
            // underweighted per group.
            const auto scale = 1.0 / (double) (end - start);
            // m and s start at zero and would be too small early on. At step 1, m is 0.1 * g and
            // dividing by 0.1 restores g. step runs on across epochs.
            const auto correction1 = 1.0 - std::pow (beta1, (double) step);
            const auto correction2 = 1.0 - std::pow (beta2, (double) step);

            for (size_t k = 0; k < size; ++k)
            {
                if (! net.trainable[k])
                    continue;

                const auto g = gradient[k] * scale;
                m[k] = beta1 * m[k] + (1.0 - beta1) * g;
                s[k] = beta2 * s[k] + (1.0 - beta2) * g * g;
                net.parameters[k] -= rate * (m[k] / correction1) / (std::sqrt (s[k] / correction2) + epsilon);
            }
        }

        // Called on the calling thread with no workers running, so the callback may read net. The
        // loss was summed while the weights moved, so it is not that of the final weights.
        if (report)
            report (epoch, epochLoss / (double) std::max<size_t> (1, groups.size()));
    }
}

double rankAccuracy (const std::vector<float>& inputs, const std::vector<CandidateGroup>& groups, int numInputs,
                     const std::function<float (const float*)>& evaluate)
{
    int right = 0, counted = 0;

    for (const auto& group : groups)
    {
        // Groups without a right candidate count neither as hits nor as misses.
        if (group.correct < 0)
            continue;

        ++counted;
        int chosen = -1;
        auto best = std::numeric_limits<float>::min();

        for (int i = 0; i < (int) group.count; ++i)
        {
            const auto y = evaluate (inputs.data() + ((size_t) group.first + (size_t) i) * (size_t) numInputs);

            if (y > best)
            {
                best = y;
                chosen = i;
            }
        }

        right += chosen == group.correct ? 1 : 0;
    }

    return counted > 0 ? (double) right / counted : 0.0;
}

} // namespace kaloret::trainer
