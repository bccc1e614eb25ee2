#include "engine/analysis/PitchRefinement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>
#include <vector>

namespace kaloret
{
namespace
{

constexpr int F = 4096;
constexpr int G = 256;

std::vector<float> harmonicTone (double f0, double rate, int harmonics)
{
    std::vector<float> x ((size_t) F);

    for (int i = 0; i < F; ++i)
        for (int h = 1; h <= harmonics; ++h)
            x[(size_t) i] += (float) (0.3 / h * std::sin (2.0 * M_PI * f0 * h * i / rate + 0.7 * h));

    return x;
}

void prepareTrack (PitchTrackState& track, int n, float lag)
{
    track.trackLag.assign ((size_t) n, lag);
    track.refinedLag.assign ((size_t) n, -1.0f);
    track.voicedFlags.assign ((size_t) n, false);
    track.voicingScore.assign ((size_t) n, 0.0f);
    track.harmonicProminence.clear();
}

//==============================================================================
TEST (PitchRefinementTest, HarmonicsRefineAnOffTrackLag)
{
    struct Case { double f0; float trackLag; };
    const Case cases[] = { { 220.5, 204.0f }, { 110.25, 392.0f }, { 441.0, 99.0f }, { 150.0, 290.0f } };

    for (const auto& c : cases)
    {
        PitchTrackState track (F, G, 800);
        prepareTrack (track, 3, c.trackLag);
        const auto tone = harmonicTone (c.f0, 44100.0, 3);
        refineFramePeriod (track, G, tone.data());

        EXPECT_FLOAT_EQ (track.refinedLag[0], -1.0f);
        EXPECT_NEAR (track.refinedLag[1], 44100.0 / c.f0, 0.002 * 44100.0 / c.f0) << c.f0;
        ASSERT_EQ (track.harmonicProminence.size(), 1u);
        EXPECT_GT (track.harmonicProminence[0], 3.0f) << "harmonics stand out of a clean tone";
    }
}

TEST (PitchRefinementTest, AHarmonicCountsFromFiveHundredthsOfTheStrongest)
{
    // A strong harmonic 2 on bin 40 and a weak, sharp harmonic 1 on bin 21. Taken in,
    // harmonic 1 holds the larger share of the phase increments (fewer wraps), so the
    // median falls on its frequency; left out, harmonic 2 alone gives 20 bins.
    auto refinedWith = [] (float firstLevel)
    {
        std::vector<float> x ((size_t) F);
        for (int i = 0; i < F; ++i)
            x[(size_t) i] = (float) (firstLevel * std::sin (2.0 * M_PI * 21.0 * i / F + 0.3) + std::sin (2.0 * M_PI * 40.0 * i / F));

        PitchTrackState track (F, G, 800);
        prepareTrack (track, 1, (float) F / 20.0f);
        refineFramePeriod (track, 0, x.data());
        return track.refinedLag[0];
    };

    EXPECT_NEAR (refinedWith (0.0498f), (float) F / 20.0f, 0.01f);
    EXPECT_NEAR (refinedWith (0.0502f), (float) F / 21.0f, 0.01f);
}

TEST (PitchRefinementTest, FewerThanTwoAcceptedIncrementsKeepTheTrackLag)
{
    PitchTrackState track (F, G, 800);
    prepareTrack (track, 2, 123.0f);

    // Silence: every phase is 0, no increment is accepted.
    const std::vector<float> silence ((size_t) F, 0.0f);
    refineFramePeriod (track, 0, silence.data());
    EXPECT_FLOAT_EQ (track.refinedLag[0], 123.0f);
    ASSERT_EQ (track.harmonicProminence.size(), 1u);
    EXPECT_NEAR (track.harmonicProminence[0], 1.0f, 1.0e-6f);

    // A tone between the track's harmonics: its increments fall outside every window.
    const auto tone = harmonicTone (1.35 * 44100.0 / 123.0, 44100.0, 1);
    refineFramePeriod (track, G, tone.data());
    EXPECT_FLOAT_EQ (track.refinedLag[1], 123.0f);

    // Frames beyond the track are ignored.
    refineFramePeriod (track, 2 * G, tone.data());
    EXPECT_EQ (track.harmonicProminence.size(), 2u);
}

//==============================================================================
TEST (PitchRefinementTest, AnAllUnvoicedClipBridgesToTheLastRefinedLag)
{
    const int n = 60;

    // When the last frame was never refined the lag before the gap (frame 2's, which
    // frames 0 and 1 take) stands in for it.
    for (float last : { 100.0f, -1.0f, 8000.0f })
    {
        PitchTrackState track (F, G, 800);
        prepareTrack (track, n, 200.0f);

        for (int i = 0; i < n; ++i)
            track.refinedLag[(size_t) i] = 150.0f + (float) i;

        track.refinedLag[(size_t) n - 1] = last;
        const std::vector<float> minDifference ((size_t) n, 1.0f);
        const auto result = finishPitchTrack (track, minDifference, 44100.0);

        ASSERT_EQ (result.fundamentalBins.size(), (size_t) n);
        EXPECT_TRUE (result.voicedFlags == std::vector<bool> ((size_t) n, false));
        const auto expected = last > 0.0f ? std::max ((float) F / last, 1.0f) : (float) F / 152.0f;

        for (int i = 0; i < n; ++i)
        {
            EXPECT_NEAR (result.fundamentalBins[(size_t) i], expected, 1.0e-3f * expected) << last << " " << i;
            EXPECT_GE (result.fundamentalBins[(size_t) i], 1.0f);
        }
    }
}

TEST (PitchRefinementTest, AClipNeverRefinedEndsAtOneBin)
{
    PitchTrackState track (F, G, 800);
    prepareTrack (track, 30, 200.0f);
    const auto result = finishPitchTrack (track, std::vector<float> (30, 1.0f), 44100.0);
    EXPECT_EQ (result.fundamentalBins, std::vector<float> (30, 1.0f));

    PitchTrackState empty (F, G, 800);
    const auto nothing = finishPitchTrack (empty, {}, 44100.0);
    EXPECT_TRUE (nothing.fundamentalBins.empty());
    EXPECT_TRUE (nothing.voicedFlags.empty());
}

TEST (PitchRefinementTest, FundamentalBinsAreNeverBelowOne)
{
    const int n = 80;
    PitchTrackState track (F, G, 800);
    prepareTrack (track, n, 200.0f);

    // Voiced, refined frames next to frames never refined and huge lags.
    for (int i = 0; i < n; ++i)
    {
        track.voicedFlags[(size_t) i] = true;
        track.refinedLag[(size_t) i] = i % 7 == 0 ? -1.0f : (i % 5 == 0 ? 100000.0f : 4096.0f);
    }

    const auto result = finishPitchTrack (track, std::vector<float> ((size_t) n, 0.0f), 44100.0);

    for (auto bins : result.fundamentalBins)
        EXPECT_GE (bins, 1.0f);
}

TEST (PitchRefinementTest, NegativeLagsTakeTheNearestPositiveLag)
{
    struct Case { std::vector<float> in; std::vector<float> out; };
    const Case cases[] = {
        { { 100, -1, -1, 200, 300 }, { 100, 100, 100, 200, 300 } },   // the earlier side first
        { { -1, -1, 200, 300, 300 }, { 200, 200, 200, 300, 300 } },
        { { 50, -1, -1 }, { 50, 50, 50 } },                          // the clip's edges count too
        { { -1, -1, 70 }, { 70, 70, 70 } },
        { { -1, -1 }, { -1, -1 } },
    };

    for (const auto& c : cases)
    {
        auto lags = c.in;
        bridgeUnvoicedGaps (lags, {});
        EXPECT_EQ (lags, c.out);
    }
}

TEST (PitchRefinementTest, GapsAreBridgedWithTheMeanLagsFourToSixFramesAway)
{
    std::vector<float> lags (40);

    for (int i = 0; i < 40; ++i)
        lags[(size_t) i] = (float) (100 + i);

    // Gap 15 .. 19 (first voiced frame 20): a = 8, b = 11, t = 24, o = 27, mid = 17.
    bridgeUnvoicedGaps (lags, { { 15, 20 } });
    const auto u = (108.0f + 109.0f + 110.0f) / 3.0f;
    const auto v = (124.0f + 125.0f + 126.0f) / 3.0f;

    for (int i = 0; i < 40; ++i)
    {
        const auto expected = i < 8 || i >= 27 ? (float) (100 + i) : (i < 17 ? u : v);
        EXPECT_FLOAT_EQ (lags[(size_t) i], expected) << i;
    }

    // A gap at the start takes the lag after it on both sides.
    std::vector<float> start { 10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120, 130, 140, 150 };
    bridgeUnvoicedGaps (start, { { 0, 2 } });
    // a = b = 0, t = 6, o = 9: u = v = mean(70, 80, 90) over frames 0 .. 8.
    for (int i = 0; i < 9; ++i)
        EXPECT_FLOAT_EQ (start[(size_t) i], 80.0f) << i;

    EXPECT_FLOAT_EQ (start[9], 100.0f);
}

//==============================================================================
TEST (PitchRefinementTest, PeriodClassesAreOneSemitoneWideAndRiseWithThePeriod)
{
    const auto lag440 = 440.0f * (float) F / 44100.0f;
    EXPECT_EQ (periodClass (lag440, 44100.0, F), 69);
    EXPECT_EQ (periodClass (2.0f * lag440, 44100.0, F), 81);
    EXPECT_EQ (periodClass (lag440 * std::pow (2.0f, 0.49f / 12.0f), 44100.0, F), 69);
    EXPECT_EQ (periodClass (lag440 * std::pow (2.0f, 0.51f / 12.0f), 44100.0, F), 70);
}

TEST (PitchRefinementTest, RangeCheckWithdrawsFramesFarFromTheCommonRangeBesideGaps)
{
    const int n = 200;
    const auto base = 200.0f;
    const auto octave = 400.0f;  // 12 classes above
    std::vector<float> lags ((size_t) n, base);
    std::vector<float> scores ((size_t) n, 0.8f);
    std::vector<bool> voiced ((size_t) n, true);

    // Gap at 100 .. 104 whose frames and the 5 frames before it are an octave off.
    for (int i = 95; i < 105; ++i)
        lags[(size_t) i] = octave;

    for (int i = 100; i < 105; ++i)
        voiced[(size_t) i] = false;

    // Frame 96 is clearly voiced: the walk back stops there.
    scores[96] = 0.9f;

    ASSERT_TRUE (applyRangeCheck (lags, scores, voiced, 44100.0, F));

    for (int i = 0; i < n; ++i)
    {
        const bool expected = i < 97 || i >= 105;
        EXPECT_EQ (voiced[(size_t) i], expected) << i;
    }
}

TEST (PitchRefinementTest, RangeCheckProtectsOnlyScoresAboveEightyFiveHundredths)
{
    const int n = 200;
    std::vector<float> lags ((size_t) n, 200.0f);
    std::vector<float> scores ((size_t) n, 0.8f);
    std::vector<bool> voiced ((size_t) n, true);

    for (int i = 95; i < 105; ++i)
        lags[(size_t) i] = 400.0f;
    for (int i = 100; i < 105; ++i)
        voiced[(size_t) i] = false;

    // 0.85 itself is withdrawn; the next float above it stops the walk.
    scores[97] = 0.85f;
    scores[96] = std::nextafter (0.85f, 1.0f);

    ASSERT_TRUE (applyRangeCheck (lags, scores, voiced, 44100.0, F));
    for (int i = 0; i < n; ++i)
        EXPECT_EQ (voiced[(size_t) i], i < 97 || i >= 105) << i;
}

TEST (PitchRefinementTest, TheCommonRangeStartsAtAClassOfMoreThanFiftyFrames)
{
    // lowCount voiced frames of one class, a gap of 5, then 51 frames an octave longer. With
    // 50 frames the low class is not common: the range is the long class's, and the walk
    // back from the gap withdraws the low frames. With 51 both classes are common.
    for (const int lowCount : { 50, 51 })
    {
        const int n = lowCount + 5 + 51;
        std::vector<float> lags ((size_t) n, 200.0f);
        std::vector<bool> voiced ((size_t) n, true);
        for (int i = lowCount + 5; i < n; ++i)
            lags[(size_t) i] = 400.0f;
        for (int i = lowCount; i < lowCount + 5; ++i)
            voiced[(size_t) i] = false;
        const std::vector<float> scores ((size_t) n, 0.8f);

        ASSERT_TRUE (applyRangeCheck (lags, scores, voiced, 44100.0, F));
        for (int i = 0; i < lowCount; ++i)
            EXPECT_EQ (voiced[(size_t) i], lowCount == 51) << lowCount << " low frames, frame " << i;
        for (int i = lowCount + 5; i < n; ++i)
            EXPECT_TRUE (voiced[(size_t) i]) << lowCount << " low frames, frame " << i;
    }
}

TEST (PitchRefinementTest, RangeCheckNeedsARange)
{
    // No class has more than 50 voiced frames and they spread over 3 classes or more: skipped.
    std::vector<float> lags { 100, 110, 120, 130, 140 };
    std::vector<bool> voiced { true, true, false, true, true };
    const std::vector<float> scores (5, 0.0f);
    auto unchanged = voiced;
    EXPECT_FALSE (applyRangeCheck (lags, scores, voiced, 44100.0, F));
    EXPECT_EQ (voiced, unchanged);

    // All voiced frames in one class: skipped.
    std::vector<float> same (5, 100.0f);
    EXPECT_FALSE (applyRangeCheck (same, scores, voiced, 44100.0, F));

    // No voiced frame: skipped.
    std::vector<bool> none (5, false);
    EXPECT_FALSE (applyRangeCheck (lags, scores, none, 44100.0, F));
}

//==============================================================================
TEST (PitchRefinementTest, SibilantHarmonicsMarkTheEdgesOfUnvoicedSegments)
{
    const int n = 40;
    const std::vector<float> bins ((size_t) n, 20.48f);  // 220.5 Hz: 2 kHz is harmonic 9
    std::vector<float> minDifference ((size_t) n, 0.1f);
    std::vector<float> prominence ((size_t) n, 3.0f);

    for (int k = 14; k <= 25; ++k)
    {
        minDifference[(size_t) k] = 0.6f;
        prominence[(size_t) k] = 1.2f;
    }

    const auto marks = findSibilantHarmonics ({ { 10, 30 } }, bins, minDifference, prominence, 44100.0, F);

    for (int k = 0; k < n; ++k)
    {
        const int expected = k >= 10 && k < 14 ? 9 : (k >= 25 && k < 30 ? 9 : 0);
        EXPECT_EQ (marks[(size_t) k], expected) << k;
    }

    // A segment without aperiodic frames keeps the harmonic number throughout; a segment
    // whose first aperiodic frame is frame 0 is not cleared.
    const std::vector<float> periodic ((size_t) n, 0.1f);
    const auto whole = findSibilantHarmonics ({ { 0, 8 }, { 20, 20 } }, bins, periodic, prominence, 44100.0, F);
    EXPECT_EQ (std::count (whole.begin(), whole.end(), 9), 8);

    std::vector<float> fromStart ((size_t) n, 0.6f);
    const std::vector<float> weak ((size_t) n, 1.0f);
    const auto edge = findSibilantHarmonics ({ { 0, 8 } }, bins, fromStart, weak, 44100.0, F);
    EXPECT_EQ (std::count (edge.begin(), edge.end(), 9), 8);
}

TEST (PitchRefinementTest, AperiodicFramesNeedADifferenceAboveFourTenthsAndAProminenceBelowOneAndAHalf)
{
    const int n = 40;
    const std::vector<float> bins ((size_t) n, 20.48f);
    std::vector<float> minDifference ((size_t) n, 0.1f);
    std::vector<float> prominence ((size_t) n, 1.0f);

    // Frames 14 and 25 are just aperiodic; 13 and 26 sit on the limits themselves.
    for (const int k : { 14, 25 })
    {
        minDifference[(size_t) k] = std::nextafter (0.4f, 1.0f);
        prominence[(size_t) k] = std::nextafter (1.5f, 0.0f);
    }
    minDifference[13] = 0.4f;
    minDifference[26] = 0.6f;
    prominence[26] = 1.5f;

    const auto marks = findSibilantHarmonics ({ { 10, 30 } }, bins, minDifference, prominence, 44100.0, F);
    for (int k = 0; k < n; ++k)
        EXPECT_EQ (marks[(size_t) k], k >= 10 && k < 30 && ! (k >= 14 && k < 25) ? 9 : 0) << k;
}

TEST (PitchRefinementTest, FinishingStopsTheRangeCheckAtAProtectedFrame)
{
    const int n = 200;
    PitchTrackState track (F, G, 800);
    prepareTrack (track, n, 200.0f);

    for (int i = 0; i < n; ++i)
    {
        track.voicedFlags[(size_t) i] = i < 100 || i >= 110;
        track.voicingScore[(size_t) i] = 0.8f;
        track.refinedLag[(size_t) i] = 200.0f;
    }

    // Frames 90..109 are an octave off; 91..93 are clearly voiced.
    for (int i = 90; i < 110; ++i)
        track.trackLag[(size_t) i] = 400.0f;

    track.voicingScore[93] = 0.9f;
    track.voicingScore[92] = 0.9f;
    track.voicingScore[91] = 0.9f;

    const auto result = finishPitchTrack (track, std::vector<float> ((size_t) n, 0.0f), 44100.0);

    // The walk back from 100 withdraws 99..94 and stops at 93; 90 stays voiced (the walk
    // never got there), so 0..93 stays one long voiced run.
    for (int i = 0; i < n; ++i)
        EXPECT_EQ (result.voicedFlags[(size_t) i], i < 94 || i >= 110) << i;
}

TEST (PitchRefinementTest, FinishingRemovesShortRunsLeftByTheRangeCheck)
{
    const int n = 200;
    PitchTrackState track (F, G, 800);
    prepareTrack (track, n, 200.0f);

    for (int i = 0; i < n; ++i)
    {
        track.voicedFlags[(size_t) i] = i < 80 || (i >= 90 && i < 100) || i >= 110;
        track.voicingScore[(size_t) i] = 0.8f;
        track.refinedLag[(size_t) i] = 200.0f;
    }

    // Between the gaps 80..89 and 100..109, frames 90..99 are an octave off and only 92
    // is clearly voiced: the walks from both gaps stop there and leave it voiced alone.
    for (int i = 90; i < 110; ++i)
        track.trackLag[(size_t) i] = 400.0f;

    track.voicingScore[92] = 0.9f;

    std::vector<bool> checked = track.voicedFlags;
    ASSERT_TRUE (applyRangeCheck (track.trackLag, track.voicingScore, checked, 44100.0, F));
    ASSERT_TRUE (checked[92] && ! checked[91] && ! checked[93]);

    // Finishing then drops that one-frame run.
    const auto result = finishPitchTrack (track, std::vector<float> ((size_t) n, 0.0f), 44100.0);

    for (int i = 0; i < n; ++i)
        EXPECT_EQ (result.voicedFlags[(size_t) i], i < 80 || i >= 110) << i;
}

TEST (PitchRefinementTest, NarrowAndWideHarmonicBandsRefineToTheTruePeriod)
{
    // Low voices' harmonic bands are narrow and high voices' wide; every kind of band (up to
    // two hundred bins summed on the hop, wider ones through a whole inverse transform) gives
    // the period of a clean tone to a small fraction of a cent.
    for (const double f0 : { 110.0, 131.0, 196.0, 262.0, 349.0, 440.0, 587.0, 880.0, 1400.0, 2100.0, 2205.0 })
    {
        PitchTrackState track (F, G, 800);
        const auto period = (float) (44100.0 / f0);
        prepareTrack (track, 3, std::round (period));
        const auto tone = harmonicTone (f0, 44100.0, 3);
        refineFramePeriod (track, G, tone.data());

        const auto cents = 1200.0 * std::log2 ((double) track.refinedLag[1] / (double) period);
        EXPECT_LT (std::abs (cents), 0.2) << f0 << " Hz: " << cents << " cents";
    }
}


//==============================================================================
/** A track of n frames at lag 204 whose voicing (score 0.9) has the given unvoiced stretches
    (score 0.1) and whose frames at offRange lie an octave off (score 0.5), which the range
    check withdraws beside gaps when finishing. */
void prepareVoicing (PitchTrackState& track, int n, const std::vector<std::pair<int, int>>& unvoiced,
                     const std::vector<int>& offRange, const std::vector<UnvoicedSegment>& segments)
{
    prepareTrack (track, n, 204.0f);
    track.voicedFlags.assign ((size_t) n, true);
    track.voicingScore.assign ((size_t) n, 0.9f);

    for (const auto& [first, end] : unvoiced)
        for (int i = first; i < std::min (end, n); ++i)
        {
            track.voicedFlags[(size_t) i] = false;
            track.voicingScore[(size_t) i] = 0.1f;
        }

    for (auto i : offRange)
    {
        track.trackLag[(size_t) i] = 408.0f;
        track.voicingScore[(size_t) i] = 0.5f;
    }

    track.unvoicedSegments = segments;
}

/** Refines every frame of the track on a tone, which gives a measured frame its true period
    and a prominence; returns the frames left unmeasured (those keep their track lag and a
    prominence of 0), and checks that the finished track is the same whatever they hold. */
std::vector<bool> expectUnmeasuredFramesAreNeverRead (const PitchTrackState& track)
{
    static const auto tone = harmonicTone (220.5, 44100.0, 3);
    PitchTrackState::RefinementBuffers buffers (F);
    const auto n = track.getNumFrames();
    std::vector<bool> skipped ((size_t) n);
    std::vector<RefinedPeriod> found ((size_t) n);

    for (int i = 0; i < n; ++i)
    {
        found[(size_t) i] = measureFramePeriod (track, buffers, i, tone.data());
        skipped[(size_t) i] = found[(size_t) i].harmonicProminence == 0.0f;

        if (skipped[(size_t) i])
            EXPECT_EQ (found[(size_t) i].lag, track.trackLag[(size_t) i]) << i;
    }

    auto finished = [&] (float skippedLag, float skippedProminence)
    {
        PitchTrackState copy (F, G, 800);
        copy.trackLag = track.trackLag;
        copy.voicedFlags = track.voicedFlags;
        copy.voicingScore = track.voicingScore;
        copy.unvoicedSegments = track.unvoicedSegments;
        copy.refinedLag.resize ((size_t) n);

        for (int i = 0; i < n; ++i)
        {
            copy.refinedLag[(size_t) i] = skipped[(size_t) i] ? skippedLag : found[(size_t) i].lag;
            copy.harmonicProminence.push_back (skipped[(size_t) i] ? skippedProminence : found[(size_t) i].harmonicProminence);
        }

        const std::vector<float> minDifference ((size_t) n, 0.5f);
        auto curves = finishPitchTrack (copy, minDifference, 44100.0);
        return std::make_tuple (curves.fundamentalBins, curves.voicedFlags, copy.sibilantHarmonics);
    };

    EXPECT_EQ (finished (30.0f, 0.0f), finished (900.0f, 9.0f));
    EXPECT_EQ (finished (30.0f, 0.0f), finished (-1.0f, 1.2f));
    return skipped;
}

TEST (PitchRefinementTest, UnvoicedFramesWhoseResultsFinishingNeverReadsAreNotMeasured)
{
    struct Case
    {
        const char* what;
        std::vector<std::pair<int, int>> unvoiced;
        std::vector<UnvoicedSegment> segments;
        std::vector<int> offRange;
        std::vector<int> measured, skipped;
    };

    const int n = 200;
    const Case cases[] {
        { "one long gap", { { 60, 120 } }, {}, {}, { 59, 65, 114, 119, 120 }, { 66, 90, 113 } },
        { "a segment inside", { { 60, 120 } }, { { 80, 90 } }, {}, { 79, 85, 91 }, { 66, 78, 92, 113 } },
        { "gaps at both ends", { { 0, 40 }, { 170, 200 } }, {}, {}, { 0, 1, 2, 34, 37, 175, 199 }, { 3, 33, 176, 198 } },
        // The first gap's bridging reads the lags of frames 64 .. 66, inside the second.
        { "short gaps close together", { { 50, 60 }, { 63, 75 } }, {}, {}, { 50, 55, 56, 60, 64, 66, 70 }, { 63 } },
        { "a voiced run of two frames", { { 40, 80 }, { 82, 120 } }, {}, {}, { 76, 84, 86, 87 }, { 71, 88 } },
        { "the range check widens a gap", { { 60, 100 } }, {}, { 55, 56, 57, 58, 59, 100, 101, 102 },
          { 52, 65, 94, 108 }, { 66, 93 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        PitchTrackState track (F, G, 800);
        prepareVoicing (track, n, c.unvoiced, c.offRange, c.segments);
        const auto skipped = expectUnmeasuredFramesAreNeverRead (track);

        for (auto i : c.measured)
            EXPECT_FALSE (skipped[(size_t) i]) << i;

        for (auto i : c.skipped)
            EXPECT_TRUE (skipped[(size_t) i]) << i;
    }
}

TEST (PitchRefinementTest, FinishingNeverReadsUnmeasuredFramesBetweenRunsOfAnyLength)
{
    // Gaps and voiced runs of many lengths in turn, the runs' first and last frames off the
    // common range or not, a segment in every third gap.
    const int n = 120;

    for (const int run : { 1, 2, 3, 5, 7, 9 })
        for (const int gap : { 1, 3, 6, 8, 13 })
            for (const bool offEdges : { false, true })
            {
                SCOPED_TRACE (::testing::Message() << "runs " << run << ", gaps " << gap << (offEdges ? ", off edges" : ""));
                std::vector<std::pair<int, int>> unvoiced;
                std::vector<int> offRange;
                std::vector<UnvoicedSegment> segments;

                for (int start = 2, count = 0; start < n; start += gap + run, ++count)
                {
                    unvoiced.emplace_back (start, start + gap);

                    if (count % 3 == 0 && gap >= 3)
                        segments.push_back ({ start + 1, std::min (start + gap - 2, n - 1) });

                    if (offEdges && start + gap < n)
                    {
                        offRange.push_back (start + gap);
                        offRange.push_back (std::min (start + gap + run - 1, n - 1));
                    }
                }

                PitchTrackState track (F, G, 800);
                prepareVoicing (track, n, unvoiced, offRange, segments);
                expectUnmeasuredFramesAreNeverRead (track);
            }
}

} // namespace
} // namespace kaloret

namespace kaloret
{
namespace
{

TEST (PitchRefinementTest, AFrameWithoutAPeriodKeepsItsLagAndShowsNoProminence)
{
    const auto tone = harmonicTone (220.5, 44100.0, 3);

    for (const float lag : { 0.0f, -3.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity() })
    {
        SCOPED_TRACE (lag);
        PitchTrackState track (F, G, 800);
        prepareTrack (track, 1, lag);
        refineFramePeriod (track, 0, tone.data());

        if (std::isnan (lag))
            EXPECT_TRUE (std::isnan (track.refinedLag[0]));
        else
            EXPECT_EQ (track.refinedLag[0], lag);
        ASSERT_EQ (track.harmonicProminence.size(), 1u);
        EXPECT_EQ (track.harmonicProminence[0], 0.0f);
    }
}

} // namespace
} // namespace kaloret
