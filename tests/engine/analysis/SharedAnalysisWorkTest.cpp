// The analysis shares work between its steps (spectra made once, sums made once, transforms
// on their own buffers, logarithms without the library's call layers). Each shortcut must
// give the very numbers of the plain way, down to the last bit.

#include "model/ClipAnalysis.h"
#include "engine/dsp/CorrelationCoefficient.h"
#include "engine/analysis/FrameFeatureAnalyser.h"
#include "engine/analysis/PitchDetector.h"
#include "engine/analysis/PitchTrackResultStore.h"
#include "engine/analysis/PitchTrackThreadJob.h"
#include "engine/dsp/RealFFT.h"
#include "support/GeneratedTakes.h"
#include "support/MemoryAudioReader.h"
#include "support/PitchTrackRunner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <random>
#include <vector>

namespace kaloret
{
namespace
{

// Any two NaNs count as equal, whatever their payload, because a shortcut may reach an undefined
// result by another route. Zeros of opposite sign count as different.
bool sameBits (float a, float b)
{
    return std::memcmp (&a, &b, sizeof (float)) == 0 || (std::isnan (a) && std::isnan (b));
}

// The seed fixes the series: calls with the same n, seed and scale return the same numbers, which
// the same-series case of the correlation test relies on. The scale is the standard deviation,
// around a mean of zero.
std::vector<float> randomSignal (size_t n, std::uint32_t seed, float scale = 1.0f)
{
    std::mt19937 random (seed);
    std::normal_distribution<float> normal;
    std::vector<float> x (n);

    for (auto& v : x)
        v = scale * normal (random);

    return x;
}

//==============================================================================
TEST (SharedAnalysisWork, TransformsOnTheirOwnBuffersGiveTheSplitArraysNumbers)
{
    // 5120 and 10240 are five times a power of two, so the lengths are not limited to pure powers
    // of two.
    for (int size : { 1024, 4096, 5120, 8192, 10240 })
    {
        const RealFFT transform (size, true);
        const auto re = randomSignal ((size_t) size, 1), im = randomSignal ((size_t) size, 2);
        std::vector<float> outRe ((size_t) size), outIm ((size_t) size);

        for (bool inverse : { false, true })
        {
            // The split-array call runs first and leaves its numbers in outRe and outIm, which are
            // the test's own memory, so filling the transform's buffers afterwards cannot disturb
            // them.
            if (inverse)
                transform.inverse (re.data(), im.data(), outRe.data(), outIm.data());
            else
                transform.forward (re.data(), im.data(), outRe.data(), outIm.data());

            // Filled anew for each direction, so neither run depends on what an earlier transform
            // left in the buffer.
            auto* in = transform.getInputBuffer();

            for (int i = 0; i < size; ++i)
            {
                // The buffers interleave the parts: value i has its real part at 2i and its
                // imaginary part at 2i + 1, so value 3 sits at 6 and 7.
                in[2 * i] = re[(size_t) i];
                in[2 * i + 1] = im[(size_t) i];
            }

            if (inverse)
                transform.inverseOnBuffers();
            else
                transform.forwardOnBuffers();

            const auto* out = transform.getOutputBuffer();
            int differing = 0;

            // A bin adds one if either of its parts differs, so a failure reports the number of
            // wrong bins in one message rather than one message per bin.
            for (int k = 0; k < size; ++k)
                differing += ! sameBits (out[2 * k], outRe[(size_t) k]) || ! sameBits (out[2 * k + 1], outIm[(size_t) k]);

            EXPECT_EQ (differing, 0) << "size " << size << (inverse ? " inverse" : " forward");
        }
    }
}

TEST (SharedAnalysisWork, CorrelationFromSumsMadeBeforehandIsThePlainCoefficient)
{
    struct Case { std::vector<float> a, b; };
    // The flat series has no variance and the empty one has no samples, so both reach the edge
    // cases of the division. The shortcut must return whatever the plain function does there, and
    // sameBits accepts NaN from both. The fourth case pairs scales a million times apart, where a
    // changed order of rounding would show.
    const Case cases[] = {
        { randomSignal (180, 3), randomSignal (180, 4) },
        { randomSignal (180, 5, 1000.0f), randomSignal (180, 5, 1000.0f) },          // the same series
        { std::vector<float> (180, 2.0f), randomSignal (180, 6) },                  // a flat series
        { randomSignal (7, 7, 1.0e-3f), randomSignal (7, 8, 1.0e3f) },
        { {}, {} },
    };

    for (const auto& c : cases)
    {
        // The length is read from the first series and used for both, so the two of a case must be
        // equally long.
        const auto n = (int) c.a.size();
        const auto plain = correlationCoefficient (c.a.data(), c.b.data(), n);
        // Each set of sums is made from one series alone, without sight of the other, which is
        // what lets a caller reuse it across many pairs.
        const auto shared = correlationCoefficient (c.a.data(), makeCorrelationSums (c.a.data(), n),
                                                    c.b.data(), makeCorrelationSums (c.b.data(), n), n);
        EXPECT_TRUE (sameBits (plain, shared)) << plain << " " << shared;
    }
}

TEST (SharedAnalysisWork, TheDetectorsSpectrumServesTheFrameFeaturesAndCanBeGivenIn)
{
    for (bool high : { false, true })
    {
        // The high-rate case doubles each of the four sizes given to the detector: 4096, 256, 800
        // and 25 become 8192, 512, 1600 and 50.
        const auto F = high ? 8192 : 4096, G = high ? 512 : 256;
        const auto frame = randomSignal ((size_t) F, high ? 9u : 10u, 0.1f);
        const auto lowPassed = randomSignal ((size_t) F, high ? 11u : 12u, 0.1f);

        // Two detectors with equal settings, so the only difference between them is where the
        // spectrum comes from.
        PitchDetector own (F, G, high ? 1600 : 800, high ? 50 : 25), given (F, G, high ? 1600 : 800, high ? 50 : 25);
        own.analyseFrame (0, frame.data(), lowPassed.data(), high);
        // The copy takes 2 * F floats, two for each of the F bins. It gives the second detector a
        // spectrum that does not lie in the first one's memory.
        const std::vector<float> spectrum (own.getFrameSpectrum(), own.getFrameSpectrum() + 2 * F);
        // The same samples go in along with the spectrum, so the results below must match those of
        // the detector that made its own.
        given.analyseFrame (0, frame.data(), lowPassed.data(), high, spectrum.data());

        EXPECT_EQ (own.voicingFeatures[0].highLowRatio, given.voicingFeatures[0].highLowRatio);
        EXPECT_EQ (own.voicingFeatures[0].spectralCrest, given.voicingFeatures[0].spectralCrest);
        EXPECT_EQ (own.candidateFeatures, given.candidateFeatures);
        EXPECT_EQ (own.getSmoothedLogSpectrum(), given.getSmoothedLogSpectrum());

        FrameFeatureAnalyser plain (high ? 2 : 1), shared (high ? 2 : 1);
        plain.addFrameSpectrum (frame.data(), F);
        // The other analyser starts from the samples, while this one takes the detector's spectrum
        // as it is. They agree only while both apply the same window and transform, so changing
        // either in one class alone breaks this check.
        shared.addWindowedSpectrum (own.getFrameSpectrum());
        // Spectrum 0 is read below, so both analysers must hold one before that.
        ASSERT_EQ (plain.getNumSpectra(), 1);
        ASSERT_EQ (shared.getNumSpectra(), 1);
        EXPECT_TRUE (std::equal (plain.getKeptSpectrum (0), plain.getKeptSpectrum (0) + FrameFeatureAnalyser::keptBins,
                                 shared.getKeptSpectrum (0)))
            << (high ? "high rate" : "normal rate");
    }
}

//==============================================================================
class ResultHolder final  : public PitchTrackResultStore
{
public:
    // The result arrives by value and is moved into place. A second call would replace the first,
    // so the holder shows the last result only.
    void storeResult (ClipAnalysis result) override   { stored = std::move (result); }
    // Stays empty until a result arrives, which tells a job that stored nothing from one that
    // stored an empty analysis.
    std::optional<ClipAnalysis> stored;
};

// Adds no state of its own; the parameter is the description of a take, from which each test
// generates its audio.
class SharedAnalysisWorkOnTakes : public ::testing::TestWithParam<testsignals::TakeSpec>
{
};

// The job shares its spectra between the passes; the stage-by-stage runner makes each
// one itself. Both must give the same track, bit for bit.
TEST_P (SharedAnalysisWorkOnTakes, TheJobGivesTheTrackOfThePlainPasses)
{
    const auto spec = GetParam();
    const auto take = testsignals::GeneratedTakes::make (spec);

    // The stages run in this order because each builds on the one before. The runner also keeps
    // their intermediate data, which the checks on peakLevel and silentFlags read after the last
    // stage.
    testsignals::PitchTrackRunner runner (take.audio, spec.sampleRate);
    runner.detect();
    runner.select();
    const auto plain = runner.refineAndFinish();

    const auto* samples = take.audio.getReadPointer (0);
    // Gets a copy of channel 0, so the job reads the same samples as the runner.
    test::MemoryAudioReader reader ({ std::vector<float> (samples, samples + take.audio.getNumSamples()) }, spec.sampleRate);
    ClipAnalysis request;
    request.reader = &reader;
    request.clipKey = "memory";
    ResultHolder holder;
    PitchTrackThreadJob job (request, &holder);
    job.runJob();

    // Has to stop the test here, since the optional is dereferenced next.
    ASSERT_TRUE (holder.stored.has_value()) << spec.describe();
    const auto& result = *holder.stored;
    EXPECT_EQ (result.fundamentalBins, plain.fundamentalBins) << spec.describe();
    EXPECT_EQ (result.voicedFlags, plain.voicedFlags) << spec.describe();
    EXPECT_EQ (result.peakLevel, runner.detector.peakLevel) << spec.describe();
    EXPECT_EQ (result.silentFlags, runner.track.silentFlags) << spec.describe();
    // Two tracks without voice would agree trivially, so more than 50 voiced frames are required.
    EXPECT_GT (std::count (result.voicedFlags.begin(), result.voicedFlags.end(), true), 50) << spec.describe();
}

// The offset gives these takes their own range of seeds: seed 1 becomes heldOutSeedBase + 13001.
// The length is fixed at three seconds.
testsignals::TakeSpec take (testsignals::VoiceRange range, double rate, double snr, double reverb, std::uint64_t seed)
{
    testsignals::TakeSpec spec;
    spec.range = range;
    spec.sampleRate = rate;
    spec.snrDb = snr;
    spec.reverbMix = reverb;
    spec.duration = 3.0;
    spec.seed = testsignals::heldOutSeedBase + 13000 + seed;
    return spec;
}

// An infinite signal-to-noise ratio, given to the man and child takes.
constexpr auto clean = std::numeric_limits<double>::infinity();

// Two takes lie at 44100 and 48000 Hz and two at 88200 and 96000 Hz, so both ordinary and high
// rates are covered. Only the child take has reverb.
INSTANTIATE_TEST_SUITE_P (Takes, SharedAnalysisWorkOnTakes,
                          ::testing::Values (take (testsignals::VoiceRange::man, 44100.0, clean, 0.0, 1),
                                             take (testsignals::VoiceRange::woman, 48000.0, 20.0, 0.0, 2),
                                             take (testsignals::VoiceRange::child, 88200.0, clean, 0.3, 3),
                                             take (testsignals::VoiceRange::woman, 96000.0, 30.0, 0.0, 4)),
                          [] (const ::testing::TestParamInfo<testsignals::TakeSpec>& info)
                          {
                              // GoogleTest accepts only letters, digits and underscores in these
                              // names, so a text such as "a-b c" turns into "a_b_c". Names must
                              // also be unique, so two descriptions may not differ in punctuation
                              // alone.
                              auto name = info.param.describe();

                              // Taken by reference to change the name in place. The cast matters
                              // because isalnum is undefined for negative values, which a plain
                              // char can hold.
                              for (auto& c : name)
                                  if (! std::isalnum ((unsigned char) c))
                                      c = '_';

                              return name;
                          });

} // namespace
} // namespace kaloret
