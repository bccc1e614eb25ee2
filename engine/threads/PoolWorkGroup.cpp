#include "engine/threads/PoolWorkGroup.h"

#include "engine/threads/GlobalThreadPool.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace kaloret
{

namespace
{
    /** One call of run: its items are claimed without a lock, so that a thread that loses its
        processor while it works never holds up the others. */
    struct Run
    {
        const PoolWorkGroup::Work* work = nullptr;
        const PoolWorkGroup::StopCheck* shouldStop = nullptr;
        int count = 0;
        std::atomic<int> next { 0 };
        std::atomic<int> settled { 0 };     // items done, or dropped after a stop
        std::atomic<bool> stopped { false };
    };
}

/** What the caller and its helpers share; helpers keep it alive after the group is gone. */
struct PoolWorkGroup::State
{
    std::mutex mutex;
    std::condition_variable runSettled, nextRun;

    std::shared_ptr<Run> current;   // null between runs
    int runNumber = 0;

    int helpers = 0;
    int queued = 0;                 // helpers handed to the pool that have not started
    std::vector<int> freeSlots;     // helper slots not in use
    bool closed = false;

    /** Takes items of the run until it has none left. */
    void serve (Run& run, int slot)
    {
        for (;;)
        {
            const auto item = run.next.fetch_add (1);

            if (item >= run.count)
                return;

            int settledNow = 1;

            if (run.stopped.load() || (*run.shouldStop && (*run.shouldStop)()))
            {
                // Drops every item nobody has claimed yet.
                run.stopped = true;
                const auto unclaimed = run.next.exchange (run.count);
                settledNow += std::max (0, run.count - unclaimed);
            }
            else
            {
                (*run.work) (item, slot);
            }

            if (run.settled.fetch_add (settledNow) + settledNow == run.count)
            {
                const std::lock_guard<std::mutex> lock (mutex);
                runSettled.notify_all();
            }
        }
    }
};

/** A pool job that joins the group's runs while they come in quick succession, then ends. */
class PoolWorkGroup::Helper final  : public juce::ThreadPoolJob
{
public:
    // Waking pool threads anew for every run costs more than the short sequential steps a
    // caller takes between its runs, so a helper waits that long for the next one.
    static constexpr std::chrono::milliseconds lingerTime { 5 };

    explicit Helper (std::shared_ptr<State> s) : juce::ThreadPoolJob ("work group helper"), state (std::move (s)) {}

    ~Helper() override
    {
        // Dropped by a pool that is going away before it ran.
        if (! started)
        {
            const std::lock_guard<std::mutex> lock (state->mutex);
            --state->queued;
        }
    }

    JobStatus runJob() override
    {
        std::unique_lock<std::mutex> lock (state->mutex);
        started = true;
        --state->queued;

        if (state->closed || state->freeSlots.empty())
            return jobHasFinished;

        const auto slot = state->freeSlots.back();
        state->freeSlots.pop_back();
        int served = -1;

        for (;;)
        {
            if (state->current != nullptr && state->runNumber != served)
            {
                auto run = state->current;
                served = state->runNumber;
                lock.unlock();
                state->serve (*run, slot);
                lock.lock();
                continue;
            }

            if (! state->nextRun.wait_for (lock, lingerTime, [this, served]
                                           { return state->closed || (state->current != nullptr && state->runNumber != served); })
                || state->closed)
                break;
        }

        state->freeSlots.push_back (slot);
        return jobHasFinished;
    }

private:
    std::shared_ptr<State> state;
    bool started = false;
};

//==============================================================================
PoolWorkGroup::PoolWorkGroup (int maxHelpers)
    : state (std::make_shared<State>())
{
    int available = 0;

    if (auto* pool = GlobalThreadPool::getInstance())
    {
        available = pool->getFrameworkPool().getNumThreads();

        // A job of the pool runs on one of its threads, which is then not free to help.
        if (juce::ThreadPoolJob::getCurrentThreadPoolJob() != nullptr)
            --available;
    }

    state->helpers = std::max (0, maxHelpers < 0 ? available : std::min (maxHelpers, available));

    for (int slot = state->helpers; slot >= 1; --slot)
        state->freeSlots.push_back (slot);
}

PoolWorkGroup::~PoolWorkGroup()
{
    const std::lock_guard<std::mutex> lock (state->mutex);
    state->closed = true;
    state->nextRun.notify_all();
}

int PoolWorkGroup::getNumHelpers() const noexcept
{
    return state->helpers;
}

bool PoolWorkGroup::run (int count, const Work& work, const StopCheck& shouldStop,
                         const std::function<void()>& callerFirst)
{
    if (count <= 0)
    {
        if (callerFirst)
            callerFirst();

        return ! (shouldStop && shouldStop());
    }

    auto run = std::make_shared<Run>();
    run->work = &work;
    run->shouldStop = &shouldStop;
    run->count = count;

    {
        const std::lock_guard<std::mutex> lock (state->mutex);
        state->current = run;
        ++state->runNumber;
        state->nextRun.notify_all();

        // Helpers that are waiting, or still queued from an earlier run, join this one.
        const auto busy = state->queued + (state->helpers - (int) state->freeSlots.size());
        const auto wanted = std::min (state->helpers, count - 1) - busy;

        if (wanted > 0)
        {
            if (auto* pool = GlobalThreadPool::getInstance())
            {
                for (int i = 0; i < wanted; ++i)
                {
                    ++state->queued;
                    pool->getFrameworkPool().addJob (new Helper (state), true);
                }
            }
        }
    }

    if (callerFirst)
        callerFirst();

    state->serve (*run, 0);

    std::unique_lock<std::mutex> lock (state->mutex);
    state->runSettled.wait (lock, [&run] { return run->settled.load() == run->count; });
    state->current = nullptr;
    return ! run->stopped.load();
}

} // namespace kaloret
