#include "engine/resynthesis/ResynthesisEngine.h"
#include "engine/resynthesis/ResynthesisKernels.h"

#include "support/HarmonicToneGenerator.h"
#include "support/ResynthesisMeasure.h"
#include "support/ResynthesisTestRender.h"

#include <benchmark/benchmark.h>
#include <juce_core/juce_core.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

namespace kaloret
{

namespace
{
    constexpr double benchRate = 44100.0;

    // A one-minute sung line from the given fundamental (200 Hz, or 110 Hz for a low male
    // voice) with vibrato and a slow glide of two semitones up, vowel formants.
    HarmonicVoice oneMinuteVoice (double fundamental)
    {
        HarmonicVoiceSettings s;
        s.sampleRate = benchRate;
        s.numSamples = (int) (60.0 * benchRate);
        s.fundamental = fundamental;
        s.vibratoCents = 30.0;
        s.glideCents = 200.0;
        return HarmonicToneGenerator::generate (s);
    }

    const float semitoneUp = 1.0594630943592953f;

    double secondsSince (std::chrono::steady_clock::time_point start)
    {
        return std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
    }

    // Processor time of this thread: what the render costs, whatever else the machine runs.
    double threadCpuSeconds()
    {
        timespec now {};
        clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
        return (double) now.tv_sec + (double) now.tv_nsec * 1.0e-9;
    }

    // Processor time of the finished child processes, user and system.
    double childrenCpuSeconds()
    {
        rusage usage {};
        getrusage (RUSAGE_CHILDREN, &usage);
        return (double) usage.ru_utime.tv_sec + (double) usage.ru_utime.tv_usec * 1.0e-6 + (double) usage.ru_stime.tv_sec
               + (double) usage.ru_stime.tv_usec * 1.0e-6;
    }

    HarmonicVoice tenSecondVoice (double fundamental)
    {
        HarmonicVoiceSettings s;
        s.numSamples = (int) (10.0 * benchRate);
        s.fundamental = fundamental;
        s.vibratoCents = 30.0;
        return HarmonicToneGenerator::generate (s);
    }

