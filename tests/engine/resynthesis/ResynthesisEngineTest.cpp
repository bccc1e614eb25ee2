/*
 * Checks the resynthesis engine from two sides: the formulas that place bands and handle phase,
 * against worked tables, and the engine itself, run hop by hop on synthetic harmonic signals. A
 * hop analyses the fundamental, then the harmonics, then renders with the phase that the first
 * step returned. The engine carries state from hop to hop, so several tests turn on the warm-up
 * after a reset and on when a reset takes effect. Output buffers start at a marker value, which
 * shows how far a render writes.
 */
#include "engine/resynthesis/ResynthesisEngine.h"
#include "engine/resynthesis/ResynthesisKernels.h"

#include "support/HarmonicToneGenerator.h"
#include "support/ResynthesisTestRender.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace kaloret
{

namespace
{
    constexpr float pi = 3.14159265358979f;

    // Sums cosines at multiples of bin, counted in bins of a frame of frameLength, with amplitude
    // 1/k and a phase offset of 0.3k. Harmonics stop below half the frame: bin 1000 in 4096 gives
    // k = 1 and 2. bin must be positive, or the inner loop never reaches its limit. length may
    // exceed frameLength, which yields a longer run of the same tone.
    std::vector<float> harmonicFrame (int length, float bin, int frameLength)
    {
        std::vector<float> frame ((size_t) length);
        for (int i = 0; i < length; ++i)
            for (int k = 1; k * bin < (float) frameLength / 2; ++k)
                frame[(size_t) i] += std::cos (2.0f * pi * k * bin * (float) i / (float) frameLength + 0.3f * k) / (float) k;
        return frame;
    }

    // One hop of the engine on a frame that moves by a hop each call, as a caller would.
    struct HopDriver
    {
        explicit HopDriver (ResynthesisEngine& e, float bin) : engine (e), x (bin)
        {
            const int N = e.getFrameSize();
            // Frames start at most 63 hops in, so N + 64 hops of signal hold the last frame whole.
            signal = harmonicFrame (N + 64 * e.getHopSize(), x, N);
            // The 7s are a marker: a sample that still holds 7 was not written. The 64 samples
            // beyond 4N catch writes past the end.
            out.assign ((size_t) 4 * (size_t) N + 64, 7.0f);
        }

        // n is the block length given to both analysis and render, h the number of output samples
        // asked for. Tests pass different values to separate the two.
        const float* hop (int n, int h)
        {
            // After 64 hops the frame jumps back to the start of the signal, which breaks the
            // phase run; the tests here stay below that.
            const float* frame = signal.data() + (size_t) (count % 64) * (size_t) engine.getHopSize();
            const float* phi = engine.analyseFundamental (frame, x, 1.0f, 1.0f, n, count == 0, false);
            engine.analyseHarmonics (frame, x, false);
            renderSegment (engine, out.data(), x, 1.0f, 1.0f, n, 1.0f, false, true, -1, 1.0f, h, phi, 0.0f);
            ++count;
            return phi;
        }

        ResynthesisEngine& engine;
        float x;
        std::vector<float> signal, out;
        // Counts hops over the driver's life. An engine reset does not touch it, so a driver used
        // again after a reset would not announce a first frame.
        int count = 0;
    };
}

//==============================================================================
TEST (ResynthesisEngineFormulas, FundamentalBandIsHalfToOneAndAHalfTimesTheBin)
{
    struct Case { float x; int first, end; };
    // Bounds are x / 2 and 1.5 x, rounded, with end excluded: x = 10 covers bins 5 to 14. NaN is
    // treated like 1, and a bin far past the spectrum gives an empty range.
    const Case cases[] = {
        { 0.5f, 1, 2 },            // raised to 1: 0.5 -> 1, 1.5 -> 2
        { std::nanf (""), 1, 2 },
        { 1.0f, 1, 2 },
        { 3.4f, 2, 5 },            // 1.7 -> 2, 5.1 -> 5
        { 10.0f, 5, 15 },
        { 25.0f, 13, 38 },         // 12.5 and 37.5 round away from zero
        { 1.0e7f, 4096, 4096 },    // never past the band arrays
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.x);
        const auto range = fundamentalBandRange (c.x, 4096);
        EXPECT_EQ (range.first, c.first);
        EXPECT_EQ (range.end, c.end);
    }
}

