/*
 * Runs the same random spectra through two analysers and demands bit-equal results. One does its
 * own comparing; for the other, this test measures the kept part of each spectrum, correlates it
 * with the earlier frames in reach and passes both in. Kept spectra are compared frame by frame,
 * the finished curves at the end.
 */
#include "engine/analysis/FrameFeatureAnalyser.h"
#include "engine/dsp/CorrelationCoefficient.h"
#include "support/SeededRandom.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace kaloret
{
namespace
{

// Comparisons worked out beforehand, as the analysis job does on the pool, keep the same
// spectral-change curve as the frame-by-frame comparisons.
TEST (FrameFeaturesComparedTest, ComparisonsMadeBeforehandGiveTheSameCurve)
{
    for (int frames : { 1, 13, 14, 40, 41, 300 })
    {
        testsignals::SeededRandom random ((std::uint64_t) frames);
        FrameFeatureAnalyser oneByOne (1), beforehand (1);
        constexpr int bins = FrameFeatureAnalyser::keptBins;
        std::vector<std::vector<float>> kept;
        std::vector<CorrelationSums> sums;

        for (int j = 0; j < frames; ++j)
        {
            // A spectrum whose band changes slowly, with now and then a jump.
            std::vector<float> spectrum (2 * (size_t) oneByOne.frameSize);

            for (auto& v : spectrum)
                v = (float) random.nextRange (-1.0, 1.0) * (j % 50 < 25 ? 1.0f : 3.0f);

            oneByOne.addWindowedSpectrum (spectrum.data());

            kept.emplace_back ((size_t) bins);
            sums.push_back (FrameFeatureAnalyser::measureKeptSpectrum (spectrum.data(), kept.back().data()));

            // Slot i - earliest holds the comparison with frame i. For frame 20, with offsets from
            // 14 up to but not including 40, earliest is -19: frames 0 to 6 fill slots 19 to 25,
            // and the slots before them keep -7, which no correlation can give.
            std::vector<float> compared ((size_t) FrameFeatureAnalyser::comparedFrames, -7.0f);
            const auto earliest = j - FrameFeatureAnalyser::similarityEndOffset + 1;

            for (int i = std::max (0, earliest); i <= j - FrameFeatureAnalyser::similarityFirstOffset; ++i)
                compared[(size_t) (i - earliest)] = correlationCoefficient (kept[(size_t) i].data(), sums[(size_t) i],
                                                                            kept[(size_t) j].data(), sums[(size_t) j], bins);

            beforehand.addKeptSpectrum (kept.back().data(), sums.back(), compared.data());
            ASSERT_EQ (std::memcmp (oneByOne.getKeptSpectrum (j), beforehand.getKeptSpectrum (j), bins * sizeof (float)), 0);
        }

        const auto a = oneByOne.spectralChange(), b = beforehand.spectralChange();
        ASSERT_EQ (a.size(), b.size()) << frames;
        // One frame gives no step, and memcmp must not get the null pointer that an empty vector
        // may return.
        EXPECT_TRUE (a.empty() || std::memcmp (a.data(), b.data(), a.size() * sizeof (float)) == 0) << frames;
    }
}

} // namespace
} // namespace kaloret