    // Processor seconds of one render of the voice shifted up by a semitone, by an engine
    // with the given band limits (in bins of the frame); bands, when given, gets the number
    // of harmonic bands the last hop analysed.
    double renderCpuSeconds (const HarmonicVoice& voice, float lowestBin = 10.0f, float highestBin = 60.0f,
                             int* bands = nullptr)
    {
        ResynthesisEngine engine (4096, 256, 200, lowestBin, highestBin);
        ResynthesisRenderSettings settings;
        settings.pitchRatio = semitoneUp;
        const double start = threadCpuSeconds();
        auto out = renderWithResynthesis (engine, voice.samples, voice.fundamental, settings);
        benchmark::DoNotOptimize (out.data());
        const double seconds = threadCpuSeconds() - start;
        if (bands != nullptr)
            *bands = engine.getLastBandCount();
        return seconds;
    }
}

// Render time of the engine alone, per second of audio and channel (a mono clip is one
// channel), in processor time of the rendering thread.
static void BM_ResynthesisRenderPerSecond (benchmark::State& state)
{
    const auto voice = tenSecondVoice ((double) state.range (0));
    double seconds = 0.0;
    for (auto _ : state)
        seconds += renderCpuSeconds (voice);

    state.counters["core_per_channel"] = seconds / ((double) state.iterations() * 10.0);
    state.counters["kernel_width"] = getResynthesisKernelWidth();
}
BENCHMARK (BM_ResynthesisRenderPerSecond)->Arg (110)->Arg (200)->Arg (400)->Unit (benchmark::kMillisecond)->Iterations (2);

// The same with the band limits a document holding only this clip gives its engines: the
// lowest and highest fundamental of the clip. Low voices need smaller bands there.
static void BM_ResynthesisRenderWithClipBandLimits (benchmark::State& state)
{
    const auto voice = tenSecondVoice ((double) state.range (0));
    const auto [lowest, highest] = std::minmax_element (voice.fundamental.begin(), voice.fundamental.end());
    const float binsPerHz = 4096.0f / (float) benchRate;
    double seconds = 0.0;
    for (auto _ : state)
        seconds += renderCpuSeconds (voice, *lowest * binsPerHz, *highest * binsPerHz);

    state.counters["core_per_channel"] = seconds / ((double) state.iterations() * 10.0);
    state.counters["highest_bin"] = *highest * binsPerHz;
}
BENCHMARK (BM_ResynthesisRenderWithClipBandLimits)->Arg (110)->Arg (200)->Arg (400)->Unit (benchmark::kMillisecond)->Iterations (2);

// The three pitches rendered in turn, three rounds, so that they share the machine's load:
// cores per channel of each and the dearest over the cheapest, of the sums and of each
// pitch's quickest round (the one least disturbed by other work on the machine), and the
// harmonic bands each pitch analyses with the milliseconds each costs per 10 s of audio.
static void BM_ResynthesisCostAcrossPitches (benchmark::State& state)
{
    const double pitches[] = { 110.0, 200.0, 400.0 };
    const HarmonicVoice voices[] = { tenSecondVoice (pitches[0]), tenSecondVoice (pitches[1]), tenSecondVoice (pitches[2]) };
    double seconds[3] = {}, quickest[3] = { 1.0e9, 1.0e9, 1.0e9 };
    int bands[3] = {};
    for (auto _ : state)
        for (int round = 0; round < 3; ++round)
            for (int p = 0; p < 3; ++p)
            {
                const double s = renderCpuSeconds (voices[p], 10.0f, 60.0f, &bands[p]);
                seconds[p] += s;
                quickest[p] = std::min (quickest[p], s);
            }

    const double audio = (double) state.iterations() * 3.0 * 10.0;
    double cheapest = 1.0e9, dearest = 0.0, cheapestQuick = 1.0e9, dearestQuick = 0.0;
    for (int p = 0; p < 3; ++p)
    {
        const double cores = seconds[p] / audio;
        const auto name = std::to_string ((int) pitches[p]) + "Hz";
        state.counters["core_" + name] = cores;
        state.counters["bands_" + name] = bands[p];
        state.counters["ms_per_band_" + name] = bands[p] > 0 ? quickest[p] * 1000.0 / bands[p] : 0.0;
        cheapest = std::min (cheapest, cores);
        dearest = std::max (dearest, cores);
        cheapestQuick = std::min (cheapestQuick, quickest[p]);
        dearestQuick = std::max (dearestQuick, quickest[p]);
    }
    state.counters["dearest_over_cheapest"] = dearest / cheapest;
    state.counters["quickest_dearest_over_cheapest"] = dearestQuick / cheapestQuick;
}
BENCHMARK (BM_ResynthesisCostAcrossPitches)->Unit (benchmark::kSecond)->Iterations (1);

// The same render with the kernels of one vector width (4, 8 or 16 lanes; a width the
// processor lacks falls back to the widest it has, as kernel_width shows).
static void BM_ResynthesisRenderAtWidth (benchmark::State& state)
{
    const auto voice = tenSecondVoice ((double) state.range (0));
    const int width = useResynthesisKernelWidth ((int) state.range (1));
    double seconds = 0.0;
    for (auto _ : state)
        seconds += renderCpuSeconds (voice);
    useResynthesisKernelWidth (getWidestResynthesisKernelWidth());

    state.counters["core_per_channel"] = seconds / ((double) state.iterations() * 10.0);
    state.counters["kernel_width"] = width;
}
BENCHMARK (BM_ResynthesisRenderAtWidth)
    ->Args ({ 110, 4 })
    ->Args ({ 110, 8 })
    ->Args ({ 110, 16 })
    ->Args ({ 400, 4 })
    ->Args ({ 400, 8 })
    ->Args ({ 400, 16 })
    ->Unit (benchmark::kMillisecond)
    ->Iterations (2);

// One hop's band tracks alone at a kernel width (argument as in BM_ResynthesisRenderAtWidth):
// 128 bands of 256 samples a hop with their own carries, as a low voice's widest bands
// have them, each from a segment turning at its own rate. Nanoseconds per band and hop.
static void BM_BandTrackAtWidth (benchmark::State& state)
{
    const int width = useResynthesisKernelWidth ((int) state.range (0));
    constexpr int h = 256, bands = 128;
    const int tail = bandTailLength (h);
    std::vector<float> segmentReal (2 * h), segmentImag (2 * h);
    std::vector<float> carries ((size_t) bands * 2 * (size_t) (h / 2 + tail)), phase ((size_t) bands * (h + 1)),
        magnitude ((size_t) bands * (h + 1));
    for (int n = 0; n < 2 * h; ++n)
    {
        const double angle = 0.37 * n, gain = 0.5 + 0.25 * std::sin (0.011 * n);
        segmentReal[(size_t) n] = (float) (gain * std::cos (angle));
        segmentImag[(size_t) n] = (float) (gain * std::sin (angle));
    }
    auto carryOf = [&] (int band, int part) {
        float* base = carries.data() + (size_t) (2 * band + part) * (size_t) (h / 2 + tail);
        return BandCarry { base, base + h / 2 };
    };

    float peaks = 0.0f;
    for (auto _ : state)
        for (int band = 0; band < bands; ++band)
            peaks += computeBandTrack (segmentReal.data(), segmentImag.data(), carryOf (band, 0), carryOf (band, 1), h,
                                       phase.data() + (size_t) band * (h + 1), magnitude.data() + (size_t) band * (h + 1));
    benchmark::DoNotOptimize (peaks);
    useResynthesisKernelWidth (getWidestResynthesisKernelWidth());

    state.counters["ns_per_band"] = benchmark::Counter ((double) state.iterations() * bands * 1.0e-9,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["kernel_width"] = width;
}
BENCHMARK (BM_BandTrackAtWidth)->Arg (4)->Arg (8)->Arg (16);

// The whole one-minute clip shifted up by 100 cents (the render alone: the fundamental is
// known, no pitch analysis runs), against Rubber Band's formant-preserving fine mode on the
// same file, both timed in the same run, three times in turn. The ratios are of processor
// time (ours: the rendering thread; Rubber Band: the whole process, reading and writing its
// files included) and of wall time. Arguments: the kernels' vector width (as in
// BM_ResynthesisRenderAtWidth) and the voice's fundamental.
static void BM_ResynthesisAgainstRubberBand (benchmark::State& state)
{
    const auto voice = oneMinuteVoice ((double) state.range (1));
    const int width = useResynthesisKernelWidth ((int) state.range (0));
    ResynthesisEngine engine (4096, 256, 200, 10.0f, 60.0f);
    ResynthesisRenderSettings settings;
    settings.pitchRatio = semitoneUp;

    const auto folder = juce::File::createTempFile ("kaloret-resynthesis-bench");
    folder.createDirectory();
    const auto input = folder.getChildFile ("voice.wav").getFullPathName().toStdString();
    const auto rubberOut = folder.getChildFile ("rubberband.wav").getFullPathName().toStdString();
    const auto ourOut = folder.getChildFile ("kaloret.wav").getFullPathName().toStdString();
    writeMonoWav (input, voice.samples, benchRate);

    double ours = 0.0, theirs = 0.0, oursCpu = 0.0, theirsCpu = 0.0;
    std::vector<float> rendered;
    const bool peerAvailable = programAvailable ("rubberband");

    for (auto _ : state)
    {
        auto start = std::chrono::steady_clock::now();
        const double cpuStart = threadCpuSeconds();
        rendered = renderWithResynthesis (engine, voice.samples, voice.fundamental, settings);
        oursCpu += threadCpuSeconds() - cpuStart;
        ours += secondsSince (start);

        if (peerAvailable)
        {
            juce::ChildProcess process;
            const double childrenBefore = childrenCpuSeconds();
            start = std::chrono::steady_clock::now();
            if (process.start (juce::StringArray { "rubberband", "--fine", "--formant", "-p", "1", juce::String (input),
                                                   juce::String (rubberOut) }))
            {
                process.readAllProcessOutput();
                process.waitForProcessToFinish (600000);
                theirs += secondsSince (start);
                theirsCpu += childrenCpuSeconds() - childrenBefore;
            }
        }
    }

    useResynthesisKernelWidth (getWidestResynthesisKernelWidth());

    const double iterations = (double) state.iterations();
    state.counters["kernel_width"] = width;
    state.counters["kaloret_s"] = ours / iterations;
    state.counters["kaloret_cpu_s"] = oursCpu / iterations;
    state.counters["core_per_channel"] = oursCpu / iterations / 60.0;
    if (theirs > 0.0)
    {
        state.counters["rubberband_s"] = theirs / iterations;
        state.counters["rubberband_cpu_s"] = theirsCpu / iterations;
        state.counters["time_ratio"] = ours / theirs; // below 1: faster than Rubber Band
        if (theirsCpu > 0.0)
            state.counters["cpu_ratio"] = oursCpu / theirsCpu;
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
BENCHMARK (BM_ResynthesisAgainstRubberBand)
    ->Args ({ 16, 200 })
    ->Args ({ 8, 200 })
    ->Args ({ 16, 110 })
    ->Args ({ 8, 110 })
    ->Unit (benchmark::kSecond)
    ->Iterations (3);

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
