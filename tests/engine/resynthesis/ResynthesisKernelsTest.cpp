#include "engine/resynthesis/BandSegmentEvaluator.h"
#include "engine/dsp/RealFFT.h"
#include "engine/resynthesis/ResynthesisKernels.h"
#include "engine/dsp/Windows.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace kaloret
{

TEST (ResynthesisKernels, TrigonometryIsAccurateToSinglePrecision)
{
    juce::Random random (3);
    const int count = 4099; // not a multiple of the vector width
    std::vector<float> x ((size_t) count), y ((size_t) count), angle ((size_t) count);
    for (int i = 0; i < count; ++i)
    {
        x[(size_t) i] = (random.nextFloat() - 0.5f) * 4.0f;
        y[(size_t) i] = (random.nextFloat() - 0.5f) * 4.0f;
        angle[(size_t) i] = (random.nextFloat() - 0.5f) * 2000.0f;
    }
    x[0] = 0.0f, y[0] = 0.0f;
    x[1] = -1.0f, y[1] = 0.0f;
    x[2] = 0.0f, y[2] = -2.0f;

    std::vector<float> atan ((size_t) count), phase ((size_t) count), magnitude ((size_t) count);
    std::vector<float> cosine ((size_t) count), sine ((size_t) count), cosine2 ((size_t) count);
    computeAtan2 (y.data(), x.data(), atan.data(), count);
    const float peak = computePhaseAndMagnitude (x.data(), y.data(), phase.data(), magnitude.data(), count, count - 1);
    EXPECT_FLOAT_EQ (peak, *std::max_element (magnitude.begin(), magnitude.end() - 1));
    computeCosine (angle.data(), cosine.data(), count);
    computeSineCosine (angle.data(), sine.data(), cosine2.data(), count);

    for (int i = 0; i < count; ++i)
    {
        const auto s = (size_t) i;
        ASSERT_NEAR (atan[s], std::atan2 ((double) y[s], (double) x[s]), 1.0e-6) << i;
        ASSERT_NEAR (phase[s], std::atan2 ((double) y[s], (double) x[s]), 1.0e-6) << i;
        ASSERT_NEAR (magnitude[s], std::hypot ((double) x[s], (double) y[s]), 1.0e-6) << i;
        // Angles up to 1000 carry an input ulp of 6e-5 already; the reduction adds little to it.
        ASSERT_NEAR (cosine[s], std::cos ((double) angle[s]), 2.0e-6) << i;
        ASSERT_NEAR (cosine2[s], std::cos ((double) angle[s]), 2.0e-6) << i;
        ASSERT_NEAR (sine[s], std::sin ((double) angle[s]), 2.0e-6) << i;
    }
}

namespace
{
    // Every kernel width this processor and build have, narrowest first.
    std::vector<int> availableWidths()
    {
        std::vector<int> widths;
        for (int w : { 4, 8, 16 })
            if (w <= getWidestResynthesisKernelWidth())
                widths.push_back (w);
        return widths;
    }

    // Picks a kernel width for one scope and goes back to the widest after it.
    struct KernelWidthScope
    {
        explicit KernelWidthScope (int lanes) { width = useResynthesisKernelWidth (lanes); }
        ~KernelWidthScope() { useResynthesisKernelWidth (getWidestResynthesisKernelWidth()); }
        int width = 4;
    };

    std::vector<float> randomValues (juce::Random& random, int count, float range)
    {
        std::vector<float> v ((size_t) count);
        for (auto& x : v)
            x = (random.nextFloat() * 2.0f - 1.0f) * range;
        return v;
    }
}

// Largest error of each kernel against double precision, for every vector width, over the
// ranges the engine feeds them; the widths must agree bit for bit.
TEST (ResynthesisKernels, EveryVectorWidthMeetsTheErrorTableAndAgrees)
{
    struct Case
    {
        const char* kernel;
        float range; // inputs uniform in [-range, range]
        double bound;
    };
    const Case table[] = {
        { "atan2", 1.0e3f, 4.0e-7 },   // the angle alone, whatever the scale of x and y
        { "atan2", 1.0e-6f, 4.0e-7 },
        { "magnitude", 4.0f, 5.0e-7 }, // relative
        { "cos", 3.5f, 2.5e-7 },       // one turn: the polynomial's own error
        { "sin", 3.5f, 2.5e-7 },
        { "cos", 2000.0f, 2.0e-6 },    // long phase runs: the input's own ulp dominates
        { "sin", 2000.0f, 2.0e-6 },
    };

    const int count = 10001; // not a multiple of any width
    std::vector<std::vector<float>> results;

    for (const int width : availableWidths())
    {
        const KernelWidthScope scope (width);
        ASSERT_EQ (scope.width, width);
        auto& all = results.emplace_back();

        for (const auto& c : table)
        {
            SCOPED_TRACE (std::string (c.kernel) + " " + std::to_string (c.range) + " width " + std::to_string (width));
            juce::Random random (29);
            std::vector<float> a ((size_t) count), b ((size_t) count), out ((size_t) count), out2 ((size_t) count);
            for (int i = 0; i < count; ++i)
            {
                a[(size_t) i] = (random.nextFloat() * 2.0f - 1.0f) * c.range;
                b[(size_t) i] = (random.nextFloat() * 2.0f - 1.0f) * c.range;
            }

            const std::string kernel = c.kernel;
            if (kernel == "atan2")
                computeAtan2 (a.data(), b.data(), out.data(), count);
            else if (kernel == "magnitude")
                computePhaseAndMagnitude (a.data(), b.data(), out2.data(), out.data(), count, count);
            else if (kernel == "cos")
                computeCosine (a.data(), out.data(), count);
            else
                computeSineCosine (a.data(), out.data(), out2.data(), count);

            double largest = 0.0;
            for (int i = 0; i < count; ++i)
            {
                const double x = a[(size_t) i], y = b[(size_t) i];
                double error = 0.0;
                if (kernel == "atan2")
                    error = std::abs (out[(size_t) i] - std::atan2 (x, y));
                else if (kernel == "magnitude")
                    error = std::abs (out[(size_t) i] - std::hypot (x, y)) / std::hypot (x, y);
                else if (kernel == "cos")
                    error = std::abs (out[(size_t) i] - std::cos (x));
                else
                    error = std::abs (out[(size_t) i] - std::sin (x));
                largest = std::max (largest, error);
            }
            EXPECT_LE (largest, c.bound);
            all.insert (all.end(), out.begin(), out.end());
        }
    }

    for (size_t i = 1; i < results.size(); ++i)
        EXPECT_EQ (results[i], results[0]) << "width " << availableWidths()[i];
}

// One pass over a band per hop, from the newest segment and what the hops before left, gives
// bit for bit what the overlap of the three latest segments, their phase and magnitude and
// the unwrap give one after the other: at every width, for every band length the engines use
// (and the degenerate ones of very short hops) and for phases that wrap almost every sample.
TEST (ResynthesisKernels, BandTrackIsTheOverlapPhaseMagnitudeAndUnwrapInOne)
{
    juce::Random random (5);
    for (const int h : { 0, 1, 2, 4, 8, 16, 32, 64, 128, 256, 512 })
    {
        for (const float turnsPerSample : { 0.0f, 0.02f, 0.45f })
        {
            SCOPED_TRACE ("h " + std::to_string (h) + ", turns per sample " + std::to_string (turnsPerSample));
            // Five hops' segments of 2h samples (2 at least) per part, each a rotating phasor
            // with noise.
            const int length = 2 * std::max (1, h);
            std::vector<float> segments[5][2];
            for (auto& hop : segments)
            {
                const float start = random.nextFloat() * 6.0f;
                hop[0].resize ((size_t) length);
                hop[1].resize ((size_t) length);
                for (int i = 0; i < length; ++i)
                {
                    const float angle = start + 6.2831853f * turnsPerSample * (float) i;
                    const float level = 0.5f + random.nextFloat();
                    hop[0][(size_t) i] = level * std::cos (angle) + 0.01f * (random.nextFloat() - 0.5f);
                    hop[1][(size_t) i] = level * std::sin (angle) + 0.01f * (random.nextFloat() - 0.5f);
                }
            }

            for (const int width : availableWidths())
            {
                SCOPED_TRACE (width);
                const KernelWidthScope scope (width);
                // The carries of an engine after a reset: zero.
                std::vector<float> pending[2], tail[2];
                for (int part = 0; part < 2; ++part)
                {
                    pending[part].assign ((size_t) h / 2, 0.0f);
                    tail[part].assign ((size_t) bandTailLength (h), 0.0f);
                }

                for (int t = 0; t < 5; ++t)
                {
                    // Poisoned one past the end: nothing beyond h + 1 samples is written.
                    std::vector<float> phase ((size_t) h + 2, 99.0f), magnitude ((size_t) h + 2, 99.0f);
                    const float peak = computeBandTrack (segments[t][0].data(), segments[t][1].data(),
                                                         { pending[0].data(), tail[0].data() },
                                                         { pending[1].data(), tail[1].data() }, h, phase.data(),
                                                         magnitude.data());
                    EXPECT_EQ (phase.back(), 99.0f);
                    EXPECT_EQ (magnitude.back(), 99.0f);
                    if (t < 2)
                        continue; // the carries still hold the zeros of the reset

                    std::vector<float> overlapped[2];
                    for (int part = 0; part < 2; ++part)
                    {
                        overlapped[part].resize ((size_t) h + 1);
                        overlapThreeSegments (segments[t - 2][part].data(), segments[t - 1][part].data(),
                                              segments[t][part].data(), h, overlapped[part].data());
                    }
                    std::vector<float> expectedPhase ((size_t) h + 1), expectedMagnitude ((size_t) h + 1);
                    const float expectedPeak = computePhaseAndMagnitude (overlapped[0].data(), overlapped[1].data(),
                                                                         expectedPhase.data(), expectedMagnitude.data(),
                                                                         h + 1, h);
                    unwrapForwardPhase (expectedPhase.data(), h + 1);

                    SCOPED_TRACE (t);
                    EXPECT_EQ (peak, expectedPeak);
                    EXPECT_EQ (std::vector<float> (phase.begin(), phase.end() - 1), expectedPhase);
                    EXPECT_EQ (std::vector<float> (magnitude.begin(), magnitude.end() - 1), expectedMagnitude);
                }
            }
        }
    }
}

// A band near the top of the spectrum turns almost half a turn per sample, a hop of the
// high-rate engine some 230 turns: its unwrapped phase stays within the rounding of its own
// value, at every width, and so does the fundamental's unwrap (an offset summed turn by turn
// drifts by many units in the last place over such a run).
TEST (ResynthesisKernels, LongRunsOfTurnsUnwrapToWithinTheirRounding)
{
    const double omega = 6.283185307179586 * 0.45;
    auto segment = [omega] (int start, int length, int part)
    {
        std::vector<float> v ((size_t) length);
        for (int n = 0; n < length; ++n)
            v[(size_t) n] = (float) (0.5 * (part == 0 ? std::cos (omega * (start + n)) : std::sin (omega * (start + n))));
        return v;
    };
    auto withinRounding = [] (const std::vector<float>& phase, double first, double step)
    {
        for (size_t i = 0; i < phase.size(); ++i)
        {
            const double expected = first + step * (double) i;
            const double ulp = std::nextafter ((float) std::abs (expected), 1.0e30f) - (float) std::abs (expected);
            if (std::abs (phase[i] - expected) > 2.0 * ulp + 1.0e-6)
                return testing::AssertionFailure() << "sample " << i << ": " << phase[i] << " against " << expected;
        }
        return testing::AssertionSuccess();
    };
    auto wrapped = [] (double v) { return std::remainder (v, 6.283185307179586); };

    for (const int h : { 256, 512 })
        for (const int width : availableWidths())
        {
            SCOPED_TRACE ("h " + std::to_string (h) + ", width " + std::to_string (width));
            const KernelWidthScope scope (width);
            std::vector<float> pending[2], tail[2];
            for (int part = 0; part < 2; ++part)
            {
                pending[part].assign ((size_t) h / 2, 0.0f);
                tail[part].assign ((size_t) bandTailLength (h), 0.0f);
            }
            std::vector<float> phase ((size_t) h + 1), magnitude ((size_t) h + 1);
            for (int t = 0; t < 3; ++t)
            {
                const auto re = segment (t * h, 2 * h, 0), im = segment (t * h, 2 * h, 1);
                computeBandTrack (re.data(), im.data(), { pending[0].data(), tail[0].data() },
                                  { pending[1].data(), tail[1].data() }, h, phase.data(), magnitude.data());
            }
            // Hop 2 overlaps segments 0 to 2: its samples lie h + h/2 samples on from the start.
            EXPECT_TRUE (withinRounding (phase, wrapped (omega * (h + h / 2)), omega));
        }

    std::vector<float> fundamental (4097);
    for (size_t i = 0; i < fundamental.size(); ++i)
        fundamental[i] = (float) wrapped (omega * (double) i);
    unwrapForwardPhase (fundamental.data(), (int) fundamental.size());
    EXPECT_TRUE (withinRounding (fundamental, 0.0, omega));
}

// The lock-window correction, written out from its definition with the scalar and the
// four-lane kernels, against the kernel at every width: the same bits, also where the
// window positions wrap around the history.
TEST (ResynthesisKernels, PhaseCorrectionFollowsTheWindowSumsAndTheirAngles)
{
    juce::Random random (17);
    const int length = 1280, window = 256;
    const auto historyCosine = randomValues (random, length, 40.0f);
    const auto historySine = randomValues (random, length, 40.0f);

    struct Case
    {
        int from, angles, subBlock;
    };
    const Case cases[] = { { 0, 33, 8 }, { 1000, 33, 8 }, { 1010, 129, 8 }, { 1270, 65, 8 }, { 20, 17, 16 },
                           { 1275, 33, 16 }, { 500, 2, 8 }, { 300, 9, 3 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("from " + std::to_string (c.from) + ", angles " + std::to_string (c.angles));
        std::vector<float> sumCosine ((size_t) c.angles), sumSine ((size_t) c.angles), angle ((size_t) c.angles);
        for (int i = 0; i < c.angles; ++i)
        {
            const int a = (c.from + i) % length, b = (c.from + window + i) % length;
            sumCosine[(size_t) i] = historyCosine[(size_t) b] - historyCosine[(size_t) a];
            sumSine[(size_t) i] = historySine[(size_t) b] - historySine[(size_t) a];
        }
        {
            const KernelWidthScope narrow (4);
            computeAtan2 (sumSine.data(), sumCosine.data(), angle.data(), c.angles);
        }
        const int samples = (c.angles - 1) * c.subBlock;
        std::vector<float> expected ((size_t) samples);
        for (int i = 0; i + 1 < c.angles; ++i)
        {
            const float rise = wrapPhase (angle[(size_t) i + 1] - angle[(size_t) i]) * (1.0f / (float) c.subBlock);
            for (int t = 0; t < c.subBlock; ++t)
                expected[(size_t) (i * c.subBlock + t)] = angle[(size_t) i] + rise * (float) t;
        }

        for (const int width : availableWidths())
        {
            SCOPED_TRACE (width);
            const KernelWidthScope scope (width);
            std::vector<float> scratch ((size_t) 3 * c.angles), correction ((size_t) samples + 1, 99.0f);
            computePhaseCorrection (historyCosine.data(), historySine.data(), length, c.from, window, c.angles, c.subBlock,
                                    scratch.data(), correction.data());
            EXPECT_EQ (std::vector<float> (correction.begin(), correction.end() - 1), expected);
            EXPECT_EQ (correction.back(), 99.0f);
        }
    }
}

// One harmonic added into the output: the cosine of the corrected phase times the bent
// magnitude, as the separate steps give it, bit for bit at every width and in all three
// forms (no correction, a whole correction, a faded one).
TEST (ResynthesisKernels, AccumulatedHarmonicIsTheBentMagnitudeTimesTheCosine)
{
    juce::Random random (23);
    for (const int count : { 256, 1024, 37 })
    {
        const auto phase = randomValues (random, count, 900.0f);
        const auto magnitude = randomValues (random, count, 1.0f);
        const auto correction = randomValues (random, count, 3.0f);
        const auto fade = randomValues (random, count, 1.0f);
        const auto start = randomValues (random, count, 0.5f);
        const float offset = 0.7f, c = 0.01f, slope = -2.0e-4f;

        for (int form = 0; form < 3; ++form)
        {
            SCOPED_TRACE ("count " + std::to_string (count) + ", form " + std::to_string (form));
            std::vector<float> waveform ((size_t) count), expected = start;
            for (int i = 0; i < count; ++i)
            {
                const auto s = (size_t) i;
                waveform[s] = form == 0 ? phase[s] + offset
                                        : (form == 1 ? phase[s] + correction[s] + offset : phase[s] + correction[s] * fade[s] + offset);
            }
            {
                const KernelWidthScope narrow (4);
                computeCosine (waveform.data(), waveform.data(), count);
            }
            for (int i = 0; i < count; ++i)
                expected[(size_t) i] += (magnitude[(size_t) i] + c + slope * (float) i) * waveform[(size_t) i];

            for (const int width : availableWidths())
            {
                SCOPED_TRACE (width);
                const KernelWidthScope scope (width);
                auto out = start;
                out.push_back (99.0f);
                accumulateHarmonic (phase.data(), magnitude.data(), form == 0 ? nullptr : correction.data(),
                                    form == 2 ? fade.data() : nullptr, offset, c, slope, out.data(), count);
                EXPECT_EQ (std::vector<float> (out.begin(), out.end() - 1), expected);
                EXPECT_EQ (out.back(), 99.0f);
            }
        }
    }
}

// The correction drawn on the way into the sum gives the bits of the correction drawn first
// and then added, at every width, for both sub-block lengths the engines use, with and
// without a fade, also where the window wraps around the history.
TEST (ResynthesisKernels, HarmonicOnCorrectionLinesIsTheDrawnCorrectionAdded)
{
    juce::Random random (31);
    const int length = 1280, window = 256;
    const auto historyCosine = randomValues (random, length, 40.0f);
    const auto historySine = randomValues (random, length, 40.0f);

    struct Case
    {
        int from, count, subBlock;
    };
    const Case cases[] = { { 0, 256, 8 }, { 1270, 256, 8 }, { 1010, 1024, 8 }, { 20, 512, 16 }, { 1275, 256, 16 } };

    for (const auto& c : cases)
    {
        const int angles = c.count / c.subBlock + 1;
        const auto phase = randomValues (random, c.count, 900.0f);
        const auto magnitude = randomValues (random, c.count, 1.0f);
        const auto fade = randomValues (random, c.count, 1.0f);
        const auto start = randomValues (random, c.count, 0.5f);
        for (const bool faded : { false, true })
        {
            SCOPED_TRACE ("from " + std::to_string (c.from) + ", count " + std::to_string (c.count) + ", sub-block "
                          + std::to_string (c.subBlock) + (faded ? ", faded" : ""));
            std::vector<float> scratch ((size_t) 3 * angles), correction ((size_t) c.count);
            auto expected = start;
            {
                const KernelWidthScope narrow (4);
                computePhaseCorrection (historyCosine.data(), historySine.data(), length, c.from, window, angles,
                                        c.subBlock, scratch.data(), correction.data());
                accumulateHarmonic (phase.data(), magnitude.data(), correction.data(), faded ? fade.data() : nullptr,
                                    0.3f, 0.02f, 1.0e-4f, expected.data(), c.count);
            }

            for (const int width : availableWidths())
            {
                SCOPED_TRACE (width);
                const KernelWidthScope scope (width);
                std::vector<float> lineStarts ((size_t) angles), lineRises ((size_t) angles);
                computePhaseCorrectionLines (historyCosine.data(), historySine.data(), length, c.from, window, angles,
                                             c.subBlock, lineStarts.data(), lineRises.data());
                auto out = start;
                out.push_back (99.0f);
                accumulateHarmonicOnLines (phase.data(), magnitude.data(), lineStarts.data(), lineRises.data(),
                                           c.subBlock, faded ? fade.data() : nullptr, 0.3f, 0.02f, 1.0e-4f,
                                           out.data(), c.count);
                EXPECT_EQ (std::vector<float> (out.begin(), out.end() - 1), expected);
                EXPECT_EQ (out.back(), 99.0f);
            }
        }
    }
}

// The direct evaluation gives what an inverse transform of the band followed by the cut and
// the synthesis window gives.
TEST (ResynthesisKernels, BandSegmentMatchesTheInverseTransform)
{
    juce::Random random (11);
    for (int size : { 64, 512, 2048, 4096 })
    {
        SCOPED_TRACE (size);
        BandSegmentEvaluator evaluator (size, 256, 4096);
        const int h = evaluator.getHalfLength();
        ASSERT_EQ (h, 256 * size / 4096);

        const int first = size / 8, count = std::min (40, size / 4);
        std::vector<float> coefficientsReal ((size_t) count), coefficientsImag ((size_t) count);
        std::vector<float> spectrumReal ((size_t) size, 0.0f), spectrumImag ((size_t) size, 0.0f);
        for (int m = 0; m < count; ++m)
        {
            coefficientsReal[(size_t) m] = spectrumReal[(size_t) (first + m)] = random.nextFloat() - 0.5f;
            coefficientsImag[(size_t) m] = spectrumImag[(size_t) (first + m)] = random.nextFloat() - 0.5f;
        }

        RealFFT fft (size, true);
        std::vector<float> signalReal ((size_t) size), signalImag ((size_t) size);
        fft.inverse (spectrumReal.data(), spectrumImag.data(), signalReal.data(), signalImag.data());

        std::vector<float> shortHann ((size_t) 2 * h), longHann ((size_t) size);
        fillHannWindow (2 * h, shortHann.data());
        fillHannWindow (size, longHann.data());

        std::vector<float> real ((size_t) 2 * h), imag ((size_t) 2 * h);
        evaluator.evaluate (coefficientsReal.data(), coefficientsImag.data(), first, count, real.data(), imag.data());

        for (int i = 0; i < 2 * h; ++i)
        {
            const int n = size / 2 - h + i;
            const float window = shortHann[(size_t) i] / longHann[(size_t) n];
            ASSERT_NEAR (real[(size_t) i], signalReal[(size_t) n] * window, 2.0e-5f) << i;
            ASSERT_NEAR (imag[(size_t) i], signalImag[(size_t) n] * window, 2.0e-5f) << i;
        }

        // The eight- and sixteen-lane sums fuse their multiply-adds alike: the same bits.
        std::vector<std::vector<float>> fused;
        for (const int width : availableWidths())
        {
            if (width < 8)
                continue;
            const KernelWidthScope scope (width);
            evaluator.evaluate (coefficientsReal.data(), coefficientsImag.data(), first, count, real.data(), imag.data());
            auto& kept = fused.emplace_back (real);
            kept.insert (kept.end(), imag.begin(), imag.end());
        }
        for (const auto& kept : fused)
            EXPECT_EQ (kept, fused.front());

        // Bins at and above the transform size are ignored.
        evaluator.evaluate (coefficientsReal.data(), coefficientsImag.data(), size, count, real.data(), imag.data());
        EXPECT_TRUE (std::all_of (real.begin(), real.end(), [] (float v) { return v == 0.0f; }));
    }
}

// Narrow bands take the sum at every s-th sample and interpolate between: s follows the
// band's width against the size, and every width of kernel still gives the inverse transform
// of the band within a few roundings of the band's level (the sum of its bins' magnitudes;
// a long sum at every sample rounds more).
TEST (ResynthesisKernels, NarrowBandSegmentsMatchTheInverseTransform)
{
    struct Case
    {
        int size, hop, frame, first, count, step;
        double error; // largest error against the level
    };
    const Case cases[] = {
        { 4096, 256, 4096, 100, 10, 8, 3.0e-7 },    // a harmonic of a low voice
        { 4096, 256, 4096, 2035, 11, 8, 3.0e-7 },   // near the top, odd width
        { 4096, 256, 4096, 3000, 1, 32, 3.0e-7 },   // one bin: a steady envelope
        { 4096, 256, 4096, 4090, 10, 8, 3.0e-7 },   // bins past the size are left out
        { 4096, 256, 4096, 900, 40, 2, 3.0e-7 },    // wider: a shorter step
        { 2048, 256, 4096, 500, 10, 4, 3.0e-7 },
        { 1024, 256, 4096, 60, 9, 4, 3.0e-7 },
        { 8192, 512, 8192, 700, 20, 8, 3.0e-7 },    // the high-rate engine
        { 4096, 256, 4096, 40, 1000, 1, 1.0e-6 },   // too wide: summed at every sample
        { 512, 256, 4096, 30, 10, 1, 3.0e-7 },
    };

    juce::Random random (5);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.size << " " << c.first << " " << c.count);
        BandSegmentEvaluator evaluator (c.size, c.hop, c.frame);
        EXPECT_EQ (evaluator.getNodeStep (c.count), c.step);
        const int h = evaluator.getHalfLength();

        std::vector<float> coefficientsReal ((size_t) c.count), coefficientsImag ((size_t) c.count);
        std::vector<float> spectrumReal ((size_t) c.size, 0.0f), spectrumImag ((size_t) c.size, 0.0f);
        double level = 0.0;
        for (int m = 0; m < c.count; ++m)
        {
            coefficientsReal[(size_t) m] = random.nextFloat() - 0.5f;
            coefficientsImag[(size_t) m] = random.nextFloat() - 0.5f;
            if (c.first + m < c.size)
            {
                spectrumReal[(size_t) (c.first + m)] = coefficientsReal[(size_t) m];
                spectrumImag[(size_t) (c.first + m)] = coefficientsImag[(size_t) m];
                level += std::hypot (coefficientsReal[(size_t) m], coefficientsImag[(size_t) m]);
            }
        }

        RealFFT fft (c.size, true);
        std::vector<float> signalReal ((size_t) c.size), signalImag ((size_t) c.size);
        fft.inverse (spectrumReal.data(), spectrumImag.data(), signalReal.data(), signalImag.data());
        std::vector<float> shortHann ((size_t) 2 * h), longHann ((size_t) c.size);
        fillHannWindow (2 * h, shortHann.data());
        fillHannWindow (c.size, longHann.data());

        std::vector<std::vector<float>> fused;
        for (const int width : availableWidths())
        {
            SCOPED_TRACE (width);
            const KernelWidthScope scope (width);
            std::vector<float> real ((size_t) 2 * h), imag ((size_t) 2 * h);
            evaluator.evaluate (coefficientsReal.data(), coefficientsImag.data(), c.first, c.count, real.data(),
                                imag.data());

            double worst = 0.0;
            for (int i = 0; i < 2 * h; ++i)
            {
                const int n = c.size / 2 - h + i;
                const double window = shortHann[(size_t) i] / longHann[(size_t) n];
                worst = std::max ({ worst, std::abs (real[(size_t) i] - signalReal[(size_t) n] * window),
                                    std::abs (imag[(size_t) i] - signalImag[(size_t) n] * window) });
            }
            EXPECT_LT (worst, c.error * level);

            if (width >= 8)
            {
                auto& kept = fused.emplace_back (real);
                kept.insert (kept.end(), imag.begin(), imag.end());
            }
        }
        for (const auto& kept : fused)
            EXPECT_EQ (kept, fused.front());
    }
}

