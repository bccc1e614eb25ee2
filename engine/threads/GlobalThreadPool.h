#pragma once

#include "engine/threads/GlobalThreadPoolJob.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <memory>
#include <vector>

namespace kaloret
{

class ProcessingScheduler;

/** The process-wide job pool: the framework pool the engine's background work runs on,
    plus a cap on the limited (pitch-tracking) jobs so that a core stays free for the
    message thread, the audio thread and rendering. It also owns the processing scheduler,
    so both kinds of engine threads come and go together.

    The pool that is alive is reached through the static entry points; constructing a pool
    makes it that instance and destroying it clears the instance again. Not copyable.
*/
class GlobalThreadPool  : private GlobalThreadPoolJob::DeleteListener
{
public:
    /** Starts one framework thread per logical processor and an idle scheduler; the cap on
        limited jobs is max(1, processors - 1). */
    GlobalThreadPool();

    /** The same with numThreads framework threads (at least one), for a program or a test
        that chooses its own count; the cap on limited jobs stays as above. */
    explicit GlobalThreadPool (int numThreads);

    /** Stops the scheduler's threads, then the framework pool; jobs still waiting in the
        queue are never run. */
    ~GlobalThreadPool() override;

    /** The live pool, or null before it is built and after it is destroyed. */
    static GlobalThreadPool* getInstance() noexcept;

    /** Runs a job on the live pool (nothing happens without one). A limited job starts at
        once while fewer than the cap are running, else it waits for its turn in arrival
        order; an unlimited job goes to the framework pool at once. */
    static void addJob (GlobalThreadPoolJob* job, bool deleteWhenDone, bool limited);

    /** Takes a job out of the live pool: a waiting job is dropped and never runs, a job the
        framework holds is removed or, when running, told to exit and waited for. Must not
        be called from the job's own thread. */
    static void removeJob (GlobalThreadPoolJob* job);

    /** True while the live pool still holds the job, waiting or in the framework pool. */
    static bool containsJob (const GlobalThreadPoolJob* job);

    //==============================================================================
    /** The framework pool that unlimited render jobs are handed to directly. */
    juce::ThreadPool& getFrameworkPool() noexcept            { return *frameworkPool; }

    /** The scheduler that runs every document's processing step. */
    ProcessingScheduler& getProcessingScheduler() noexcept   { return *scheduler; }

    /** The most limited jobs that run at once. */
    int getRunningLimit() const noexcept                     { return runningLimit; }

    /** Limited jobs handed to the framework pool and not yet destroyed. */
    int getNumRunningLimitedJobs() const;

    /** Limited jobs waiting for their turn. */
    int getNumWaitingJobs() const;

private:
    struct WaitingJob
    {
        GlobalThreadPoolJob* job = nullptr;
        bool deleteWhenDone = false;
    };

    void jobFinished (GlobalThreadPoolJob& job) override;
    void endFrameworkThreadsAtOnce();
    void add (GlobalThreadPoolJob* job, bool deleteWhenDone, bool limited);
    void remove (GlobalThreadPoolJob* job);
    bool contains (const GlobalThreadPoolJob* job) const;

    juce::CriticalSection lock;
    std::vector<WaitingJob> waitingJobs;
    std::vector<GlobalThreadPoolJob*> startedJobs;   // limited, handed over, not yet destroyed
    const int runningLimit;
    int runningCount = 0;
    bool shuttingDown = false;
    std::unique_ptr<juce::ThreadPool> frameworkPool;
    std::unique_ptr<ProcessingScheduler> scheduler;

    JUCE_DECLARE_NON_COPYABLE (GlobalThreadPool)
};

} // namespace kaloret
