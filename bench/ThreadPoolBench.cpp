// The job pool's own cost to a short program: starting a pool of one thread per processor and
// ending it again, as kaloret-analyse does around every analysis.

#include "engine/threads/GlobalThreadPool.h"
#include "platform/ProcessorInfo.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <thread>

namespace
{

using namespace kaloret;

// Wall-clock milliseconds of the start and of the end of a pool whose threads have gone idle.
void BM_PoolStartAndEnd (benchmark::State& state)
{
    const auto threads = getLogicalProcessorCount();
    double started = 0.0, ended = 0.0;

    for (auto _ : state)
    {
        using clock = std::chrono::steady_clock;
        const auto t0 = clock::now();
        auto pool = std::make_unique<GlobalThreadPool> (threads);
        const auto t1 = clock::now();

        // Idle threads sleep in the framework's wait, as they do once an analysis is over.
        std::this_thread::sleep_for (std::chrono::milliseconds (20));
        const auto t2 = clock::now();
        pool.reset();
        const auto t3 = clock::now();

        started += std::chrono::duration<double, std::milli> (t1 - t0).count();
        ended += std::chrono::duration<double, std::milli> (t3 - t2).count();
    }

    state.counters["threads"] = threads;
    state.counters["start_ms"] = started / (double) state.iterations();
    state.counters["end_ms"] = ended / (double) state.iterations();
}

} // namespace

BENCHMARK (BM_PoolStartAndEnd)->Unit (benchmark::kMillisecond)->Iterations (20);
