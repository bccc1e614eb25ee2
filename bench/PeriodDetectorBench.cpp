#include "engine/analysis/PitchDetector.h"
#include "support/ToneGenerators.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace kaloret
{
namespace
{

/** Frames per second of the period detector on a harmonic tone, as the pitch tracker's
    first pass runs it: args are the analysis rate and whether it is a high rate. */
void periodDetectorFrames (benchmark::State& state)
{
    const auto rate = (double) state.range (0);
    const bool high = rate > 60000.0;
    const int frameSize = high ? 8192 : 4096;
    const int hopSize = high ? 512 : 256;
    const int frames = 64;

    const auto tone = test::makeHarmonicTone (180.0, rate, frameSize + hopSize * frames,
                                              { 1.0f, 0.6f, 0.45f, 0.3f, 0.2f, 0.15f, 0.1f, 0.08f });
    auto detector = std::make_unique<PitchDetector> (frameSize, hopSize, high ? 1600 : 800, high ? 50 : 25);
    int k = 0;

    for (auto _ : state)
    {
        const auto* frame = tone.data() + (k % frames) * hopSize;
        detector->analyseFrame (k, frame, frame, high);
        benchmark::DoNotOptimize (detector->minDifference.back());

        // Keep the per-frame lists from growing without bound.
        if (++k % 4096 == 0)
        {
            state.PauseTiming();
            detector = std::make_unique<PitchDetector> (frameSize, hopSize, high ? 1600 : 800, high ? 50 : 25);
            state.ResumeTiming();
        }
    }

    state.SetItemsProcessed (state.iterations());
    state.counters["frames_per_s"] = benchmark::Counter ((double) state.iterations(), benchmark::Counter::kIsRate);
    state.counters["audio_s_per_s"] = benchmark::Counter ((double) state.iterations() * hopSize / rate, benchmark::Counter::kIsRate);
}

BENCHMARK (periodDetectorFrames)->Arg (44100)->Arg (96000)->Unit (benchmark::kMicrosecond);

} // namespace
} // namespace kaloret
