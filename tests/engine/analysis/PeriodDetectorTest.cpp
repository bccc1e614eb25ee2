/*
 * Checks a frame-by-frame pitch detector against sines, harmonic tones, noise, silence and made-up
 * spectra. The tests that analyse audio build a fresh detector and call analyseFrame with a raw
 * frame, a low-passed frame and a flag for the high rate; each call appends one entry to a set of
 * parallel lists. The tests then look up the candidate at the expected lag and read the features
 * stored at the same position. For the difference function, the merging of minima and the cepstral
 * smoothing, a slow reference written out here recomputes the values to compare with.
 */
#include "engine/dsp/FFTLowPassFilter.h"
#include "engine/analysis/PitchDetector.h"
#include "support/ToneGenerators.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <utility>
#include <vector>

namespace kaloret
{
namespace
{

using Candidate = PitchDetector::Candidate;

// One detector setup. The lags are in samples, so the pitch range they cover depends on the sample
// rate.
struct Rate
{
    double sampleRate;
    int frameSize, hopSize, maxLag, minLag;
    bool high;
};

// Both setups span the same time and pitch range, because every length doubles with the rate. 4096
// / 44100 and 8192 / 88200 are both about 93 ms, and lags 25 to 800 reach from 1764 Hz down to
// about 55 Hz, just as lags 50 to 1600 do at twice the rate.
constexpr Rate normalRate { 44100.0, 4096, 256, 800, 25, false };
constexpr Rate highRate { 88200.0, 8192, 512, 1600, 50, true };

// Walks the feature lists of all frames analysed so far, then the normalised difference, and stops
// at the first NaN or infinity. Empty candidate lists pass, so a test that needs candidates has to
// ask for them separately.
bool allFinite (const PitchDetector& detector)
{
    for (auto& v : detector.voicingFeatures)
        for (auto x : { v.peakLevel, v.zeroCrossingRate, v.highLowRatio, v.minDifference, v.spectralCrest })
            if (! std::isfinite (x))
                return false;

    for (auto& frame : detector.candidateFeatures)
        for (auto& features : frame)
            for (auto x : features)
                if (! std::isfinite (x))
                    return false;

    for (auto x : detector.getNormalisedDifference())
        if (! std::isfinite (x))
            return false;

    return true;
}

// Returns the first candidate with a lag from lo to hi, both ends included, or null. The pointer
// leads into the list itself: callers subtract list.data() from it to get the index into
// candidateFeatures, so it has to come from the same frame's list, and that list must not change
// in between.
const Candidate* candidateNear (const std::vector<Candidate>& list, int lo, int hi)
{
    for (auto& c : list)
        if (c.lag >= lo && c.lag <= hi)
            return &c;

    return nullptr;
}

// The size is at least frameSize + maxLag, rounded up to a length whose only prime factors are 2,
// 3 and 5: 4096 + 800 = 4896 gives 5120 = 1024 x 5. A sum that already fits stays as it is, as
// 3000 + 200 = 3200 = 128 x 25 does.
TEST (PeriodDetector, LagTransformSizes)
{
    struct Case { int frameSize, maxLag, size; };
    const Case cases[] = { { 4096, 800, 5120 }, { 8192, 1600, 10240 }, { 4096, 100, 4608 },
                           { 2048, 400, 2560 }, { 1024, 800, 1920 }, { 3000, 200, 3200 } };

    for (auto& c : cases)
        EXPECT_EQ (PitchDetector::lagTransformSizeFor (c.frameSize, c.maxLag), c.size)
            << c.frameSize << " + " << c.maxLag;

    EXPECT_EQ (PitchDetector (4096, 256, 800, 25).getLagTransformSize(), 5120);
    EXPECT_EQ (PitchDetector (8192, 512, 1600, 50).getLagTransformSize(), 10240);
}

TEST (PeriodDetector, A200HzSineGivesACandidateAtItsPeriod)
{
    PitchDetector detector (4096, 256, 800, 25);
    const auto sine = test::makeSine (200.0, 44100.0, 4096, 0.5f);
    detector.analyseFrame (0, sine.data(), sine.data(), false);

    ASSERT_EQ (detector.frameCount, 1);
    // 44100 / 200 = 220.5 samples, so the minimum may land on either whole lag beside it.
    const auto* period = candidateNear (detector.candidates[0], 220, 221);
    ASSERT_NE (period, nullptr);
    EXPECT_LT (period->difference, 0.05f);
    EXPECT_LT (detector.minDifference[0], 0.05f);
    EXPECT_NEAR (detector.peakLevel[0], 0.5f, 0.01f);
    EXPECT_EQ (detector.peakLevelCopy[0], detector.peakLevel[0]);

    // About two crossings per period over the 512 centre samples (plus the first sample).
    EXPECT_NEAR (detector.zeroCrossingRate[0] * 512.0f, 512.0f / 220.5f * 2.0f, 2.0f);
    // Features and candidates are matched by position alone, so the two lists must have the same
    // length.
    EXPECT_EQ (detector.candidateFeatures[0].size(), detector.candidates[0].size());
    EXPECT_TRUE (allFinite (detector));

    // Candidates come in increasing lag order and are numbered by position.
    for (size_t j = 0; j < detector.candidates[0].size(); ++j)
    {
        EXPECT_EQ (detector.candidateFeatures[0][j][11], (float) j);

        if (j > 0)
            EXPECT_GT (detector.candidates[0][j].lag, detector.candidates[0][j - 1].lag);
    }
}

TEST (PeriodDetector, FindsTheFundamentalOfLowPassedHarmonicTones)
{
    struct Case { double f0; };
    const Case cases[] = { { 110.0 }, { 196.0 }, { 330.0 }, { 523.25 } };

    for (auto& c : cases)
    {
        // The loop below reads 256 samples per feed, so these 16384 samples allow at most 64
        // feeds, which is a block count of 32.
        const auto tone = test::makeHarmonicTone (c.f0, 44100.0, 4096 * 4, { 1.0f, 0.6f, 0.4f, 0.3f, 0.2f });
        FFTLowPassFilter filter (800.0f / 44100.0f, 4096, 256);
        std::vector<float> lowPassed (4096);

        // Feed hops until the filter's output frame is complete, then analyse its frame.
        const int feeds = 2 * filter.getBlockCount();

        for (int k = 0; k < feeds; ++k)
            filter.process (tone.data() + k * 256);

        filter.readOutputFrame (lowPassed.data());
        // Skips as many hops as the filter has blocks, so that the raw frame covers the same
        // stretch of the tone as the filter's output frame.
        const auto rawStart = (feeds - filter.getBlockCount()) * 256;

        PitchDetector detector (4096, 256, 800, 25);
        detector.analyseFrame (0, tone.data() + rawStart, lowPassed.data(), false);

        // Rarely a whole number, so the search allows one lag beyond the two neighbours: 110 Hz
        // gives 400.9 and the range 399 to 402, while 196 Hz gives exactly 225 and the range 224
        // to 226.
        const auto lag = 44100.0 / c.f0;
        const auto* period = candidateNear (detector.candidates[0], (int) std::floor (lag) - 1, (int) std::ceil (lag) + 1);
        ASSERT_NE (period, nullptr) << c.f0;
        EXPECT_LT (period->difference, 0.1f) << c.f0;
        EXPECT_TRUE (allFinite (detector));
    }
}

// A silent frame still appends an entry to each list read here, with an empty candidate list among
// them, so the frame index stays valid for all of them.
TEST (PeriodDetector, SilenceGivesNoCandidatesNoNaNAndMinDifferenceOne)
{
    PitchDetector detector (4096, 256, 800, 25);
    const auto silence = test::makeSilence (4096);
    detector.analyseFrame (0, silence.data(), silence.data(), false);

    EXPECT_EQ (detector.peakLevel[0], 0.0f);
    EXPECT_TRUE (detector.candidates[0].empty());
    EXPECT_TRUE (detector.candidateFeatures[0].empty());
    EXPECT_EQ (detector.minDifference[0], 1.0f);
    // No energy on either side of the split: 0 / (0 + 0.000001) is 0, where a plain division would
    // give NaN.
    EXPECT_EQ (detector.voicingFeatures[0].highLowRatio, 0.0f);
    EXPECT_NEAR (detector.voicingFeatures[0].spectralCrest, 1600.0f / 1598.0f, 1.0e-5f);
    EXPECT_TRUE (allFinite (detector));

    // The logarithm is taken of the magnitude plus a small floor, which keeps bins of zero
    // magnitude from becoming minus infinity.
    for (auto v : detector.getSmoothedLogSpectrum())
        ASSERT_TRUE (std::isfinite (v));
}

// Noise has no period, so no lag may look like one. The ratio's bound follows from the bin counts:
// with equal magnitudes, bins 400 to 2047 against bins 0 to 399 give 1648 / 400, about 4.1, which
// leaves room above 3 for the scatter of a single frame.
TEST (PeriodDetector, WhiteNoiseHasMinDifferenceNearOneAndNoDeepCandidates)
{
    PitchDetector detector (4096, 256, 800, 25);
    const auto noise = test::makeWhiteNoise (4096, 0.5f, 7);
    detector.analyseFrame (0, noise.data(), noise.data(), false);

    EXPECT_GT (detector.minDifference[0], 0.5f);

    for (auto& c : detector.candidates[0])
        EXPECT_GT (c.difference, 0.4f) << c.lag;

    // Noise is spread over the spectrum: far more energy above bin 400 than a low tone has.
    EXPECT_GT (detector.voicingFeatures[0].highLowRatio, 3.0f);
    EXPECT_TRUE (allFinite (detector));
}

// A difference function described by its dips, with the lags that should be left after close
// minima are merged.
struct MergeCase
{
    const char* name;
    std::vector<std::pair<int, float>> dips;   // lag, depth of a V-shaped minimum
    float between;                             // the level away from the dips
    std::vector<int> expectedLags;
};

// Each dip is five lags wide and rises by 0.01 per lag from its lowest point. Taking the smaller
// value keeps the level between dips as a ceiling and lets overlapping dips coexist. A dip's lag
// has to lie between 2 and maxLag - 3, or the writes leave the vector.
std::vector<float> makeDips (const MergeCase& c, int maxLag)
{
    std::vector<float> d ((size_t) maxLag, c.between);
    d[0] = 1.0f;

    for (auto [lag, depth] : c.dips)
        for (int i = -2; i <= 2; ++i)
            d[(size_t) (lag + i)] = std::min (d[(size_t) (lag + i)], depth + 0.01f * (float) std::abs (i));

    return d;
}

// Two minima merge if they are less than ten lags apart and nothing between them exceeds 1.1 times
// their mean; the earlier one stays even if it is shallower. Depths 0.10 and 0.095 give a limit of
// 0.10725, above the 0.104 between them, so lag 306 goes. Depths 0.10 and 0.05 give 0.0825, so
// both stay.
TEST (PeriodDetector, CloseMinimaWithoutAPeakBetweenThemMerge)
{
    const MergeCase cases[] = {
        { "close, low between", { { 100, 0.10f }, { 105, 0.11f } }, 0.115f, { 100 } },
        { "close, peak between", { { 100, 0.10f }, { 105, 0.11f } }, 0.9f, { 100, 105 } },
        { "ten apart", { { 100, 0.10f }, { 110, 0.105f } }, 0.112f, { 100, 110 } },
        { "chain of three", { { 100, 0.10f }, { 104, 0.10f }, { 108, 0.10f } }, 0.105f, { 100 } },
        { "later one a little deeper", { { 300, 0.10f }, { 306, 0.095f } }, 0.104f, { 300 } },
        { "later one much deeper", { { 300, 0.10f }, { 306, 0.05f } }, 0.104f, { 300, 306 } },
        { "below the shortest lag", { { 20, 0.10f }, { 200, 0.2f } }, 0.9f, { 200 } },
    };

    for (auto& c : cases)
    {
        const auto d = makeDips (c, 800);
        const auto found = PitchDetector::selectCandidates (d.data(), 25, 800);
        std::vector<int> lags;

        for (auto& candidate : found)
            lags.push_back (candidate.lag);

        EXPECT_EQ (lags, c.expectedLags) << c.name;
    }
}

TEST (PeriodDetector, EveryLocalMinimumIsFoundOnAnyLengthAndInPlateaus)
{
    // Values in few steps, so that equal neighbours (plateaus) are common; ranges that end
    // inside and at the edges of the detector's chunks of lags.
    std::mt19937 random (3);
    // Five levels from 0 to 1 in steps of 0.25, which floats hold exactly, so comparing neighbours
    // for equality is reliable.
    std::uniform_int_distribution<int> steps (0, 4);

    // The pair { 1, 3 } leaves lag 1 as the only one to test, and { 0, 66 } checks that a shortest
    // lag of 0 is raised to 1.
    for (const auto& [minLag, maxLag] : { std::pair { 25, 800 }, std::pair { 50, 1600 }, std::pair { 1, 3 }, std::pair { 0, 66 },
                                          std::pair { 1, 65 }, std::pair { 1, 67 }, std::pair { 10, 12 } })
    {
        std::vector<float> d ((size_t) maxLag);
        for (auto& v : d)
            v = 0.25f * (float) steps (random);

        // The definition, lag by lag; close minima are then merged by the rule of the detector.
        std::vector<int> expected;
        // Both neighbours are read, so the lags run from 1 to maxLag - 2. Equality is allowed on
        // the left only, which makes the last lag of a plateau the minimum: in 0.5, 0.25, 0.25,
        // 0.5 it is the second 0.25. A flat step on a rising slope counts too.
        for (int tau = std::max (1, minLag); tau <= maxLag - 2; ++tau)
            if (d[(size_t) tau] <= d[(size_t) tau - 1] && d[(size_t) tau] < d[(size_t) tau + 1])
                expected.push_back (tau);

        // Runs from the back, so each minimum is compared with the survivor after it. A chain of
        // close minima thus folds into its first one, and erasing at i + 1 does not disturb the
        // indices still to come.
        for (int i = (int) expected.size() - 2; i >= 0; --i)
        {
            const auto a = expected[(size_t) i], b = expected[(size_t) i + 1];
            if (b - a >= 10)
                continue;
            // Both ends belong to the range that is checked, so a minimum far above the mean of
            // the two also prevents the merge.
            const auto limit = 1.1f * (d[(size_t) a] + d[(size_t) b]) / 2.0f;
            if (std::none_of (d.begin() + a, d.begin() + b + 1, [limit] (float v) { return v > limit; }))
                expected.erase (expected.begin() + i + 1);
        }

        const auto found = PitchDetector::selectCandidates (d.data(), minLag, maxLag);
        ASSERT_EQ (found.size(), expected.size()) << minLag << " " << maxLag;
        for (size_t j = 0; j < found.size(); ++j)
        {
            EXPECT_EQ (found[j].lag, expected[j]);
            EXPECT_EQ (found[j].difference, d[(size_t) expected[j]]);
        }
    }
}

TEST (PeriodDetector, TheSameToneAtTheHighRateGivesTheSameSpans)
{
    auto analyse = [] (const Rate& rate, PitchDetector& detector)
    {
        // The 24 harmonics reach 5280 Hz. Bins are 44100 / 4096 = 10.77 Hz apart at both rates, so
        // bin 400 lies near 4307 Hz and harmonics 20 to 24 fall above it, which gives the high/low
        // ratio real energy on both sides.
        const auto tone = test::makeHarmonicTone (220.0, rate.sampleRate, rate.frameSize,
                                                  { 1.0f, 0.5f, 0.3f, 0.2f, 0.1f, 0.1f, 0.05f, 0.05f,
                                                    0.05f, 0.05f, 0.04f, 0.03f, 0.03f, 0.02f, 0.02f, 0.02f,
                                                    0.02f, 0.02f, 0.02f, 0.02f, 0.02f, 0.02f, 0.02f, 0.02f });
        detector.analyseFrame (0, tone.data(), tone.data(), rate.high);
    };

    PitchDetector normal (normalRate.frameSize, normalRate.hopSize, normalRate.maxLag, normalRate.minLag);
    PitchDetector high (highRate.frameSize, highRate.hopSize, highRate.maxLag, highRate.minLag);
    analyse (normalRate, normal);
    analyse (highRate, high);

    const auto& a = normal.voicingFeatures[0];
    const auto& b = high.voicingFeatures[0];
    EXPECT_NEAR (b.highLowRatio / a.highLowRatio, 1.0f, 0.05f);
    EXPECT_NEAR (b.spectralCrest / a.spectralCrest, 1.0f, 0.05f);
    EXPECT_NEAR (b.zeroCrossingRate, a.zeroCrossingRate, 2.0f / 512.0f);
    EXPECT_NEAR (b.peakLevel, a.peakLevel, 0.02f);

    // The period in samples doubles with the rate.
    const auto* periodNormal = candidateNear (normal.candidates[0], 199, 202);
    // 88200 / 220 = 400.9, against 44100 / 220 = 200.5 at the normal rate.
    const auto* periodHigh = candidateNear (high.candidates[0], 399, 403);
    ASSERT_NE (periodNormal, nullptr);
    ASSERT_NE (periodHigh, nullptr);
    EXPECT_LT (periodHigh->difference, 0.05f);

    // The harmonic features look at the same frequencies: f2 .. f9 agree.
    const auto& fn = normal.candidateFeatures[0][(size_t) (periodNormal - normal.candidates[0].data())];
    const auto& fh = high.candidateFeatures[0][(size_t) (periodHigh - high.candidates[0].data())];

    for (int i = 2; i < 10; ++i)
        EXPECT_NEAR (fh[(size_t) i], fn[(size_t) i], 0.35f) << "feature " << i;
}

TEST (PeriodDetector, CandidateFeaturesOfTheTruePeriodStandOut)
{
    PitchDetector detector (4096, 256, 800, 25);
    const auto tone = test::makeHarmonicTone (150.0, 44100.0, 4096, { 1.0f, 0.7f, 0.5f, 0.3f });
    detector.analyseFrame (0, tone.data(), tone.data(), false);

    const auto& list = detector.candidates[0];
    // 44100 / 150 is exactly 294 samples, which puts the harmonics 4096 / 294, about 13.9 bins,
    // apart.
    const auto* period = candidateNear (list, 293, 295);
    ASSERT_NE (period, nullptr);
    const auto& f = detector.candidateFeatures[0][(size_t) (period - list.data())];

    // f0: its difference is the frame's smallest; f10: the log spectrum repeats every
    // F / lag bins, so it correlates with itself shifted by that much.
    EXPECT_NEAR (f[0], 0.0f, 0.02f);
    EXPECT_GT (f[10], 0.3f);

    // The envelope at the fundamental (f4, q = 1) exceeds the one between harmonics (f3, q = 0.5).
    EXPECT_GT (f[4], f[3]);
}

/** A made-up spectrum (interleaved, F bins) of the given magnitudes. */
std::vector<float> spectrumOf (const std::vector<float>& magnitudes)
{
    // Real and imaginary parts alternate. The imaginary parts stay zero, so the magnitude of bin k
    // is the value given for it.
    std::vector<float> spectrum (2 * magnitudes.size(), 0.0f);
    for (size_t k = 0; k < magnitudes.size(); ++k)
        spectrum[2 * k] = magnitudes[k];
    return spectrum;
}

// The two large values sit on either side of the split, so an error of one bin shows clearly. As
// written, the ratio is 2147 / 449, about 4.8; with bin 399 counted as high it would be 2197 /
// 399, about 5.5, and with bin 400 counted as low 1647 / 949, about 1.7.
TEST (PeriodDetector, TheHighLowRatioSplitsAtBin400)
{
    const int F = 4096;
    std::vector<float> mag ((size_t) F, 1.0f);
    mag[399] = 50.0f;
    mag[400] = 500.0f;
    const auto tone = test::makeSine (200.0, 44100.0, F, 0.3f);

    PitchDetector detector (F, 256, 800, 25);
    // The temporary spectrum lives until the end of this statement, so its pointer is good for
    // this call only.
    detector.analyseFrame (0, tone.data(), tone.data(), false, spectrumOf (mag).data());

    float low = 0.0f, high = 0.0f;
    for (int k = 0; k < 400; ++k)
        low += mag[(size_t) k];
    for (int k = 400; k < F / 2; ++k)
        high += mag[(size_t) k];
    EXPECT_FLOAT_EQ (detector.voicingFeatures[0].highLowRatio, high / (low + 0.000001f));
}

TEST (PeriodDetector, EnvelopeFeaturesLookAroundEightMultiplesOfTheFundamental)
{
    // A spectrum whose smoothed log rises and falls every 23 bins, so that the window each
    // feature takes its largest value from shows in the value.
    const int F = 4096;
    std::vector<float> mag ((size_t) F);
    // The magnitudes stay between 1 and 101, so the logarithm is finite everywhere. A ripple of 23
    // bins sits near cepstral index 4096 / 23 = 178, below the 500 values that are kept, so it
    // survives the smoothing.
    for (int k = 0; k < F; ++k)
        mag[(size_t) k] = 1.0f + 50.0f * (1.0f + std::sin (juce::MathConstants<float>::twoPi * (float) k / 23.0f));
    auto nearestInt = [] (float v) { return (int) std::lround (v); };
    const float positions[] = { 0.25f, 0.5f, 1.0f, 1.5f, 2.0f, 2.5f, 3.0f, 4.0f };

    // Candidates of both tones put 0.2 x bins on either side of a half.
    for (const double fundamental : { 150.0, 190.0 })
    {
        const auto tone = test::makeHarmonicTone (fundamental, 44100.0, F, { 1.0f, 0.7f, 0.5f, 0.3f });
        PitchDetector detector (F, 256, 800, 25);
        detector.analyseFrame (0, tone.data(), tone.data(), false, spectrumOf (mag).data());

        const auto& env = detector.getSmoothedLogSpectrum();
        const auto& list = detector.candidates[0];
        ASSERT_GE (list.size(), 2u) << fundamental;

        for (size_t j = 0; j < list.size(); ++j)
        {
            const float bins = (float) F / (float) list[j].lag;
            // Half the width of the window, rounded to whole bins. Lag 294 gives 0.2 x 13.93 =
            // 2.79 and so 3; lag 232 gives 0.2 x 17.66 = 3.53 and so 4.
            const int C = nearestInt (0.2f * bins);
            for (int q = 0; q < 8; ++q)
            {
                const int D = nearestInt (positions[q] * bins);
                float largest = -std::numeric_limits<float>::max();
                // The window includes its lower end but not its upper one. At lag 294 and position
                // 1, D is 14 and C is 3, so bins 11 to 16 are searched. The clamps matter for the
                // lowest positions, where D - C can drop below zero.
                for (int k = std::max (0, D - C); k < std::min (F / 2, D + C); ++k)
                    largest = std::max (largest, env[(size_t) k]);
                EXPECT_FLOAT_EQ (detector.candidateFeatures[0][j][(size_t) (2 + q)], 2.0f * largest)
                    << "candidate at lag " << list[j].lag << ", f" << 2 + q;
            }
        }
    }
}

// The cepstral smoothing written out: the log spectrum's cepstrum, its first Q values kept
// (the first halved), transformed back, in double precision.
std::vector<double> smoothedLogSpectrumOf (const float* spectrum, int F, bool high)
{
    // Twice as many values are kept for the high rate, whose frames are twice as long. Short
    // frames cap the count at F.
    const int Q = std::min (high ? 1000 : 500, F);
    std::vector<double> logSpectrum ((size_t) F), cosines ((size_t) F), cepstrum ((size_t) Q), envelope ((size_t) F / 2 + 1);

    for (int k = 0; k < F; ++k)
    {
        // The spectrum is read only up to bin F / 2; the upper half of the log spectrum mirrors
        // the lower one, as for any real signal. That symmetry is why cosines alone suffice below.
        const auto b = k <= F / 2 ? k : F - k;
        // A frame of twice the length sums to twice the magnitude for the same tone, so the high
        // rate is halved to match the normal one.
        const auto magnitude = std::hypot ((double) spectrum[2 * b], (double) spectrum[2 * b + 1]) * (high ? 0.5 : 1.0);
        logSpectrum[(size_t) k] = std::log10 (magnitude + 0.000000001);
        cosines[(size_t) k] = std::cos (2.0 * juce::MathConstants<double>::pi * k / F);
    }

    for (int i = 0; i < Q; ++i)
    {
        double sum = 0.0;
        // The cosine repeats every F steps, so i * k modulo F finds the value in the table instead
        // of computing a new one for each pair.
        for (int k = 0; k < F; ++k)
            sum += logSpectrum[(size_t) k] * cosines[(size_t) ((int64_t) i * k % F)];
        // Keeping one side of the symmetric cepstrum and halving its first value gives half of a
        // two-sided smoothing when Q is no more than F / 2. A flat log spectrum of -9 comes out as
        // -4.5, and the envelope features double what they read.
        cepstrum[(size_t) i] = (i == 0 ? 0.5 : 1.0) * sum / F;
    }

    for (int k = 0; k <= F / 2; ++k)
    {
        double sum = 0.0;
        for (int i = 0; i < Q; ++i)
            sum += cepstrum[(size_t) i] * cosines[(size_t) ((int64_t) i * k % F)];
        envelope[(size_t) k] = sum;
    }

    return envelope;
}

TEST (PeriodDetector, TheSmoothedLogSpectrumIsTheCepstrallyLiftedLogSpectrum)
{
    // Frames of both rates, and short ones whose kept cepstrum reaches past the middle.
    struct Case { int frameSize; bool high; };

    for (const auto c : { Case { 4096, false }, Case { 8192, true }, Case { 2048, false }, Case { 512, false }, Case { 700, false } })
    {
        const auto F = c.frameSize;
        auto frame = test::makeHarmonicTone (187.0, 44100.0, F, { 1.0f, 0.6f, 0.4f, 0.25f, 0.1f });
        std::mt19937 random (7);
        std::normal_distribution<float> noise (0.0f, 0.01f);
        for (auto& v : frame)
            v += noise (random);

        // The longest lag is limited to half the frame: 256 for the frame of 512 and 350 for the
        // one of 700.
        PitchDetector detector (F, 256, std::min (800, F / 2), 25);
        detector.analyseFrame (0, frame.data(), frame.data(), c.high);

        // The reference starts from the detector's own spectrum, so the comparison covers the
        // smoothing and not the transform before it.
        const auto expected = smoothedLogSpectrumOf (detector.getFrameSpectrum(), F, c.high);
        const auto& envelope = detector.getSmoothedLogSpectrum();
        double worst = 0.0;

        for (int k = 0; k <= F / 2; ++k)
            worst = std::max (worst, std::abs (envelope[(size_t) k] - expected[(size_t) k]));

        EXPECT_LT (worst, 1.0e-6) << "frame size " << F;
        // The upper half has to be an exact copy of the lower one, so there is no tolerance here.
        for (int k = F / 2 + 1; k < F; ++k)
            ASSERT_EQ (envelope[(size_t) k], envelope[(size_t) (F - k)]) << "frame size " << F << ", bin " << k;
    }
}

TEST (PeriodDetector, MeasuringAFrameGivesWhatAnalysingItAppends)
{
    // measureFrame makes the envelope only as far as the shortest lag's windows reach. A
    // period of exactly the shortest lag makes it a candidate; the raw frame is quiet noise,
    // whose log envelope lies below zero, so a window reaching past the bins made would show.
    for (const auto& rate : { normalRate, highRate })
    {
        const auto F = rate.frameSize;
        std::mt19937 random (5);
        std::uniform_real_distribution<float> uniform (-0.0005f, 0.0005f);
        std::vector<float> raw ((size_t) F);

        for (auto& v : raw)
            v = uniform (random);

        // A lag of 0 means that the first candidate's lag is not checked.
        struct Case { double frequency; int lag; };

        // For the shortest lag a fundamental spans 4096 / 25 = 163.84 bins. At four times that, D
        // is 655 and C is 33, so the highest window ends at bin 687. The high rate gives the same
        // numbers, since 8192 / 50 is also 163.84.
        for (const auto c : { Case { rate.sampleRate / rate.minLag, rate.minLag }, Case { 233.0, 0 } })
        {
            const auto lowPassed = test::makeSine (c.frequency, rate.sampleRate, F, 0.3f);
            // Two detectors, so that measureFrame cannot profit from an envelope left by
            // analyseFrame. The analysis has to run first because its spectrum is handed to the
            // measurement; with the same spectrum in both, the features can be compared for exact
            // equality.
            PitchDetector analysing (F, rate.hopSize, rate.maxLag, rate.minLag);
            PitchDetector measuring (F, rate.hopSize, rate.maxLag, rate.minLag);
            analysing.analyseFrame (0, raw.data(), lowPassed.data(), rate.high);
            const auto m = measuring.measureFrame (raw.data(), lowPassed.data(), rate.high, analysing.getFrameSpectrum());

            ASSERT_FALSE (m.candidates.empty());
            if (c.lag != 0)
                EXPECT_EQ (m.candidates.front().lag, c.lag);

            ASSERT_EQ (m.candidates.size(), analysing.candidates[0].size());
            for (size_t j = 0; j < m.candidates.size(); ++j)
                EXPECT_EQ (m.candidates[j].lag, analysing.candidates[0][j].lag);

            EXPECT_EQ (m.features, analysing.candidateFeatures[0]) << c.frequency;
            EXPECT_EQ (m.voicing.spectralCrest, analysing.voicingFeatures[0].spectralCrest);
            EXPECT_EQ (m.voicing.highLowRatio, analysing.voicingFeatures[0].highLowRatio);
            EXPECT_EQ (m.minDifference, analysing.minDifference[0]);
        }
    }
}

TEST (PeriodDetector, TheDifferenceFunctionSeesTheFrameClippedAtTwoTenthsOfItsQuieterHalf)
{
    // The cumulative mean normalised difference of the clipped frame, summed directly: at
    // both rates, and for a frame shorter than twice the lags, whose energies take the
    // plain path.
    struct Case { int F, maxLag; bool high; };
    for (const auto& [F, maxLag, high] : { Case { 4096, 800, false }, Case { 8192, 1600, true }, Case { 2048, 1100, false } })
    {
        auto y = test::makeHarmonicTone (180.0, 44100.0, F, { 1.0f, 0.6f, 0.4f });
        for (int i = F / 2; i < F; ++i)
            y[(size_t) i] *= 0.7f; // a quieter second half sets the level

        float m1 = 0.0f, m2 = 0.0f;
        for (int i = 0; i < F; ++i)
            (i < F / 2 ? m1 : m2) = std::max (i < F / 2 ? m1 : m2, std::abs (y[(size_t) i]));
        const float e = 0.2f * std::min (m1, m2);
        std::vector<double> c ((size_t) F);
        for (int i = 0; i < F; ++i)
        {
            // The steps work on the same v in turn, so their order matters. With e = 0.1, 0.25
            // becomes 0.15 and stays, 0.15 becomes 0.05 and then 0, and -0.15 passes the middle
            // step and becomes -0.05.
            float v = y[(size_t) i];
            if (v > e) v -= e;
            if (std::abs (v) < e) v = 0.0f;
            if (v < -e) v += e;
            c[(size_t) i] = v;
        }

        // p[i] is the energy of the first i samples, so p[F] - p[tau] gives the energy from tau
        // onwards without another loop.
        std::vector<double> p ((size_t) F + 1, 0.0), d ((size_t) maxLag);
        for (int i = 0; i < F; ++i)
            p[(size_t) i + 1] = p[(size_t) i] + c[(size_t) i] * c[(size_t) i];
        for (int tau = 0; tau < maxLag; ++tau)
        {
            double r = 0.0;
            for (int i = 0; i + tau < F; ++i)
                r += c[(size_t) i] * c[(size_t) (i + tau)];
            d[(size_t) tau] = p[(size_t) F] + p[(size_t) (F - 1 - tau)] - p[(size_t) tau] - 2.0 * r;
        }
        const double lift = 2.0 * std::abs (d[0]);
        double running = 0.0;

        PitchDetector detector (F, 256, maxLag, 25);
        detector.analyseFrame (0, y.data(), y.data(), high);
        const auto& normalised = detector.getNormalisedDifference();
        double worst = 0.0;
        for (int tau = 1; tau < maxLag; ++tau)
        {
            // The current lag joins the sum before the division, so lag 1 comes out as exactly 1
            // for a nonzero sum. Later lags are measured against the mean of all lags up to them,
            // which is why the comparison starts at 1.
            running += d[(size_t) tau] + lift;
            worst = std::max (worst, std::abs (normalised[(size_t) tau] - tau * (d[(size_t) tau] + lift) / running));
        }
        EXPECT_LT (worst, 2.0e-3) << F; // single-precision sums; a clip level a hundredth off is ten times further
    }
}

TEST (PeriodDetector, ManyFramesFillEveryListInStep)
{
    PitchDetector detector (4096, 256, 800, 25);
    // Exactly enough for ten frames: the last one starts at sample 2304 and ends at 6400.
    const auto sine = test::makeSine (300.0, 44100.0, 4096 + 256 * 9, 0.3f);
    const auto silence = test::makeSilence (4096);

    for (int k = 0; k < 10; ++k)
        detector.analyseFrame (k, k == 5 ? silence.data() : sine.data() + k * 256,
                               k == 5 ? silence.data() : sine.data() + k * 256, false);

    EXPECT_EQ (detector.frameCount, 10);

    for (auto size : { detector.peakLevel.size(), detector.zeroCrossingRate.size(), detector.peakLevelCopy.size(),
                       detector.voicingFeatures.size(), detector.candidates.size(),
                       detector.candidateFeatures.size(), detector.minDifference.size() })
        EXPECT_EQ (size, 10u);

    // The silent frame keeps its place with an empty list, and the next frame finds 44100 / 300 =
    // 147 again, so silence leaves nothing behind that disturbs later frames.
    EXPECT_TRUE (detector.candidates[5].empty());
    EXPECT_NE (candidateNear (detector.candidates[6], 146, 148), nullptr);
}

} // namespace
} // namespace kaloret
