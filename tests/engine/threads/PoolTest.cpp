/*
 * Checks how GlobalThreadPool queues, starts, removes and releases jobs. Tests pick a processor
 * count with makePool, add BlockingJobs and hold them inside runJob, so that states which normally
 * pass quickly can be examined. A job reports its start through one event and is let go through
 * another, which leaves the order of steps to the test. Limited jobs above the running limit sit
 * in the pool's own waiting list, and a place becomes free when a finished limited job is
 * destroyed. The fixture deletes the pool after the test body, when the body's local jobs are
 * already gone.
 */
#include "engine/threads/GlobalThreadPool.h"
#include "engine/threads/ProcessingScheduler.h"
#include "platform/ProcessorInfo.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <vector>

namespace kaloret
{
namespace
{

constexpr int patience = 5000; // ms; only reached when a test is failing

/** A job that reports when it starts and runs until it is released or told to exit. */
class BlockingJob  : public GlobalThreadPoolJob,
                     private juce::Thread::Listener
{
public:
    explicit BlockingJob (std::atomic<int>* destroyedCounter = nullptr)
        : destroyed (destroyedCounter)
    {
        // Subscribes to exitSignalSent. runJob waits without a timeout, so otherwise a job told to
        // exit would stay blocked and whoever waits for it would hang.
        addListener (this);
    }

    ~BlockingJob() override
    {
        removeListener (this);

        // Shows a test that a job owned by the pool was deleted, when its pointer can no longer be
        // used.
        if (destroyed != nullptr)
            ++*destroyed;
    }

    JobStatus runJob() override
    {
        started.signal();
        // The event resets itself but keeps a signal that comes early, so letFinish works even
        // before the job gets here.
        release.wait (-1);
        returned = true;
        return jobHasFinished;
    }

    bool hasStarted (int timeoutMs = 0) const   { return started.wait (timeoutMs); }
    void letFinish()                            { release.signal(); }

    // Set after the wait, so true means that runJob was let go, not merely started.
    std::atomic<bool> returned { false };

private:
    void exitSignalSent() override              { release.signal(); }

    // Manual reset, so that asking whether it started does not consume the answer.
    juce::WaitableEvent started { true };
    juce::WaitableEvent release;
    std::atomic<int>* destroyed;
};

class Pool  : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // The pool goes while its processor count is still in place; the 0 then keeps makePool's
        // number from carrying over to later tests.
        pool.reset();
        setLogicalProcessorCountForTesting (0);
    }

    void makePool (int processors)
    {
        // The count must be set before construction, which derives the running limit and the
        // number of threads from it. A test that makes several pools resets the old one first,
        // since this assignment would destroy it only after the new one exists.
        setLogicalProcessorCountForTesting (processors);
        pool = std::make_unique<GlobalThreadPool>();
    }

    static std::vector<std::unique_ptr<BlockingJob>> makeJobs (int count)
    {
        std::vector<std::unique_ptr<BlockingJob>> jobs;

        for (int i = 0; i < count; ++i)
            jobs.push_back (std::make_unique<BlockingJob>());

        return jobs;
    }

    /** Lets a running job return and waits until the framework pool has let go of it. */
    void finish (BlockingJob& job)
    {
        // The job object stays alive here, so a limited job still occupies its place afterwards.
        // The ASSERT leaves only this helper: after a timeout the calling test carries on.
        job.letFinish();
        ASSERT_TRUE (pool->getFrameworkPool().waitForJobToFinish (&job, patience));
    }

    std::unique_ptr<GlobalThreadPool> pool;
};

TEST_F (Pool, LimitIsOneFewerThanTheProcessorsButAtLeastOne)
{
    // The limit is processors - 1 but at least 1: 8 gives 7, and 1 stays 1. The framework threads
    // match the processors, so from two processors up one thread more exists than limited jobs may
    // use.
    struct Case { int processors, limit, frameworkThreads; };
    const Case cases[] = { { 1, 1, 1 }, { 2, 1, 2 }, { 3, 2, 3 }, { 8, 7, 8 } };

    for (auto& c : cases)
    {
        makePool (c.processors);
        EXPECT_EQ (pool->getRunningLimit(), c.limit) << c.processors;
        EXPECT_EQ (pool->getFrameworkPool().getNumThreads(), c.frameworkThreads) << c.processors;
        EXPECT_EQ (GlobalThreadPool::getInstance(), pool.get());
        // Reset inside the loop, so that the instance is seen to go back to null and the next
        // makePool starts without a live pool.
        pool.reset();
        EXPECT_EQ (GlobalThreadPool::getInstance(), nullptr);
    }
}

