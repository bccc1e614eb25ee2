#include "engine/resynthesis/ResynthesisEngine.h"

#include "support/HarmonicToneGenerator.h"
#include "support/ResynthesisMeasure.h"
#include "support/ResynthesisTestRender.h"

#include <benchmark/benchmark.h>
#include <juce_core/juce_core.h>

#include <chrono>
#include <cmath>
#include <cstdio>

namespace kaloret
{

namespace
{
    constexpr double benchRate = 44100.0;

    // A one-minute sung line: 200 Hz with vibrato and a slow glide, vowel formants.
    const HarmonicVoice& oneMinuteVoice()
    {
        static const HarmonicVoice voice = []
        {
            HarmonicVoiceSettings s;
            s.sampleRate = benchRate;
            s.numSamples = (int) (60.0 * benchRate);
            s.fundamental = 200.0;
            s.vibratoCents = 30.0;
            s.glideCents = 200.0;
            return HarmonicToneGenerator::generate (s);
        }();
        return voice;
    }

    const float semitoneUp = 1.0594630943592953f;

    double secondsSince (std::chrono::steady_clock::time_point start)
    {
        return std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
    }
}

// Render time of the engine alone, per second of audio and channel (a mono clip is one channel).
static void BM_ResynthesisRenderPerSecond (benchmark::State& state)
{
    HarmonicVoiceSettings s;
    s.numSamples = (int) (10.0 * benchRate);
    s.fundamental = (double) state.range (0);
    s.vibratoCents = 30.0;
    const auto voice = HarmonicToneGenerator::generate (s);
    ResynthesisEngine engine (4096, 256, 200, 10.0f, 60.0f);
    ResynthesisRenderSettings settings;
    settings.pitchRatio = semitoneUp;

    double seconds = 0.0;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        auto out = renderWithResynthesis (engine, voice.samples, voice.fundamental, settings);
        seconds += secondsSince (start);
        benchmark::DoNotOptimize (out.data());
    }

    state.counters["core_per_channel"] = seconds / ((double) state.iterations() * 10.0);
}
BENCHMARK (BM_ResynthesisRenderPerSecond)->Arg (110)->Arg (200)->Arg (400)->Unit (benchmark::kMillisecond)->Iterations (2);

// The whole one-minute clip shifted up by 100 cents, against Rubber Band's formant-preserving
// fine mode on the same file, both timed on this machine in the same run.
static void BM_ResynthesisAgainstRubberBand (benchmark::State& state)
{
    const auto& voice = oneMinuteVoice();
    ResynthesisEngine engine (4096, 256, 200, 10.0f, 60.0f);
    ResynthesisRenderSettings settings;
    settings.pitchRatio = semitoneUp;

    const auto folder = juce::File::createTempFile ("kaloret-resynthesis-bench");
    folder.createDirectory();
    const auto input = folder.getChildFile ("voice.wav").getFullPathName().toStdString();
    const auto rubberOut = folder.getChildFile ("rubberband.wav").getFullPathName().toStdString();
    const auto ourOut = folder.getChildFile ("kaloret.wav").getFullPathName().toStdString();
    writeMonoWav (input, voice.samples, benchRate);

    double ours = 0.0, theirs = 0.0;
    std::vector<float> rendered;

    for (auto _ : state)
    {
        auto start = std::chrono::steady_clock::now();
        rendered = renderWithResynthesis (engine, voice.samples, voice.fundamental, settings);
        ours += secondsSince (start);

        if (programAvailable ("rubberband"))
        {
            juce::ChildProcess process;
            start = std::chrono::steady_clock::now();
            if (process.start (juce::StringArray { "rubberband", "--fine", "--formant", "-p", "1", juce::String (input),
                                                   juce::String (rubberOut) }))
            {
                process.readAllProcessOutput();
                process.waitForProcessToFinish (600000);
                theirs += secondsSince (start);
            }
        }
    }

    const double iterations = (double) state.iterations();
    state.counters["kaloret_s"] = ours / iterations;
    state.counters["core_per_channel"] = ours / iterations / 60.0;
    if (theirs > 0.0)
    {
        state.counters["rubberband_s"] = theirs / iterations;
        state.counters["time_ratio"] = ours / theirs; // below 1: faster than Rubber Band
    }

    // Pitch of the result, by our estimator and by aubiopitch, against the source.
    writeMonoWav (ourOut, rendered, benchRate);
    const int from = (int) (1.0 * benchRate), to = (int) (59.0 * benchRate);
    state.counters["cents_own_estimator"]
        = centsBetween (medianFundamental (voice.samples, from, to, benchRate, 4096, 44100),
                        medianFundamental (rendered, from, to, benchRate, 4096, 44100));
    const double aubioIn = aubioMedianPitch (input, 1.0, 59.0);
    const double aubioOut = aubioMedianPitch (ourOut, 1.0, 59.0);
    if (aubioIn > 0.0 && aubioOut > 0.0)
        state.counters["cents_aubiopitch"] = centsBetween (aubioIn, aubioOut);

    folder.deleteRecursively();
}
BENCHMARK (BM_ResynthesisAgainstRubberBand)->Unit (benchmark::kSecond)->Iterations (1);

// Memory held by one engine of each size the documents build.
static void BM_ResynthesisEngineMemory (benchmark::State& state)
{
    const int frame = (int) state.range (0);
    const int hop = frame / 16;
    const int harmonics = frame == 4096 ? 200 : 400;
    size_t bytes = 0;
    for (auto _ : state)
    {
        ResynthesisEngine engine (frame, hop, harmonics, 10.0f, 60.0f);
        bytes = engine.getMemoryBytes();
        benchmark::DoNotOptimize (bytes);
    }
    state.counters["engine_MB"] = (double) bytes / (1024.0 * 1024.0);
}
BENCHMARK (BM_ResynthesisEngineMemory)->Arg (4096)->Arg (8192)->Unit (benchmark::kMillisecond)->Iterations (1);

} // namespace kaloret
