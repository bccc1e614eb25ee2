#include "engine/threads/GlobalThreadPool.h"

#include "engine/threads/ProcessingScheduler.h"
#include "platform/ProcessorInfo.h"

#include <algorithm>

namespace kaloret
{

namespace
{
    std::atomic<GlobalThreadPool*> liveInstance { nullptr };
}

GlobalThreadPool::GlobalThreadPool()
    : GlobalThreadPool (getLogicalProcessorCount())
{
}

GlobalThreadPool::GlobalThreadPool (int numThreads)
    : runningLimit (std::max (1, getLogicalProcessorCount() - 1))
{
    frameworkPool = std::make_unique<juce::ThreadPool> (std::max (1, numThreads));
    scheduler = std::make_unique<ProcessingScheduler>();

    GlobalThreadPool* expected = nullptr;
    liveInstance.compare_exchange_strong (expected, this);
}

GlobalThreadPool::~GlobalThreadPool()
{
    // The scheduler's threads may still hand render jobs to the framework pool, so they stop first.
    scheduler.reset();

    {
        const juce::ScopedLock sl (lock);
        shuttingDown = true;
    }

    // The framework pool stops its threads one after another, each woken only when its turn
    // comes, which costs a few milliseconds per thread; told to end all at once, they have
    // ended by the time it looks.
    frameworkPool->removeAllJobs (true, 5000);
    endFrameworkThreadsAtOnce();
    frameworkPool.reset();

    GlobalThreadPool* expected = this;
    liveInstance.compare_exchange_strong (expected, nullptr);

    // Limited jobs that outlive the pool (never run, or not yet destroyed by their owner)
    // must not call back into a pool that is gone.
    std::vector<WaitingJob> neverRun;
    std::vector<GlobalThreadPoolJob*> detached;
    {
        const juce::ScopedLock sl (lock);
        neverRun.swap (waitingJobs);
        detached.swap (startedJobs);
    }

    for (auto& entry : neverRun)
        detached.push_back (entry.job);

    GlobalThreadPoolJob::detachListener (detached);

    for (auto& entry : neverRun)
        if (entry.deleteWhenDone)
            delete entry.job;
}

void GlobalThreadPool::endFrameworkThreadsAtOnce()
{
    /** Ends the loop of the framework thread that runs it. A thread that has run one takes
        no other, so each of the pool's threads runs one; any left over is deleted unrun. */
    struct EndThread final  : public juce::ThreadPoolJob
    {
        EndThread() : juce::ThreadPoolJob ("end thread") {}

        JobStatus runJob() override
        {
            if (auto* thread = juce::Thread::getCurrentThread())
                thread->signalThreadShouldExit();

            return jobHasFinished;
        }
    };

    for (int i = frameworkPool->getNumThreads(); --i >= 0;)
        frameworkPool->addJob (new EndThread(), true);
}

GlobalThreadPool* GlobalThreadPool::getInstance() noexcept
{
    return liveInstance.load();
}

void GlobalThreadPool::addJob (GlobalThreadPoolJob* job, bool deleteWhenDone, bool limited)
{
    if (auto* pool = getInstance(); pool != nullptr && job != nullptr)
        pool->add (job, deleteWhenDone, limited);
}

void GlobalThreadPool::removeJob (GlobalThreadPoolJob* job)
{
    if (auto* pool = getInstance(); pool != nullptr && job != nullptr)
        pool->remove (job);
}

bool GlobalThreadPool::containsJob (const GlobalThreadPoolJob* job)
{
    if (auto* pool = getInstance(); pool != nullptr && job != nullptr)
        return pool->contains (job);

    return false;
}

int GlobalThreadPool::getNumRunningLimitedJobs() const
{
    const juce::ScopedLock sl (lock);
    return runningCount;
}

int GlobalThreadPool::getNumWaitingJobs() const
{
    const juce::ScopedLock sl (lock);
    return (int) waitingJobs.size();
}

//==============================================================================
void GlobalThreadPool::add (GlobalThreadPoolJob* job, bool deleteWhenDone, bool limited)
{
    if (! limited)
    {
        frameworkPool->addJob (job, deleteWhenDone);
        return;
    }

    job->finishListener = this;

    const juce::ScopedLock sl (lock);

    if (runningCount < runningLimit)
    {
        ++runningCount;
        startedJobs.push_back (job);
        frameworkPool->addJob (job, deleteWhenDone);
    }
    else
    {
        waitingJobs.push_back ({ job, deleteWhenDone });
    }
}

void GlobalThreadPool::jobFinished (GlobalThreadPoolJob& job)
{
    const juce::ScopedLock sl (lock);

    if (auto found = std::find (startedJobs.begin(), startedJobs.end(), &job); found != startedJobs.end())
        startedJobs.erase (found);

    --runningCount;

    // While the framework pool is being torn down nothing new may be handed to it.
    if (shuttingDown)
        return;

    auto next = waitingJobs.begin();

    while (next != waitingJobs.end() && runningCount < runningLimit)
    {
        startedJobs.push_back (next->job);
        frameworkPool->addJob (next->job, next->deleteWhenDone);
        ++runningCount;
        ++next;
    }

    waitingJobs.erase (waitingJobs.begin(), next);
}

void GlobalThreadPool::remove (GlobalThreadPoolJob* job)
{
    bool wasWaiting = false;
    bool ownedByPool = false;

    {
        const juce::ScopedLock sl (lock);

        for (auto entry = waitingJobs.begin(); entry != waitingJobs.end();)
        {
            if (entry->job == job)
            {
                wasWaiting = true;
                ownedByPool = ownedByPool || entry->deleteWhenDone;
                entry = waitingJobs.erase (entry);
            }
            else
            {
                ++entry;
            }
        }
    }

    if (wasWaiting)
    {
        // It never ran, so its destruction must not start a waiting job in its place.
        GlobalThreadPoolJob::detachListener ({ job });

        if (ownedByPool)
            delete job;

        return;
    }

    // Outside the pool lock: this may wait for the job's runJob to return.
    frameworkPool->removeJob (job, true, -1);
}

bool GlobalThreadPool::contains (const GlobalThreadPoolJob* job) const
{
    // Hand-overs happen under the pool lock, so holding it here means a job moving from the
    // queue to the framework pool is seen in one of the two places, never in neither.
    const juce::ScopedLock sl (lock);

    for (auto& entry : waitingJobs)
        if (entry.job == job)
            return true;

    return frameworkPool->contains (job);
}

} // namespace kaloret