TEST_F (Pool, TwelveLimitedJobsOnEightProcessorsRunSevenAndStartTheOldestWaitingAsEachIsDestroyed)
{
    makePool (8);
    auto jobs = makeJobs (12);

    for (auto& job : jobs)
        GlobalThreadPool::addJob (job.get(), false, true);

    for (int i = 0; i < 7; ++i)
        EXPECT_TRUE (jobs[(size_t) i]->hasStarted (patience)) << i;

    EXPECT_EQ (pool->getFrameworkPool().getNumJobs(), 7);
    EXPECT_EQ (pool->getNumRunningLimitedJobs(), 7);
    EXPECT_EQ (pool->getNumWaitingJobs(), 5);

    for (auto& job : jobs)
        EXPECT_TRUE (GlobalThreadPool::containsJob (job.get()));

    // Jobs 0 to 6 fill the limit of 7, and 7 to 11 wait. Destroying job k must start job 7 + k, so
    // the waiting count falls from 5 to 0 in five rounds while seven jobs stay running.
    for (int k = 0; k < 5; ++k)
    {
        auto& done = jobs[(size_t) k];
        finish (*done);

        // A job counts as running until it is destroyed, not until runJob returns.
        EXPECT_FALSE (GlobalThreadPool::containsJob (done.get()));
        EXPECT_FALSE (jobs[(size_t) (7 + k)]->hasStarted());
        EXPECT_EQ (pool->getNumWaitingJobs(), 5 - k);

        done.reset();

        EXPECT_TRUE (jobs[(size_t) (7 + k)]->hasStarted (patience)) << k;
        EXPECT_EQ (pool->getNumWaitingJobs(), 4 - k);
        EXPECT_EQ (pool->getNumRunningLimitedJobs(), 7);

        // Places are given in the order of adding: once job 0 is gone only job 7 may start, so 8
        // to 11 must still be idle.
        for (int later = 8 + k; later < 12; ++later)
            EXPECT_FALSE (jobs[(size_t) later]->hasStarted()) << later;
    }

    // Jobs 5 to 11 are the seven still running. Nothing waits any more, so their destruction
    // brings the running count down to 0.
    for (int i = 5; i < 12; ++i)
    {
        finish (*jobs[(size_t) i]);
        jobs[(size_t) i].reset();
    }

    EXPECT_EQ (pool->getNumRunningLimitedJobs(), 0);
}

TEST_F (Pool, WaitingJobThatIsRemovedNeverRunsAndItsDestructionStartsNothing)
{
    // Two processors give a limit of 1: job 0 runs while 1 and 2 wait, although a second framework
    // thread is idle.
    makePool (2);
    auto jobs = makeJobs (3);

    for (auto& job : jobs)
        GlobalThreadPool::addJob (job.get(), false, true);

    ASSERT_TRUE (jobs[0]->hasStarted (patience));
    EXPECT_EQ (pool->getNumWaitingJobs(), 2);

    GlobalThreadPool::removeJob (jobs[1].get());
    EXPECT_FALSE (GlobalThreadPool::containsJob (jobs[1].get()));
    EXPECT_EQ (pool->getNumWaitingJobs(), 1);

    // Job 1 never took a place, so its end must not free one: the count stays 1, and job 2 waits
    // until job 0 is destroyed.
    jobs[1].reset();
    EXPECT_EQ (pool->getNumRunningLimitedJobs(), 1);
    EXPECT_FALSE (jobs[2]->hasStarted());

    finish (*jobs[0]);
    jobs[0].reset();
    EXPECT_TRUE (jobs[2]->hasStarted (patience));

    finish (*jobs[2]);
}

TEST_F (Pool, RemovingAWaitingJobThePoolOwnsDeletesIt)
{
    makePool (1);
    std::atomic<int> destroyed { 0 };
    BlockingJob running;
    // A raw pointer, because addJob hands it to the pool with its second argument. removeJob has
    // to delete it before returning, as the counter is read directly afterwards.
    auto* owned = new BlockingJob (&destroyed);

    GlobalThreadPool::addJob (&running, false, true);
    GlobalThreadPool::addJob (owned, true, true);
    ASSERT_TRUE (running.hasStarted (patience));

    GlobalThreadPool::removeJob (owned);
    EXPECT_EQ (destroyed.load(), 1);
    EXPECT_EQ (pool->getNumWaitingJobs(), 0);

    finish (running);
}

TEST_F (Pool, UnlimitedJobsPassTheCapAndTheirEndStartsNoWaitingJob)
{
    // With a limit of 1 on two threads, only the limit holds the second limited job back, and the
    // other thread can take the unlimited one.
    makePool (2);
    std::atomic<int> destroyed { 0 };
    BlockingJob limitedRunning, limitedWaiting;
    auto* unlimited = new BlockingJob (&destroyed);

    GlobalThreadPool::addJob (&limitedRunning, false, true);
    GlobalThreadPool::addJob (&limitedWaiting, false, true);
    ASSERT_TRUE (limitedRunning.hasStarted (patience));

    GlobalThreadPool::addJob (unlimited, true, false);
    EXPECT_TRUE (unlimited->hasStarted (patience));
    EXPECT_EQ (pool->getNumRunningLimitedJobs(), 1);

    unlimited->letFinish();
    ASSERT_TRUE (pool->getFrameworkPool().waitForJobToFinish (unlimited, patience));

    // The framework pool deletes the job after it has left its list; wait for that
    // without sleeping by letting the one other thread finish its job too.
    finish (limitedRunning);
    // limitedRunning has returned but still exists, so it keeps the only limited place, and the
    // end of the unlimited job freed none.
    EXPECT_EQ (pool->getNumWaitingJobs(), 1);
    EXPECT_FALSE (limitedWaiting.hasStarted());

    // Taken off the list before the locals go out of scope, so that the pool keeps no pointer to a
    // destroyed job.
    GlobalThreadPool::removeJob (&limitedWaiting);
}