// The four-lane kernels' SSE4.1 build against their SSE2 build, kernel by kernel, on the
// ranges the engine feeds them with the values at the edges of their selects and of the
// floor in the phase wrap mixed in (zeros of both signs, exact half-turn steps, which the
// wrap floors at -0, denormals, huge values, infinities and NaNs): the same bits, NaNs
// included, for every vector tail.
TEST (ResynthesisKernels, FourLaneInstructionSetsAgreeBitForBit)
{
    if (! useSse41ResynthesisKernels (true))
        GTEST_SKIP() << "no SSE4.1 build or processor here";
    const KernelWidthScope narrow (4);
    ASSERT_EQ (narrow.width, 4);
    struct Restore
    {
        ~Restore() { useSse41ResynthesisKernels (true); }
    } restore;

    const float infinity = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float edges[] = { 0.0f,       -0.0f,      1.0f,         -1.0f,         3.14159274f, -3.14159274f,
                            1.0e-40f,   -1.0e-40f,  8388607.5f,   -8388608.0f,   3.0e38f,     -3.0e38f,
                            infinity,   -infinity,  nan,          -nan };
    juce::Random random (37);
    auto inputs = [&] (int count, float range)
    {
        auto v = randomValues (random, count, range);
        for (size_t i = 0; i < v.size(); i += 3)
            v[i] = edges[random.nextInt ((int) std::size (edges))];
        return v;
    };
    // Small whole numbers and zeros: the window sums are exact, so their angles are often
    // exactly 0, pi or pi/2 and the steps between them exact half turns; a few infinities
    // and NaNs make NaN angles.
    auto history = [&] (int length)
    {
        std::vector<float> v ((size_t) length);
        for (auto& x : v)
            x = random.nextInt (8) == 0 ? edges[random.nextInt ((int) std::size (edges))] : (float) (random.nextInt (5) - 2);
        return v;
    };

    const int count = 1027; // past the 1024 samples of the longest correction
    const auto y = inputs (count, 1.0e3f), x = inputs (count, 1.0e3f);
    const auto angle = inputs (count, 2000.0f), magnitude = inputs (count, 1.0f), fade = inputs (count, 1.0f);
    const auto start = randomValues (random, count, 0.5f);
    const int length = 1280, window = 256;
    const auto historyCosine = history (length), historySine = history (length);
    const auto segments = inputs (6 * 1024, 4.0f);
    const auto coefficients = randomValues (random, 2 * count, 0.5f);

    // Every kernel's outputs, by name, with one build.
    auto run = [&] (bool sse41)
    {
        EXPECT_EQ (useSse41ResynthesisKernels (sse41), sse41);
        std::vector<std::pair<std::string, std::vector<float>>> outputs;
        auto add = [&outputs] (std::string name, std::vector<float> v) { outputs.emplace_back (std::move (name), std::move (v)); };

        for (const int n : { count, 4, 3, 2, 1 })
        {
            std::vector<float> out ((size_t) n), phase ((size_t) n), level ((size_t) n), sine ((size_t) n);
            computeAtan2 (y.data(), x.data(), out.data(), n);
            add ("atan2 " + std::to_string (n), out);
            const float peak = computePhaseAndMagnitude (x.data(), y.data(), phase.data(), level.data(), n, n - 1);
            level.push_back (peak);
            add ("phase " + std::to_string (n), phase);
            add ("magnitude and peak " + std::to_string (n), level);
            computeCosine (angle.data(), out.data(), n);
            add ("cos " + std::to_string (n), out);
            computeSineCosine (angle.data(), sine.data(), out.data(), n);
            sine.insert (sine.end(), out.begin(), out.end());
            add ("sin and cos " + std::to_string (n), sine);
        }

        for (const int from : { 0, 1010, 1275 })
            for (const int subBlock : { 3, 8, 16 })
            {
                const auto name = " from " + std::to_string (from) + ", sub-block " + std::to_string (subBlock);
                const int angles = 1024 / subBlock + 1;
                std::vector<float> scratch ((size_t) 3 * angles), correction ((size_t) (angles - 1) * subBlock);
                computePhaseCorrection (historyCosine.data(), historySine.data(), length, from, window, angles, subBlock,
                                        scratch.data(), correction.data());
                add ("phase correction" + name, correction);
                if (subBlock < 8)
                    continue;
                std::vector<float> lineStart ((size_t) angles), lineRise ((size_t) angles);
                computePhaseCorrectionLines (historyCosine.data(), historySine.data(), length, from, window, angles,
                                             subBlock, lineStart.data(), lineRise.data());
                lineStart.resize ((size_t) angles - 1);
                lineRise.resize ((size_t) angles - 1);
                add ("correction line starts" + name, lineStart);
                add ("correction line rises" + name, lineRise);
                for (const bool faded : { false, true })
                {
                    auto out = start;
                    accumulateHarmonicOnLines (angle.data(), magnitude.data(), lineStart.data(), lineRise.data(), subBlock,
                                               faded ? fade.data() : nullptr, 0.3f, 0.02f, 1.0e-4f, out.data(),
                                               (angles - 1) * subBlock);
                    add ("harmonic on lines" + name + (faded ? ", faded" : ""), out);
                }
            }

        for (int form = 0; form < 3; ++form)
        {
            auto out = start;
            accumulateHarmonic (angle.data(), magnitude.data(), form == 0 ? nullptr : y.data(),
                                form == 2 ? fade.data() : nullptr, 0.7f, 0.01f, -2.0e-4f, out.data(), count);
            add ("harmonic, form " + std::to_string (form), out);
        }

        for (const int q : { 1, 2, 3, 4, 8, 16 })
        {
            std::vector<float> out ((size_t) (count / 16) * q);
            expandSteps (x.data(), y.data(), count / 16, q, out.data());
            add ("steps of " + std::to_string (q), out);
        }

        for (const int h : { 1, 2, 7, 64, 256, 512 })
        {
            std::vector<float> pending[2], tail[2];
            for (int part = 0; part < 2; ++part)
            {
                pending[part].assign ((size_t) h / 2, 0.0f);
                tail[part].assign ((size_t) bandTailLength (h), 0.0f);
            }
            for (int t = 0; t < 3; ++t)
            {
                std::vector<float> phase ((size_t) h + 1), level ((size_t) h + 1);
                const float* re = segments.data() + t * 2 * h;
                const float* im = segments.data() + (t + 2) * 2 * h;
                level.push_back (computeBandTrack (re, im, { pending[0].data(), tail[0].data() },
                                                   { pending[1].data(), tail[1].data() }, h, phase.data(), level.data()));
                add ("band track h " + std::to_string (h) + ", hop " + std::to_string (t), phase);
                add ("band magnitude and peak h " + std::to_string (h) + ", hop " + std::to_string (t), level);
            }
        }

        // Narrow bands at every node step, and a wide one.
        struct Band
        {
            int size, hop, first, count;
        };
        for (const auto& b : { Band { 4096, 256, 100, 10 }, Band { 4096, 256, 3000, 1 }, Band { 4096, 256, 900, 40 },
                               Band { 2048, 256, 500, 10 }, Band { 4096, 256, 40, 1000 }, Band { 8192, 512, 700, 20 },
                               Band { 4096, 256, 4090, 10 } })
        {
            BandSegmentEvaluator evaluator (b.size, b.hop, b.size == 8192 ? 8192 : 4096);
            const int h = evaluator.getHalfLength();
            std::vector<float> real ((size_t) 2 * h), imag ((size_t) 2 * h);
            evaluator.evaluate (coefficients.data(), coefficients.data() + count, b.first, b.count, real.data(),
                                imag.data());
            real.insert (real.end(), imag.begin(), imag.end());
            add ("band segment " + std::to_string (b.size) + " " + std::to_string (b.first) + " "
                     + std::to_string (b.count),
                 real);
        }
        return outputs;
    };

    const auto sse41 = run (true), sse2 = run (false);
    ASSERT_EQ (sse41.size(), sse2.size());
    for (size_t k = 0; k < sse41.size(); ++k)
    {
        const auto& a = sse41[k].second;
        const auto& b = sse2[k].second;
        ASSERT_EQ (a.size(), b.size()) << sse41[k].first;
        EXPECT_EQ (std::memcmp (a.data(), b.data(), a.size() * sizeof (float)), 0) << sse41[k].first;
    }
}

} // namespace kaloret
