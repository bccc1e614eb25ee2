/*
 * Checks the two curves that FrameFeatureAnalyser derives from a clip: how its resemblance to
 * later frames changes, and how its energy moves. Generated vowels, noise and silence are cut into
 * overlapping frames and added one at a time; the curves are asked for at the end, and
 * energyChange rescales the stored energies as it works. Peaks are checked against known change
 * points, and values against slow calculations written out here from the definition.
 */
#include "engine/dsp/CorrelationCoefficient.h"
#include "engine/analysis/FrameFeatureAnalyser.h"
#include "engine/dsp/SincLowPass.h"
#include "support/ToneGenerators.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace kaloret
{
namespace
{

using test::Formant;

const std::vector<Formant> vowelA { { 800.0, 80.0 }, { 1200.0, 90.0 }, { 2500.0, 120.0 } };
const std::vector<Formant> vowelI { { 300.0, 60.0 }, { 2300.0, 100.0 }, { 3000.0, 150.0 } };

/** Runs both per-frame steps over frames centred on k * hop (zeros outside the signal). */
void analyse (FrameFeatureAnalyser& analyser, const std::vector<float>& signal, int hop)
{
    const auto F = analyser.frameSize;
    // Rounds up, so a part hop at the end still gets a frame: 88200 samples at hop 256 give 345.
    const auto frames = ((int) signal.size() + hop - 1) / hop;
    std::vector<float> frame ((size_t) F);

    for (int k = 0; k < frames; ++k)
    {
        for (int i = 0; i < F; ++i)
        {
            // Frame k has sample k * hop at index F / 2; with F = 4096, frame 0 starts at -2048
            // and its first half is zeros.
            const auto n = k * hop - F / 2 + i;
            frame[(size_t) i] = n >= 0 && n < (int) signal.size() ? signal[(size_t) n] : 0.0f;
        }

        analyser.addFrameSpectrum (frame.data(), F);
        analyser.addCentreEnergy (frame.data(), F);
    }
}

float largestMagnitude (const std::vector<float>& curve, size_t first, size_t end)
{
    float largest = 0.0f;

    for (auto i = first; i < end && i < curve.size(); ++i)
        largest = std::max (largest, std::abs (curve[i]));

    return largest;
}

TEST (FrameFeatures, ASteadyVowelGivesChangeCurvesNearZero)
{
    FrameFeatureAnalyser analyser (1);
    analyse (analyser, test::makeVowel (150.0, 44100.0, 88200, vowelA), 256);

    const auto spectral = analyser.spectralChange();
    const auto energy = analyser.energyChange();
    const auto n = (size_t) analyser.getNumSpectra();
    ASSERT_EQ (spectral.size(), n - 1);
    ASSERT_EQ (energy.size(), n - 1);

    // Away from the clip's edges (the frames there see silence or have no later frames).
    EXPECT_LT (largestMagnitude (spectral, 60, n - 90), 0.01f);
    EXPECT_LT (largestMagnitude (energy, 40, n - 40), 0.01f);
}

TEST (FrameFeatures, AVowelChangeShowsAsASpectralChangePeakAtTheChange)
{
    FrameFeatureAnalyser analyser (1);
    const auto change = 44100;
    analyse (analyser, test::concatenate (test::makeVowel (150.0, 44100.0, change, vowelA),
                                          test::makeVowel (150.0, 44100.0, 88200 - change, vowelI)), 256);

    const auto spectral = analyser.spectralChange();
    // A frame just before the change is compared with frames at least 14 later, which are in the
    // other vowel, so its similarity is low. From the change on, both lie in the new vowel and
    // similarity jumps up, which is the positive step looked for, near 44100 / 256 = 172.
    const auto peakAt = (int) (std::max_element (spectral.begin(), spectral.end()) - spectral.begin());
    const auto changeFrame = change / 256;

    EXPECT_NEAR (peakAt, changeFrame, 4);
    EXPECT_GT (spectral[(size_t) peakAt], 10.0f * largestMagnitude (spectral, 60, (size_t) changeFrame - 60));
}

TEST (FrameFeatures, AnOnsetShowsAsAnEnergyChangePeak)
{
    FrameFeatureAnalyser analyser (1);
    const auto onset = 30000;
    analyse (analyser, test::concatenate (test::makeSilence (onset), test::makeVowel (200.0, 44100.0, 60000, vowelA)), 256);

    const auto energy = analyser.energyChange();
    const auto peakAt = (int) (std::max_element (energy.begin(), energy.end()) - energy.begin());
    EXPECT_NEAR (peakAt, onset / 256, 4);
    // Holds only after energyChange, which divides the stored energies by their largest plus 1e-7,
    // leaving the largest just under 1.
    EXPECT_FLOAT_EQ (*std::max_element (analyser.energies.begin(), analyser.energies.end()), 1.0f - 1.0e-7f);
}

TEST (FrameFeatures, SilenceGivesZeroEnergiesAndZeroCurves)
{
    for (int c : { 1, 2 })
    {
        FrameFeatureAnalyser analyser (c);
        analyse (analyser, test::makeSilence (44100 * c), 256 * c);

        for (auto e : analyser.energies)
            ASSERT_EQ (e, 0.0f);

        for (auto v : analyser.spectralChange())
            ASSERT_EQ (v, 0.0f);

        // Comparing with 0 also fails on NaN: the largest energy is 0 here, and the 1e-7 added to
        // it keeps the scaling from dividing by zero.
        for (auto v : analyser.energyChange())
            ASSERT_EQ (v, 0.0f);
    }
}

TEST (FrameFeatures, ShortClipsGiveUnsmoothedStepsAndNoFramesNothing)
{
    FrameFeatureAnalyser analyser (1);
    // 30 * 256 samples make exactly 30 frames and so 29 steps, too few for the smoothing kernel.
    const auto tone = test::concatenate (test::makeWhiteNoise (3000, 0.3f, 3), test::makeVowel (220.0, 44100.0, 30 * 256 - 3000, vowelI));
    analyse (analyser, tone, 256);
    ASSERT_EQ (analyser.energies.size(), 30u);

    // Copied before energyChange, which scales the stored energies in place.
    auto raw = analyser.energies;
    const auto largest = *std::max_element (raw.begin(), raw.end());
    const auto energy = analyser.energyChange();
    ASSERT_EQ (energy.size(), 29u);

    for (size_t i = 0; i < 29; ++i)
        EXPECT_FLOAT_EQ (energy[i], raw[i + 1] * (1.0f / (largest + 1.0e-7f)) - raw[i] * (1.0f / (largest + 1.0e-7f)));

    // Frames in the last 14 have no later frame to compare with: similarity 0.
    const auto spectral = analyser.spectralChange();
    ASSERT_EQ (spectral.size(), 29u);
    // Frame 15 is the last with a partner, frame 29. Step 28 is 0 - 0, and step 15 is 0 minus
    // frame 15's similarity, which is at least 0, so it cannot be positive.
    EXPECT_EQ (spectral[28], 0.0f);
    EXPECT_LE (spectral[15], 0.0f);

    FrameFeatureAnalyser empty (1);
    EXPECT_TRUE (empty.energyChange().empty());
    EXPECT_TRUE (empty.spectralChange().empty());
}

TEST (FrameFeatures, SpectraKeepBins20To199AndCompareFrames14To39Later)
{
    // Made-up spectra whose bins just inside and just outside the kept range are large and
    // change from frame to frame; 60 frames leave the 59 steps unsmoothed (the kernel is longer).
    const int F = 4096, frames = 60;
    auto magnitudeOf = [] (int frame, int bin)
    {
        // The four bins around the limits outweigh the others, so keeping one bin too many or too
        // few shows in the correlations. Adding 1.5 to the sine keeps the magnitudes positive.
        const bool edge = bin == 19 || bin == 20 || bin == 199 || bin == 200;
        return (edge ? 40.0f : 1.0f) * (1.5f + std::sin (0.37f * (float) bin * (float) (1 + frame % 7) + (float) frame));
    };

    FrameFeatureAnalyser analyser (1);
    std::vector<std::vector<float>> kept;
    for (int frame = 0; frame < frames; ++frame)
    {
        std::vector<float> spectrum (2 * (size_t) F, 0.0f);
        for (int bin = 0; bin < F; ++bin)
            spectrum[2 * (size_t) bin] = magnitudeOf (frame, bin);
        analyser.addWindowedSpectrum (spectrum.data());

        kept.emplace_back();
        for (int bin = 20; bin < 200; ++bin)
            kept.back().push_back (magnitudeOf (frame, bin));
    }

    // The offsets are written as numbers, so a change of the analyser's range fails here. Starting
    // at 0 treats a negative correlation like no partner at all; frames 46 to 59 have none.
    std::vector<float> similarity ((size_t) frames, 0.0f);
    for (int i = 0; i < frames; ++i)
        for (int j = i + 14; j <= std::min (i + 39, frames - 1); ++j)
            similarity[(size_t) i] = std::max (similarity[(size_t) i],
                                               correlationCoefficient (kept[(size_t) i].data(), kept[(size_t) j].data(), 180));

    const auto change = analyser.spectralChange();
    ASSERT_EQ (change.size(), (size_t) frames - 1);
    for (int i = 0; i + 1 < frames; ++i)
        EXPECT_NEAR (change[(size_t) i], similarity[(size_t) i + 1] - similarity[(size_t) i], 1.0e-5f) << i;
    // Makes sure the comparison above was not merely between zeros.
    EXPECT_GT (similarity[0], 0.05f);
}

TEST (FrameFeatures, TheCentreEnergyAveragesBins3To99)
{
    // A centre of 1024 samples with energy in every bin, each bin its own level, so that
    // each bin at the edges of the range weighs in the mean.
    const int F = 4096, N = 1024;
    std::vector<float> frame ((size_t) F, 0.0f);
    // Each cosine completes whole periods in the N centre samples, which start at 1536, and its
    // level steps through 0.02 to 0.06, so neighbouring bins differ.
    for (int bin = 1; bin < 130; ++bin)
        for (int i = 0; i < F; ++i)
            frame[(size_t) i] += (0.02f + 0.01f * (float) (bin % 5)) * (float) std::cos (2.0 * M_PI * bin * (i - (F - N) / 2) / N + 0.1 * bin);

    FrameFeatureAnalyser analyser (1);
    analyser.addCentreEnergy (frame.data(), F);
    ASSERT_EQ (analyser.energies.size(), 1u);

    double sum = 0.0;
    for (int k = 3; k < 100; ++k)
    {
        double re = 0.0, im = 0.0;
        for (int i = 0; i < N; ++i)
        {
            const double w = 0.5 - 0.5 * std::cos (2.0 * M_PI * i / N);
            const double x = w * frame[(size_t) ((F - N) / 2 + i)];
            re += x * std::cos (2.0 * M_PI * k * i / N);
            im -= x * std::sin (2.0 * M_PI * k * i / N);
        }
        // The offset 0.5 keeps the logarithm finite for an empty bin, and subtracting log10 (0.5)
        // makes that bin count 0; a magnitude of 4.5 counts 1.
        sum += std::log10 (std::sqrt (re * re + im * im) + 0.5) - std::log10 (0.5);
    }

    EXPECT_NEAR (analyser.energies[0], sum / 97.0, 1.0e-4 * sum / 97.0);
}

TEST (FrameFeatures, TheHighRateKeepsTheSameFrequencies)
{
    FrameFeatureAnalyser normal (1), high (2);
    // Twice the rate with twice the frame length keeps the bin width: 88200 / 8192 equals 44100 /
    // 4096, about 10.8 Hz.
    EXPECT_EQ (high.frameSize, 8192);
    EXPECT_EQ (high.shortFrameSize, 2048);
    EXPECT_EQ (high.energyEndBin, 200);

    // A vowel change at the same moment peaks at the same frame at both rates.
    auto clip = [] (double rate)
    {
        const auto half = (int) rate;
        return test::concatenate (test::makeVowel (150.0, rate, half, vowelA), test::makeVowel (150.0, rate, half, vowelI));
    };

    // The hop doubles with the rate, so frame k is at the same moment in both and each clip gives
    // 345 frames.
    analyse (normal, clip (44100.0), 256);
    analyse (high, clip (88200.0), 512);
    const auto a = normal.spectralChange();
    const auto b = high.spectralChange();
    ASSERT_EQ (a.size(), b.size());

    const auto peakA = std::max_element (a.begin(), a.end()) - a.begin();
    const auto peakB = std::max_element (b.begin(), b.end()) - b.begin();
    EXPECT_NEAR ((double) peakA, (double) peakB, 2.0);
}

/** The spectral-change curve straight from its definition, over every frame's spectrum. */
std::vector<float> spectralChangeOfAll (const std::vector<std::vector<float>>& spectra)
{
    const auto n = (int) spectra.size();
    std::vector<float> similarity ((size_t) n, 0.0f), steps;

    // Each similarity is the largest correlation with a later frame. A maximum does not depend on
    // the order of its terms, which is why an analyser that compares frames as they arrive can
    // match this bit for bit.
    for (int i = 0; i < n; ++i)
        for (int j = i + FrameFeatureAnalyser::similarityFirstOffset; j < i + FrameFeatureAnalyser::similarityEndOffset && j < n; ++j)
        {
            const auto& a = spectra[(size_t) i];
            const auto& b = spectra[(size_t) j];
            similarity[(size_t) i] = std::max (similarity[(size_t) i],
                                               correlationCoefficient (a.data(), makeCorrelationSums (a.data(), (int) a.size()),
                                                                       b.data(), makeCorrelationSums (b.data(), (int) b.size()),
                                                                       (int) a.size()));
        }

    for (int i = 0; i + 1 < n; ++i)
        steps.push_back (similarity[(size_t) i + 1] - similarity[(size_t) i]);

    return convolveSame (steps, makeWindowedSincLowPass (70, 0.1f), false);
}

// Only the last 40 spectra are kept, each frame compared as it arrives: the curve must be the
// one made from all the spectra at the end, bit for bit, whatever the clip's length.
TEST (FrameFeatures, ComparingFramesAsTheyArriveGivesTheCurveOfAllSpectra)
{
    const auto voice = test::concatenate (test::concatenate (test::makeVowel (150.0, 44100.0, 30000, vowelA),
                                                             test::makeWhiteNoise (9000, 0.2f, 5)),
                                          test::makeVowel (190.0, 44100.0, 40000, vowelI));

    // The counts sit around the limits: 14 frames still hold no pair, 15 hold the first one, 40
    // fill the kept spectra and 41 drop the oldest.
    for (int frames : { 1, 13, 14, 15, 39, 40, 41, 310 })
    {
        SCOPED_TRACE (frames);
        FrameFeatureAnalyser analyser (1);
        std::vector<std::vector<float>> all;
        std::vector<float> frame (4096);

        for (int k = 0; k < frames; ++k)
        {
            for (int i = 0; i < 4096; ++i)
            {
                const auto n = k * 256 - 2048 + i;
                frame[(size_t) i] = n >= 0 && n < (int) voice.size() ? voice[(size_t) n] : 0.0f;
            }

            analyser.addFrameSpectrum (frame.data(), 4096);
            const auto* kept = analyser.getKeptSpectrum (k);
            ASSERT_NE (kept, nullptr);
            // Copied at once, because the analyser gives this spectrum up 40 frames later.
            all.emplace_back (kept, kept + FrameFeatureAnalyser::keptBins);
        }

        EXPECT_EQ (analyser.getNumSpectra(), frames);
        EXPECT_EQ (analyser.spectralChange(), spectralChangeOfAll (all));
        // With 310 frames, 270 to 309 are still kept and 269 is gone; for short clips the index is
        // negative and must give null too.
        EXPECT_EQ (analyser.getKeptSpectrum (frames - 41), nullptr);
        EXPECT_EQ (analyser.getKeptSpectrum (frames), nullptr);
    }
}

} // namespace
} // namespace kaloret