TEST_F (Pool, ContainsJobInEveryState)
{
    makePool (1);
    // One job for each state: running, held back by the limit of 1, and unlimited but without a
    // free thread.
    BlockingJob running, waiting, heldNotStarted;

    GlobalThreadPool::addJob (&running, false, true);
    GlobalThreadPool::addJob (&waiting, false, true);
    ASSERT_TRUE (running.hasStarted (patience));

    // The only framework thread is busy, so an unlimited job sits in the framework's queue.
    GlobalThreadPool::addJob (&heldNotStarted, false, false);

    EXPECT_TRUE (GlobalThreadPool::containsJob (&running));
    EXPECT_TRUE (GlobalThreadPool::containsJob (&waiting));
    EXPECT_TRUE (GlobalThreadPool::containsJob (&heldNotStarted));
    EXPECT_FALSE (heldNotStarted.hasStarted());

    // Taken out of the framework queue before it started: it never runs.
    GlobalThreadPool::removeJob (&heldNotStarted);
    EXPECT_FALSE (GlobalThreadPool::containsJob (&heldNotStarted));

    // heldNotStarted had to be removed before this, or the freed thread would run it. The waiting
    // job stays idle because the finished one still exists and keeps its place.
    finish (running);
    EXPECT_FALSE (GlobalThreadPool::containsJob (&running));

    GlobalThreadPool::removeJob (&waiting);
    EXPECT_FALSE (GlobalThreadPool::containsJob (&waiting));
    EXPECT_FALSE (heldNotStarted.hasStarted());
    EXPECT_FALSE (waiting.hasStarted());
}

TEST_F (Pool, RemovingARunningJobTellsItToExitAndWaitsForIt)
{
    makePool (2);
    BlockingJob job;
    GlobalThreadPool::addJob (&job, false, true);
    ASSERT_TRUE (job.hasStarted (patience));

    // The exit signal reaches exitSignalSent, which opens the job's wait. removeJob returns only
    // after runJob has, so the flag can be checked without waiting.
    GlobalThreadPool::removeJob (&job);

    EXPECT_TRUE (job.returned);
    EXPECT_TRUE (job.shouldExit());
    EXPECT_FALSE (GlobalThreadPool::containsJob (&job));
}

TEST_F (Pool, WithoutAPoolEveryEntryPointDoesNothing)
{
    // The instance is global, so this relies on earlier tests having deleted their pool in
    // TearDown.
    ASSERT_EQ (GlobalThreadPool::getInstance(), nullptr);
    BlockingJob job;

    GlobalThreadPool::addJob (&job, false, true);
    EXPECT_FALSE (GlobalThreadPool::containsJob (&job));
    GlobalThreadPool::removeJob (&job);
    // A null listener means that addJob did not tie the job to a pool, so its destructor has none
    // to report to.
    EXPECT_EQ (job.finishListener.load(), nullptr);
    EXPECT_FALSE (job.hasStarted());
}

TEST_F (Pool, JobsLeftWaitingAtTeardownNeverCallTheDeletedPool)
{
    makePool (1);
    std::atomic<int> destroyed { 0 };
    BlockingJob running;
    auto waiting = std::make_unique<BlockingJob>();
    auto* owned = new BlockingJob (&destroyed);

    // Three outcomes are set up for teardown: the running job is interrupted and waited for, the
    // waiting job owned by the test is only detached, and the one owned by the pool is deleted.
    GlobalThreadPool::addJob (&running, false, true);
    GlobalThreadPool::addJob (waiting.get(), false, true);
    GlobalThreadPool::addJob (owned, true, true);
    ASSERT_TRUE (running.hasStarted (patience));

    pool.reset(); // interrupts the running job

    EXPECT_TRUE (running.returned);
    EXPECT_EQ (waiting->finishListener.load(), nullptr);
    EXPECT_EQ (running.finishListener.load(), nullptr);
    EXPECT_EQ (destroyed.load(), 1);
    EXPECT_FALSE (waiting->hasStarted());
    waiting.reset(); // must not reach the deleted pool (the sanitizer build checks)
}

TEST_F (Pool, OwnsAnIdleProcessingScheduler)
{
    // Four processors but no threads yet: the scheduler has none while no client is registered.
    makePool (4);
    EXPECT_EQ (pool->getProcessingScheduler().getNumThreads(), 0);
    EXPECT_EQ (pool->getProcessingScheduler().getNumClients(), 0);
}

} // namespace
} // namespace kaloret
