/*
 * Renders synthetic harmonic voices, noise and silence through a ResynthesisEngine and measures
 * the output against the input, or one render against another. A test makes a signal with a
 * per-sample fundamental track, fills a ResynthesisRenderSettings, passes both with an engine to
 * renderWithResynthesis, and then checks lag, signal-to-noise ratio, pitch, harmonic amplitudes,
 * energy or exact equality. The last two tests also switch the kernel width or instruction set,
 * which is set through free functions rather than on an engine, so they choose it before building
 * the engine and put it back when done.
 */
#include "engine/resynthesis/ResynthesisEngine.h"
#include "engine/resynthesis/ResynthesisKernels.h"

#include "support/HarmonicToneGenerator.h"
#include "support/ResynthesisMeasure.h"
#include "support/ResynthesisTestRender.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace kaloret
{

namespace
{
    // The sample count truncates rate times seconds, so 44100 Hz for 2 seconds gives 88200
    // samples. Without the last argument the pitch is steady, which the tests that measure
    // amplitudes at exact multiples of f0 rely on.
    HarmonicVoice makeVoice (double rate, double seconds, double f0, double vibratoCents = 0.0)
    {
        HarmonicVoiceSettings s;
        s.sampleRate = rate;
        s.numSamples = (int) (rate * seconds);
        s.fundamental = f0;
        s.vibratoCents = vibratoCents;
        return HarmonicToneGenerator::generate (s);
    }

    std::unique_ptr<ResynthesisEngine> makeStandardEngine()
    {
        // These are the same arguments the identity test works out for its 4096 frame: a sixteenth
        // of the frame is 256, and the third value is 200.
        return std::make_unique<ResynthesisEngine> (4096, 256, 200, 10.0f, 60.0f);
    }

    // The twelfth root of two, so a pitch ratio of 100 cents.
    const float semitone = 1.0594630943592953f;

    // The settings of one row of the kernel-width tables.
    ResynthesisRenderSettings settingsOf (float cents, float formantFactor, float stretch, int cut, bool voiced)
    {
        ResynthesisRenderSettings settings;
        // 1200 cents double the frequency: 100 cents give about 1.0595 and -300 cents about
        // 0.8409.
        settings.pitchRatio = std::pow (2.0f, cents / 1200.0f);
        settings.formantFactor = formantFactor;
        settings.stretch = stretch;
        settings.harmonicCut = cut;
        settings.voiced = voiced;
        return settings;
    }
}

//==============================================================================
struct IdentityCase
{
    double rate;
    int frame;
    double f0;
    double vibratoCents;
    double minimumSnrDb; // measured value, rounded down by a little
};

class ResynthesisIdentity : public ::testing::TestWithParam<IdentityCase>
{
};

// No pitch, formant or timing change: after the engine's latency the output is the input.
// Measured: 68.8 / 68.1 / 74.8 / 82.8 / 67.9 / 66.9 dB for the cases below.
TEST_P (ResynthesisIdentity, OutputMatchesInputAfterTheLatency)
{
    const auto c = GetParam();
    const auto voice = makeVoice (c.rate, 2.0, c.f0, c.vibratoCents);
    // The frame size picks the rest of the setup: 4096 goes with 256, 200 and an internal rate of
    // 44100, while 8192 goes with 512, 400 and 88200. Both the constructor and the settings must
    // follow the same choice, and a case with a third frame size would fall into the 8192 branch.
    ResynthesisEngine engine (c.frame, c.frame / 16, c.frame == 4096 ? 200 : 400, 10.0f, 60.0f);
    ResynthesisRenderSettings settings;
    settings.sampleRate = c.rate;
    settings.internalRate = c.frame == 4096 ? 44100.0 : 88200.0;

    const auto out = renderWithResynthesis (engine, voice.samples, voice.fundamental, settings);

    // The measurements below index both signals over the same range, so unequal lengths end the
    // test here.
    ASSERT_EQ (out.size(), voice.samples.size());
    // Leaves out the first and last 0.2 seconds of the two-second voice, so that its start and end
    // don't count towards the ratio. At 44100 Hz this is roughly samples 8820 to 79380.
    const int from = (int) (0.2 * c.rate), to = (int) (1.8 * c.rate);
    // The ratio below compares sample with sample, so a small delay alone would ruin it. Checking
    // the lag separately tells a timing error from a change in the sound.
    EXPECT_EQ (bestLag (voice.samples, out, from, from + 2000, 100), 0);
    EXPECT_GE (signalToNoiseDb (voice.samples, out, from, to), c.minimumSnrDb);
}

INSTANTIATE_TEST_SUITE_P (Rates, ResynthesisIdentity,
                          ::testing::Values (IdentityCase { 44100.0, 4096, 200.0, 0.0, 66.0 },
                                             IdentityCase { 44100.0, 4096, 200.0, 40.0, 66.0 },
                                             IdentityCase { 44100.0, 4096, 110.0, 40.0, 72.0 },
                                             IdentityCase { 44100.0, 4096, 400.0, 40.0, 80.0 },
                                             IdentityCase { 48000.0, 4096, 220.0, 40.0, 65.0 },
                                             IdentityCase { 96000.0, 8192, 220.0, 40.0, 64.0 }),
                          [] (const ::testing::TestParamInfo<IdentityCase>& info)
                          {
                              // GoogleTest needs a unique name for each case, made of letters,
                              // digits and underscores. The first two cases differ only in
                              // vibrato, so that has to be part of the name:
                              // 44100Hz_200Hz_vibrato0 and 44100Hz_200Hz_vibrato40.
                              const auto& c = info.param;
                              return std::to_string ((int) c.rate) + "Hz_" + std::to_string ((int) c.f0) + "Hz_vibrato"
                                     + std::to_string ((int) c.vibratoCents);
                          });

//==============================================================================
struct ShiftCase
{
    double f0;
    float cents;
};

class ResynthesisPitchShift : public ::testing::TestWithParam<ShiftCase>
{
};

// The measured fundamental moves by the pitch ratio, within 3 cents.
TEST_P (ResynthesisPitchShift, MovesTheMeasuredFundamentalByThePitchRatio)
{
    const auto c = GetParam();
    const auto voice = makeVoice (44100.0, 2.0, c.f0);
    auto engine = makeStandardEngine();
    ResynthesisRenderSettings settings;
    settings.pitchRatio = std::pow (2.0f, c.cents / 1200.0f);

    const auto out = renderWithResynthesis (*engine, voice.samples, voice.fundamental, settings);

    // The input is measured in the same way and over the same samples as the output, so an error
    // common to both measurements cancels in the difference. For 200 Hz and 700 cents the output
    // should lie near 299.7 Hz.
    const double in = medianFundamental (voice.samples, 8000, 80000, 44100.0);
    const double shifted = medianFundamental (out, 8000, 80000, 44100.0);
    EXPECT_NEAR (centsBetween (in, shifted), c.cents, 3.0);
}

INSTANTIATE_TEST_SUITE_P (Ratios, ResynthesisPitchShift,
                          ::testing::Values (ShiftCase { 200.0, 100.0f }, ShiftCase { 200.0, -100.0f },
                                             ShiftCase { 130.0, 100.0f }, ShiftCase { 330.0, 100.0f },
                                             ShiftCase { 200.0, 700.0f }, ShiftCase { 200.0, -500.0f }),
                          [] (const ::testing::TestParamInfo<ShiftCase>& info)
                          {
                              // A minus sign is not allowed in a test name, so the sign becomes a
                              // word and the number its absolute value: -500 cents at 200 Hz gives
                              // 200Hz_down500cents.
                              const int cents = (int) info.param.cents;
                              return std::to_string ((int) info.param.f0) + "Hz_" + (cents < 0 ? "down" : "up")
                                     + std::to_string (std::abs (cents)) + "cents";
                          });

// The output harmonics take their amplitudes from the source's envelope at their own
// frequency, not from the source harmonic they came from.
TEST (ResynthesisPitchShiftEnvelope, OutputHarmonicsFollowTheSourceEnvelope)
{
    const double f0 = 200.0;
    const auto voice = makeVoice (44100.0, 2.0, f0);
    // The window ends at sample 46384 of 88200, well inside the voice. Source and output are
    // measured over the same window, so their amplitudes can be compared directly.
    const int from = 30000, length = 16384;

    // Source harmonic amplitudes (harmonic number -> amplitude), measured.
    std::vector<double> source (40, 0.0);
    // Index 0 stays at zero and the highest harmonic measured is 39, at 7800 Hz.
    for (int k = 1; k < 40; ++k)
        source[(size_t) k] = amplitudeAt (voice.samples.data() + from, length, k * f0, 44100.0);
    // Reads two neighbouring entries, so the argument must stay below 39. Harmonic 3 shifted by
    // 400 cents lands at 3.78, which gives 0.22 of source harmonic 3 plus 0.78 of harmonic 4.
    auto envelopeAt = [&] (double harmonic) // linear between the source harmonics
    {
        const int lo = (int) std::floor (harmonic);
        const double w = harmonic - lo;
        return source[(size_t) lo] * (1.0 - w) + source[(size_t) lo + 1] * w;
    };

    for (float cents : { 100.0f, 400.0f })
    {
        SCOPED_TRACE (cents);
        const double E = std::pow (2.0, cents / 1200.0);
        auto engine = makeStandardEngine();
        ResynthesisRenderSettings settings;
        settings.pitchRatio = (float) E;
        const auto out = renderWithResynthesis (*engine, voice.samples, voice.fundamental, settings);

        // Two mean errors in dB over the same output harmonics: kept compares with the source
        // envelope at the new frequency, moved with the source harmonic of the same number. If the
        // formants had shifted along with the pitch, moved would be the small one.
        double kept = 0.0, moved = 0.0;
        int count = 0;
        // Below 4000 Hz this reaches k = 18 at 100 cents and k = 15 at 400 cents. The largest
        // envelope position is then about 19.1, well within the 40 entries.
        for (int k = 1; k * E * f0 < 4000.0; ++k)
        {
            const double amplitude = amplitudeAt (out.data() + from, length, k * E * f0, 44100.0);
            kept += std::abs (20.0 * std::log10 (amplitude / envelopeAt (k * E)));
            moved += std::abs (20.0 * std::log10 (amplitude / source[(size_t) k]));
            ++count;
        }
        kept /= count;
        moved /= count;
        EXPECT_LT (kept, 1.0) << "mean error against the envelope, dB";
        EXPECT_GT (moved, 2.0 * kept) << "a shift that moved the formants would match the source harmonics instead";
    }
}

// The same +100 cents measured by aubiopitch (skipped when the tool is missing).
TEST (ResynthesisPitchShiftAubio, AubioPitchMeasuresOneHundredCents)
{
    if (! programAvailable ("aubiopitch"))
        GTEST_SKIP() << "aubiopitch is not installed";

    const auto voice = makeVoice (44100.0, 3.0, 200.0);
    auto engine = makeStandardEngine();
    ResynthesisRenderSettings settings;
    settings.pitchRatio = semitone;
    const auto out = renderWithResynthesis (*engine, voice.samples, voice.fundamental, settings);

    // createTempFile only picks an unused name, so the folder has to be created before the two
    // files can be written in it.
    const auto folder = juce::File::createTempFile ("kaloret-resynthesis-test");
    ASSERT_TRUE (folder.createDirectory());
    const auto in = folder.getChildFile ("in.wav").getFullPathName().toStdString();
    const auto shifted = folder.getChildFile ("out.wav").getFullPathName().toStdString();
    ASSERT_TRUE (writeMonoWav (in, voice.samples, 44100.0));
    ASSERT_TRUE (writeMonoWav (shifted, out, 44100.0));

    const double before = aubioMedianPitch (in, 0.3, 2.7);
    const double after = aubioMedianPitch (shifted, 0.3, 2.7);
    // The pitches are already held in variables, so the folder can go before the checks, which
    // would leave the test early on failure.
    folder.deleteRecursively();

    // A ratio in cents has a meaning only between positive frequencies, so both measurements must
    // have succeeded before they are compared.
    ASSERT_GT (before, 0.0);
    ASSERT_GT (after, 0.0);
    EXPECT_NEAR (centsBetween (before, after), 100.0, 3.0);
}

//==============================================================================
// Harmonics from the cut upwards keep their frequency and amplitude; those below move.
TEST (ResynthesisHarmonicCut, HarmonicsFromTheCutUpKeepTheirSourceFrequencyAndAmplitude)
{
    const double f0 = 200.0;
    const auto voice = makeVoice (44100.0, 2.0, f0);
    const int cut = 3;
    // Three semitones, a ratio of about 1.189. Harmonics 1 and 2 should move from 200 and 400 Hz
    // to about 238 and 476 Hz, clear of the source harmonics and of the first one kept, at 600 Hz.
    const double E = std::pow (2.0, 3.0 / 12.0);
    auto engine = makeStandardEngine();
    ResynthesisRenderSettings settings;
    settings.pitchRatio = (float) E;
    settings.harmonicCut = cut;
    const auto out = renderWithResynthesis (*engine, voice.samples, voice.fundamental, settings);

    const int from = 30000, length = 16384;
    for (int k = cut; k * f0 < 8000.0; ++k)
    {
        SCOPED_TRACE (k);
        const double a = amplitudeAt (voice.samples.data() + from, length, k * f0, 44100.0);
        const double b = amplitudeAt (out.data() + from, length, k * f0, 44100.0);
        // Half a dB allows an amplitude change of about 6 percent.
        EXPECT_NEAR (20.0 * std::log10 (b / a), 0.0, 0.5);
    }

    for (int k = 1; k < cut; ++k)
    {
        SCOPED_TRACE (k);
        const double source = amplitudeAt (voice.samples.data() + from, length, k * f0, 44100.0);
        const double left = amplitudeAt (out.data() + from, length, k * f0, 44100.0);
        const double moved = amplitudeAt (out.data() + from, length, k * E * f0, 44100.0);
        // Both halves are needed: the old position must be nearly empty, below 5 percent or about
        // -26 dB, and the new one must carry sound. The second bound is loose because the level at
        // the new frequency may differ from the source harmonic's.
        EXPECT_LT (left, 0.05 * source);
        EXPECT_GT (moved, 0.3 * source);
    }
}

// A time stretch makes the output longer but keeps its pitch.
TEST (ResynthesisStretch, StretchKeepsThePitchAndScalesTheLength)
{
    const auto voice = makeVoice (44100.0, 2.0, 200.0);
    for (float stretch : { 1.5f, 0.75f })
    {
        SCOPED_TRACE (stretch);
        auto engine = makeStandardEngine();
        ResynthesisRenderSettings settings;
        settings.stretch = stretch;
        const auto out = renderWithResynthesis (*engine, voice.samples, voice.fundamental, settings);

        // The 88200 input samples must become 132300 at a stretch of 1.5 and 66150 at 0.75.
        ASSERT_EQ (out.size(), (size_t) std::lround (voice.samples.size() * stretch));
        // Taken as fractions of the output, so the window scales with the stretch and stays inside
        // the shorter render too.
        const int from = (int) (0.3 * out.size()), to = (int) (0.8 * out.size());
        EXPECT_NEAR (centsBetween (200.0, medianFundamental (out, from, to, 44100.0)), 0.0, 3.0);
        double energy = 0.0;
        for (int i = from; i < to; ++i)
            energy += out[(size_t) i] * out[(size_t) i];
        // A mean square of 0.01 is an RMS level of 0.1.
        EXPECT_GT (energy / (to - from), 0.01); // sound throughout, not a gap
    }
}

// Silence gives silence (up to the mix's 1e-12 floor) and noise gives finite output, voiced or not.
TEST (ResynthesisSignals, SilenceAndNoiseStayFinite)
{
    const int length = 44100;
    std::vector<float> silence ((size_t) length, 0.0f);
    std::vector<float> noise ((size_t) length);
    // The fixed seed gives the same noise on every run, with values from -0.5 up to but not
    // including 0.5.
    juce::Random random (7);
    for (auto& v : noise)
        v = random.nextFloat() - 0.5f;
    // Neither signal has a pitch, but the render takes a fundamental for every sample, so a
    // constant 180 Hz stands in for a track.
    const std::vector<float> fundamental ((size_t) length, 180.0f);

    for (bool voiced : { true, false })
    {
        auto engine = makeStandardEngine();
        ResynthesisRenderSettings settings;
        settings.pitchRatio = 0.8f;
        settings.voiced = voiced;

        const auto quiet = renderWithResynthesis (*engine, silence, fundamental, settings);
        EXPECT_TRUE (std::all_of (quiet.begin(), quiet.end(), [] (float v) { return std::abs (v) < 1.0e-9f; }));

        // Uses the engine that has just rendered silence, so this also covers a second render on
        // the same engine.
        const auto noisy = renderWithResynthesis (*engine, noise, fundamental, settings);
        EXPECT_TRUE (std::all_of (noisy.begin(), noisy.end(), [] (float v) { return std::isfinite (v) && std::abs (v) < 10.0f; }));
    }
}

//==============================================================================
// Harmonic blocks under the inaudible floor (140 dB under full scale) are left out: a voice
// far beneath it renders as silence, and so does a stretch of it before a sudden entry, which
// then sounds as it does after digital silence.
TEST (ResynthesisQuietHarmonics, BlocksUnderTheFloorRenderAsSilence)
{
    ResynthesisRenderSettings settings;
    settings.pitchRatio = semitone;

    auto faint = makeVoice (44100.0, 1.0, 150.0, 30.0);
    // A factor of 1e-9 lowers the voice by 180 dB, well under the floor of -140 dB, which is an
    // amplitude of 1e-7.
    for (auto& v : faint.samples)
        v *= 1.0e-9f;
    auto engine = makeStandardEngine();
    const auto out = renderWithResynthesis (*engine, faint.samples, faint.fundamental, settings);
    // Compares with exact zero, not a small tolerance: blocks that were rendered, however faintly,
    // would show up here.
    EXPECT_TRUE (std::all_of (out.begin(), out.end(), [] (float v) { return v == 0.0f; }));

    const auto voice = makeVoice (44100.0, 2.0, 150.0, 30.0);
    const size_t entry = voice.samples.size() / 2;
    // Two copies that differ only before the entry: one is 200 dB down, the other digital zero.
    // From the entry on they hold the same samples, so a difference in the later output must come
    // from the quiet part.
    auto quietFirst = voice.samples, silentFirst = voice.samples;
    for (size_t i = 0; i < entry; ++i)
    {
        quietFirst[i] *= 1.0e-10f;
        silentFirst[i] = 0.0f;
    }
    const auto quiet = renderWithResynthesis (*engine, quietFirst, voice.fundamental, settings);
    const auto silent = renderWithResynthesis (*engine, silentFirst, voice.fundamental, settings);
    ASSERT_EQ (quiet.size(), silent.size());

    // The analysis frames reach half a frame (2048 samples) ahead of the entry.
    EXPECT_TRUE (std::all_of (quiet.begin(), quiet.begin() + (long) entry - 4096, [] (float v) { return v == 0.0f; }));

    // What follows the entry sounds as it does after digital silence.
    auto energy = [&] (const std::vector<float>& x)
    {
        double sum = 0.0;
        // Skips 4096 samples after the entry and at the end. Adding to i instead of subtracting
        // from the unsigned size avoids wrapping round on a short signal.
        for (size_t i = entry + 4096; i + 4096 < x.size(); ++i)
            sum += (double) x[i] * x[i];
        return sum;
    };
    // Makes sure there is sound to compare, so the ratio below isn't formed from two near-zero
    // energies.
    EXPECT_GT (energy (silent), 1.0);
    EXPECT_NEAR (10.0 * std::log10 (energy (quiet) / energy (silent)), 0.0, 0.1);
}

//==============================================================================
// The eight- and sixteen-lane kernels do the same operations in the same order: whole
// renders come out bit for bit the same, through pitch, formant, stretch, cut and unvoiced
// changes (the four-lane build sums the bands without fused multiply-adds and differs in
// the last bits).
TEST (ResynthesisKernelWidths, WideWidthsRenderTheSameBits)
{
    // Both wide widths have to run on this processor, otherwise there is nothing to compare.
    if (getWidestResynthesisKernelWidth() < 16)
        GTEST_SKIP() << "no AVX-512 here: only one wide width";

    struct Case
    {
        double f0;
        float cents, formantFactor, stretch;
        int cut;
        bool voiced;
    };
    // The rows cover pitch alone, then formant with stretch, then a cut at harmonic 3, then an
    // unvoiced render with stretch.
    const Case cases[] = { { 110.0, 100.0f, 1.0f, 1.0f, -1, true }, { 200.0, -300.0f, 0.9f, 1.3f, -1, true },
                           { 200.0, 300.0f, 1.0f, 1.0f, 3, true }, { 150.0, -200.0f, 1.0f, 0.8f, -1, false } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.f0);
        const auto voice = makeVoice (44100.0, 1.5, c.f0, 30.0);
        const auto settings = settingsOf (c.cents, c.formantFactor, c.stretch, c.cut, c.voiced);

        std::vector<float> renders[2];
        for (int i = 0; i < 2; ++i)
        {
            // The call returns the width now in use. Without this check a refused width could
            // leave both renders on the same kernels, and the comparison would pass without
            // testing anything.
            ASSERT_EQ (useResynthesisKernelWidth (i == 0 ? 8 : 16), i == 0 ? 8 : 16);
            auto engine = makeStandardEngine();
            renders[i] = renderWithResynthesis (*engine, voice.samples, voice.fundamental, settings);
        }
        // The width outlives the engine, so it is put back to the widest before the comparison.
        useResynthesisKernelWidth (getWidestResynthesisKernelWidth());
        // Vector equality compares the lengths and then each sample with no tolerance. A NaN in
        // either render also fails, since it is unequal to itself.
        EXPECT_EQ (renders[0], renders[1]);
    }
}

