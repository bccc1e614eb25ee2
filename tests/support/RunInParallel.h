#pragma once

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace kaloret::testsignals
{

/** Calls work (i) for every i from 0 to count - 1 on the given number of threads (at least
    one), each thread taking the next index as it gets free; returns when all are done. The
    work must keep its results apart by index, the order of the calls being open. */
template <typename Work>
void runInParallel (int count, int threads, Work work)
{
    std::atomic<int> next { 0 };
    std::vector<std::thread> pool;

    for (int t = 0; t < std::max (1, threads); ++t)
        pool.emplace_back ([&]
        {
            for (int i = next++; i < count; i = next++)
                work (i);
        });

    for (auto& thread : pool)
        thread.join();
}

} // namespace kaloret::testsignals
