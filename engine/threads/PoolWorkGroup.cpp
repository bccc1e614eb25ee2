#include "engine/threads/PoolWorkGroup.h"

#include "engine/threads/GlobalThreadPool.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace kaloret
{

/** What the caller and its helpers share; helpers keep it alive after the group is gone. */
struct PoolWorkGroup::State
{
    std::mutex mutex;
    std::condition_variable allDone;

    // The current run; work is null between runs.
    const Work* work = nullptr;
    const StopCheck* shouldStop = nullptr;
    int count = 0, next = 0, inFlight = 0;
    bool stopped = false;

    int helpers = 0;
    int queued = 0;                 // helpers handed to the pool that have not started
    std::vector<int> freeSlots;     // helper slots not in use
    bool closed = false;

    // A helper that has run out of items waits a little for the caller's next run before it
    // gives its pool thread back: waking pool threads anew for every run costs more than the
    // short sequential steps between runs.
    std::condition_variable nextRun;
    int runNumber = 0;

    /** Takes items until the run has none left. Called with the lock held; returns with it held. */
    void serve (std::unique_lock<std::mutex>& lock, int slot)
    {
        while (work != nullptr && ! stopped && next < count)
        {
            const auto item = next++;
            const auto* itemWork = work;
            const auto* stopCheck = shouldStop;
            ++inFlight;
            lock.unlock();

            const bool stop = stopCheck != nullptr && *stopCheck && (*stopCheck)();

            if (! stop)
                (*itemWork) (item, slot);

            lock.lock();

            if (stop)
                stopped = true;

            if (--inFlight == 0 && (stopped || next >= count))
                allDone.notify_all();
        }
    }
};

/** A pool job that joins the group's current run, then ends. */
class PoolWorkGroup::Helper final  : public juce::ThreadPoolJob
{
public:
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

        for (;;)
        {
            state->serve (lock, slot);
            const auto served = state->runNumber;

            if (! state->nextRun.wait_for (lock, lingerTime, [this, served]
                                           { return state->closed || state->runNumber != served; })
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

bool PoolWorkGroup::run (int count, const Work& work, const StopCheck& shouldStop)
{
    if (count <= 0)
        return ! (shouldStop && shouldStop());

    std::unique_lock<std::mutex> lock (state->mutex);
    state->work = &work;
    state->shouldStop = &shouldStop;
    state->count = count;
    state->next = 0;
    state->inFlight = 0;
    state->stopped = false;
    ++state->runNumber;
    state->nextRun.notify_all();

    // Helpers still queued from an earlier run will join this one when they start.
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

    state->serve (lock, 0);
    state->allDone.wait (lock, [this] { return state->inFlight == 0; });

    const bool completed = ! state->stopped;
    state->work = nullptr;
    state->shouldStop = nullptr;
    return completed;
}

} // namespace kaloret