// The four-lane kernels' SSE4.1 build does the SSE2 build's operations with other
// instructions: whole renders come out bit for bit the same, at the rates and frame sizes the
// engines use, through pitch, formant, stretch, cut, unvoiced and silent stretches.
TEST (ResynthesisKernelWidths, FourLaneInstructionSetsRenderTheSameBits)
{
    if (! useSse41ResynthesisKernels (true))
        GTEST_SKIP() << "no SSE4.1 build or processor here";

    struct Case
    {
        double rate, f0;
        int frame;
        float cents, formantFactor, stretch;
        int cut;
        bool voiced, silentMiddle;
    };
    // The second row has a silent middle, and the last runs the 8192 frame at 96000 Hz.
    const Case cases[] = { { 44100.0, 110.0, 4096, 100.0f, 1.0f, 1.0f, -1, true, false },
                           { 44100.0, 400.0, 4096, 100.0f, 1.0f, 1.0f, -1, true, true },
                           { 48000.0, 200.0, 4096, -300.0f, 0.9f, 1.3f, -1, true, false },
                           { 44100.0, 200.0, 4096, 300.0f, 1.0f, 1.0f, 3, true, false },
                           { 44100.0, 150.0, 4096, -200.0f, 1.0f, 0.8f, -1, false, false },
                           { 96000.0, 220.0, 8192, 100.0f, 1.1f, 1.0f, -1, true, false } };

    // The destructor puts both choices back on every way out, including a failed ASSERT, which
    // returns from the test at once. It must be declared before the first change below.
    struct Restore
    {
        ~Restore()
        {
            useSse41ResynthesisKernels (true);
            useResynthesisKernelWidth (getWidestResynthesisKernelWidth());
        }
    } restore;
    // The instruction set choice concerns the four-lane kernels, so the renders must run at this
    // width for the comparison to mean anything.
    ASSERT_EQ (useResynthesisKernelWidth (4), 4);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::to_string (c.rate) + " Hz, f0 " + std::to_string (c.f0) + ", cents " + std::to_string (c.cents));
        auto voice = makeVoice (c.rate, 1.5, c.f0, 30.0);
        // Silences 0.5 to 0.9 seconds, samples 22050 to 39690 at 44100 Hz. The fundamental track
        // is left as it was, so the render still gets a pitch through the gap.
        if (c.silentMiddle)
            std::fill (voice.samples.begin() + (long) (c.rate * 0.5), voice.samples.begin() + (long) (c.rate * 0.9), 0.0f);
        const auto settings = settingsOf (c.cents, c.formantFactor, c.stretch, c.cut, c.voiced);

        std::vector<float> renders[2];
        for (int i = 0; i < 2; ++i)
        {
            // The first pass uses SSE4.1 and the second SSE2. The returned value confirms the
            // switch, so the two renders can't both come from the same build.
            ASSERT_EQ (useSse41ResynthesisKernels (i == 0), i == 0);
            ResynthesisEngine engine (c.frame, c.frame / 16, c.frame == 4096 ? 200 : 400, 10.0f, 60.0f);
            renders[i] = renderWithResynthesis (engine, voice.samples, voice.fundamental, settings);
        }
        // Two silent renders would also be equal, so the first must reach a peak above 0.01 for
        // the match to count.
        EXPECT_GT (*std::max_element (renders[0].begin(), renders[0].end()), 0.01f);
        EXPECT_EQ (renders[0], renders[1]);
    }
}

} // namespace kaloret