TEST (ResynthesisEngineFormulas, BandEdgesFollowTheFundamental)
{
    struct Case { float x; int activeBands; std::vector<int> edges; };
    // Inner edges lie halfway between harmonics, at (k - 0.5) x, and the last band runs on to
    // 2048. The count is 2048 / x rounded down, at least 1 and at most the active bands: 600 gives
    // 3.4, so three bands with edges at 300 and 900.
    const Case cases[] = {
        { 1500.0f, 200, { 0, 2048 } },         // one band
        { 1000.0f, 200, { 0, 500, 2048 } },    // two
        { 600.0f, 200, { 0, 300, 900, 2048 } },
        { 100.0f, 3, { 0, 50, 150, 2048 } },   // limited by the active bands
        { 3000.0f, 200, { 0, 2048 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.x);
        std::vector<int> edges ((size_t) c.activeBands + 2, -1);
        const int bands = makeHarmonicBandEdges (c.x, c.activeBands, 4096, edges.data());
        // Must be an ASSERT: the next line reads bands + 1 entries, which a wrong count could push
        // past the vector.
        ASSERT_EQ (bands + 1, (int) c.edges.size());
        EXPECT_EQ (std::vector<int> (edges.begin(), edges.begin() + bands + 1), c.edges);
    }

    std::vector<int> edges (202);
    EXPECT_EQ (makeHarmonicBandEdges (0.5f, 200, 4096, edges.data()), 200); // x raised to 1
    EXPECT_EQ (makeHarmonicBandEdges (100.0f, 200, 4096, edges.data()), 20);
}

TEST (ResynthesisEngineFormulas, ActiveBandsAndBandSizes)
{
    EXPECT_EQ (countActiveBands (200, 4096, 10.0f), 200);
    // Half the frame over the lowest fundamental, rounded down: 2048 / 60 = 34.1 gives 34. At 10
    // the 204 that would fit are capped at the 200 harmonics.
    EXPECT_EQ (countActiveBands (200, 4096, 60.0f), 34);
    EXPECT_EQ (countActiveBands (200, 4096, 0.5f), 200);
    EXPECT_EQ (countActiveBands (200, 4096, std::nanf ("")), 200);
    EXPECT_EQ (countActiveBands (400, 8192, 20.0f), 204);

    struct Case { int band; float b; int size; };
    // The sizes fit the smallest power of two that holds 2 (band + 1) b, kept between 64 and the
    // frame: band 2 at 60 needs 360 and gets 512, band 8 needs 1080 and gets 2048.
    const Case cases[] = { { 0, 60.0f, 128 }, { 1, 60.0f, 256 }, { 2, 60.0f, 512 }, { 3, 60.0f, 512 },
                           { 4, 60.0f, 1024 }, { 7, 60.0f, 1024 }, { 8, 60.0f, 2048 }, { 16, 60.0f, 2048 },
                           { 17, 60.0f, 4096 }, { 199, 60.0f, 4096 }, { 0, 0.0f, 64 }, { 0, 20.0f, 64 },
                           { 10, 1.0e6f, 4096 } };
    for (const auto& c : cases)
        EXPECT_EQ (harmonicBandSize (c.band, c.b, 4096), c.size) << c.band << " " << c.b;
}

TEST (ResynthesisEngineFormulas, WrapPhaseReducesIntoMinusPiToPi)
{
    struct Case { float in, out; };
    // The range is open at the bottom, so -pi comes out as pi. 1000 loses 159 turns and leaves
    // about 0.97; floats near 1000 are some 6e-5 apart, hence the loose tolerance.
    const Case cases[] = { { 0.0f, 0.0f }, { 1.0f, 1.0f }, { -1.0f, -1.0f }, { pi, pi }, { -pi, pi },
                           { 3.0f * pi, pi }, { 2.0f * pi + 0.5f, 0.5f }, { -2.0f * pi - 0.5f, -0.5f },
                           { 1000.0f, 1000.0f - 159.0f * 2.0f * pi } };
    for (const auto& c : cases)
        EXPECT_NEAR (wrapPhase (c.in), c.out, 2.0e-4f) << c.in;
}

TEST (ResynthesisEngineFormulas, UnwrapCorrectsOnlyDrops)
{
    std::vector<float> phase { 3.0f, -3.0f, -2.0f, 2.5f, -3.1f };
    unwrapForwardPhase (phase.data(), (int) phase.size());
    const float twoPi = 2.0f * pi;
    EXPECT_FLOAT_EQ (phase[0], 3.0f);
    EXPECT_FLOAT_EQ (phase[1], -3.0f + twoPi); // a drop of 6 adds 2 pi
    EXPECT_FLOAT_EQ (phase[2], -2.0f + twoPi);
    EXPECT_FLOAT_EQ (phase[3], 2.5f + twoPi);  // a rise of 4.5 is left alone
    // The drop of 5.6 from 2.5 adds a second turn on top of the first, since corrections pile up
    // along the run.
    EXPECT_FLOAT_EQ (phase[4], -3.1f + 2.0f * twoPi);
}

//==============================================================================
TEST (ResynthesisEngine, SetBandSizesWithTenAndSixty)
{
    // Built with other values than those under test, so the sizes below must come from
    // setBandSizes.
    ResynthesisEngine engine (4096, 256, 200, 1.0f, 1.0f);
    engine.setBandSizes (10.0f, 60.0f);
    EXPECT_EQ (engine.getActiveBands(), 200);

    std::vector<int> expected { 128, 256, 512, 512 };
    expected.insert (expected.end(), 4, 1024);
    expected.insert (expected.end(), 9, 2048);
    expected.insert (expected.end(), 200 - expected.size(), 4096);
    for (int i = 0; i < 200; ++i)
        EXPECT_EQ (engine.getBandSize (i), expected[(size_t) i]) << i;
}

TEST (ResynthesisEngine, FirstTwoCallsAfterResetOnlyFillTheRing)
{
    ResynthesisEngine engine (4096, 256, 200, 10.0f, 60.0f);
    const float x = 20.0f;
    HopDriver driver (engine, x);
    // The renders also matter for the reset below, which does nothing unless something was
    // rendered since the last one.
    for (int i = 0; i < 6; ++i)
        driver.hop (256, 256); // leaves a phase from this run in the returned buffer

    engine.reset();
    const int d = 512;
    const float* phi = engine.analyseFundamental (driver.signal.data(), x, 1.0f, 1.0f, d, true, false);
    // A copy, because later calls write into the buffer that phi points to. It takes all N + 1
    // values so that the untouched part can be compared too.
    const std::vector<float> before (phi, phi + 4097);
    engine.analyseHarmonics (driver.signal.data(), x, false);
    phi = engine.analyseFundamental (driver.signal.data() + 256, x, 1.0f, 1.0f, d, false, false);
    EXPECT_EQ (std::vector<float> (phi, phi + 4097), before) << "the second call computes nothing either";
    engine.analyseHarmonics (driver.signal.data() + 256, x, false);

    phi = engine.analyseFundamental (driver.signal.data() + 512, x, 1.0f, 1.0f, d, false, false);
    // d + 1 values: the fundamental turns by 2 pi x / N per sample over the block ...
    const float perSample = 2.0f * pi * x / 4096.0f;
    for (int i = 0; i < d; ++i)
        ASSERT_NEAR (phi[i + 1] - phi[i], perSample * 0.5f, 2.0e-3f) << i; // a block of 2H spans one hop
    // ... and nothing past index d is written.
    EXPECT_EQ (phi[d + 1], before[(size_t) d + 1]);
    // Index d itself must have changed, which shows that the block's closing value is written as
    // well.
    EXPECT_NE (phi[d], before[(size_t) d]);
}

TEST (ResynthesisEngine, BandCountsForHighFundamentals)
{
    ResynthesisEngine engine (4096, 256, 200, 10.0f, 60.0f);
    // The band count follows the x passed to analyseHarmonics, not the content of the frame, so
    // one frame serves both calls.
    const auto frame = harmonicFrame (4096, 1000.0f, 4096);
    engine.analyseHarmonics (frame.data(), 1500.0f, false);
    EXPECT_EQ (engine.getLastBandCount(), 1);
    engine.analyseHarmonics (frame.data(), 1000.0f, false);
    EXPECT_EQ (engine.getLastBandCount(), 2);
}

// With one band there is no band 1 to lock to; an engine of a single harmonic has none at all.
TEST (ResynthesisEngine, OneBandHopsRenderWithoutReadingAMissingBand)
{
    for (int harmonics : { 1, 200 })
    {
        SCOPED_TRACE (harmonics);
        ResynthesisEngine engine (4096, 256, harmonics, 10.0f, 60.0f);
        HopDriver driver (engine, 1500.0f);
        for (int i = 0; i < 20; ++i)
        {
            driver.hop (256, 256);
            ASSERT_EQ (engine.getLastBandCount(), 1);
            ASSERT_TRUE (std::all_of (driver.out.begin(), driver.out.begin() + 256, [] (float v) { return std::isfinite (v); }));
        }
    }
}

TEST (ResynthesisEngine, SecondResetChangesNothing)
{
    HarmonicVoiceSettings s;
    s.numSamples = 20000;
    const auto voice = HarmonicToneGenerator::generate (s);

    ResynthesisEngine fresh (4096, 256, 200, 10.0f, 60.0f);
    const auto first = renderWithResynthesis (fresh, voice.samples, voice.fundamental, {});

    ResynthesisEngine reused (4096, 256, 200, 10.0f, 60.0f);
    ResynthesisRenderSettings other;
    // A different pitch leaves different state behind. The comparison at the end is exact, so any
    // remnant that reaches the output fails it.
    other.pitchRatio = 1.3f;
    renderWithResynthesis (reused, voice.samples, voice.fundamental, other);
    reused.reset();
    reused.reset(); // the helper resets once more itself
    EXPECT_EQ (renderWithResynthesis (reused, voice.samples, voice.fundamental, {}), first);
}

// reset works only after a render: frames analysed since the last reset still count.
TEST (ResynthesisEngine, ResetWithoutRenderKeepsTheWarmUpCount)
{
    ResynthesisEngine engine (4096, 256, 200, 10.0f, 60.0f);
    HopDriver driver (engine, 20.0f);
    driver.hop (256, 256);
    engine.reset(); // the render made it dirty: a real reset

    const float* phi = engine.analyseFundamental (driver.signal.data(), 20.0f, 1.0f, 1.0f, 256, true, false);
    const std::vector<float> before (phi, phi + 257);
    engine.analyseFundamental (driver.signal.data() + 256, 20.0f, 1.0f, 1.0f, 256, false, false);
    engine.reset(); // nothing rendered since: does nothing
    // This is the third frame, so a phase is computed. Had the reset above taken effect, it would
    // count as the first and leave the buffer equal to before.
    phi = engine.analyseFundamental (driver.signal.data() + 512, 20.0f, 1.0f, 1.0f, 256, false, false);
    EXPECT_NE (std::vector<float> (phi, phi + 257), before);
}

TEST (ResynthesisEngine, BlockOfFiveHundredTwelveWithOutputOfTwoHundredFiftySixWritesTwoHundredFiftySix)
{
    ResynthesisEngine engine (4096, 256, 200, 10.0f, 60.0f);
    HopDriver driver (engine, 20.0f);
    for (int i = 0; i < 12; ++i)
        driver.hop (512, 256);

    const auto& out = driver.out;
    const int N = 4096;
    double energy = 0.0;
    for (int i = 0; i < 256; ++i)
        energy += out[(size_t) i] * out[(size_t) i];
    // Rules out a silent render, which would also pass the check for zeros after sample 256.
    EXPECT_GT (energy, 1.0);
    // The buffer began as 7s, so zeros here mean the render cleared the rest of its 4N samples,
    // not that it skipped them.
    EXPECT_TRUE (std::all_of (out.begin() + 256, out.begin() + 4 * N, [] (float v) { return v == 0.0f; }));
    EXPECT_TRUE (std::all_of (out.begin() + 4 * N, out.end(), [] (float v) { return v == 7.0f; })) << "nothing past 4N";
}

TEST (ResynthesisEngine, OddBlockLengthsAreKeptWithinTheStoredBlocks)
{
    ResynthesisEngine engine (4096, 256, 200, 10.0f, 60.0f);
    HopDriver driver (engine, 20.0f);
    // Covers a length that is no multiple of the hop, lengths above the maximum of 1024, zero and
    // a negative one. Only finite output is required; the length actually used is not pinned down.
    for (int n : { 300, 5000, 0, -7, 1024, 2048 })
    {
        driver.hop (n, n);
        ASSERT_TRUE (std::all_of (driver.out.begin(), driver.out.begin() + 4 * 4096, [] (float v) { return std::isfinite (v); }));
    }
    EXPECT_EQ (engine.getMaxBlockLength(), 1024);
}

TEST (ResynthesisEngine, MemoryStaysWithinTheSizesOfTheDesign)
{
    ResynthesisEngine standard (4096, 256, 200, 10.0f, 60.0f);
    EXPECT_LT (standard.getMemoryBytes(), (size_t) 23 * 1024 * 1024);
    // Frame, hop and harmonic count all double here, while the limit grows a little less than
    // fourfold.
    ResynthesisEngine highRate (8192, 512, 400, 10.0f, 60.0f);
    EXPECT_LT (highRate.getMemoryBytes(), (size_t) 88 * 1024 * 1024);
}

} // namespace kaloret
