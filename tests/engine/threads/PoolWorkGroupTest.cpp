/*
 * Checks that PoolWorkGroup::run spreads numbered items over the calling thread and helpers from
 * the global pool, doing each item once and never sharing a slot between two threads. ItemLog is
 * filled by several threads from inside the work function, so it is made of atomics, and the tests
 * read it after run has returned. FunctionJob moves the caller onto a pool thread or keeps pool
 * threads busy. The cases vary who calls, how many helpers are free and whether a stop function
 * ends the run early.
 */
#include "engine/threads/GlobalThreadPool.h"
#include "engine/threads/PoolWorkGroup.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace kaloret
{
namespace
{

/** Records who did which item, and catches two threads sharing a slot. */
struct ItemLog
{
    explicit ItemLog (int items, int slots) : doneBy ((size_t) items), slotBusy ((size_t) slots)
    {
        // 0 is a valid slot, so -1 marks an item that nobody has done.
        for (auto& d : doneBy)
            d = -1;
    }

    void doItem (int item, int slot)
    {
        // The range is tested before the flag is touched. exchange returns the old value, and true
        // means another thread is inside an item with this slot. The early return leaves the flag
        // set, since it belongs to that thread, and timesDone falls short as well.
        if (slot < 0 || slot >= (int) slotBusy.size() || slotBusy[(size_t) slot].exchange (true))
        {
            ++faults;
            return;
        }

        ++timesDone;

        // The old value must be -1: if slot 0 did item 5 and slot 2 gets it again, exchange
        // returns 0 and a fault is counted.
        if (doneBy[(size_t) item].exchange (slot) != -1)
            ++faults;

        // Long enough for helpers to join.
        std::this_thread::sleep_for (std::chrono::microseconds (200));
        // Cleared last, so that an overlap at any point of the item is caught.
        slotBusy[(size_t) slot] = false;
    }

    std::vector<std::atomic<int>> doneBy;
    std::vector<std::atomic<bool>> slotBusy;
    std::atomic<int> timesDone { 0 }, faults { 0 };
};

/** Runs a function as a job of the live pool and waits for it. */
class FunctionJob final  : public GlobalThreadPoolJob
{
public:
    explicit FunctionJob (std::function<void()> f) : function (std::move (f)) {}
    // The signal comes from inside runJob, so the pool may still be using the job when the waiter
    // wakes. Call removeJob before destroying it.
    JobStatus runJob() override   { function(); done.signal(); return jobHasFinished; }
    std::function<void()> function;
    juce::WaitableEvent done;
};

TEST (PoolWorkGroupTest, EveryItemIsDoneOnceOnASlotOfItsOwn)
{
    struct Case { int poolThreads; bool fromPoolThread; int expectedHelpers; };
    // A caller that is itself a pool thread cannot be its own helper: 8 threads give 7 helpers
    // from inside and 8 from outside. Without a pool there are none and the caller works alone.
    const Case cases[] = { { 0, false, 0 }, { 1, false, 1 }, { 1, true, 0 }, { 2, true, 1 }, { 8, true, 7 }, { 8, false, 8 } };

    for (const auto& c : cases)
    {
        std::unique_ptr<GlobalThreadPool> pool;

        if (c.poolThreads > 0)
            pool = std::make_unique<GlobalThreadPool> (c.poolThreads);

        auto check = [&]
        {
            // Built inside the lambda, so that the group is created on the same thread that calls
            // run.
            PoolWorkGroup group;
            EXPECT_EQ (group.getNumHelpers(), c.expectedHelpers) << c.poolThreads;

            // Several runs in a row, of sizes that do and do not fill every slot.
            for (int items : { 1, 3, 200, 0, 57 })
            {
                ItemLog log (items, group.getNumSlots());
                // For 0 items run still returns true, without calling the function.
                EXPECT_TRUE (group.run (items, [&] (int item, int slot) { log.doItem (item, slot); }));
                EXPECT_EQ (log.timesDone, items);
                EXPECT_EQ (log.faults, 0);

                for (auto& d : log.doneBy)
                    EXPECT_GE (d, 0);
            }
        };

        if (c.fromPoolThread)
        {
            FunctionJob job (check);
            GlobalThreadPool::addJob (&job, false, false);
            ASSERT_TRUE (job.done.wait (60000));
            GlobalThreadPool::removeJob (&job);
        }
        else
        {
            check();
        }
    }
}

TEST (PoolWorkGroupTest, HelpersAreCappedAndTheCallerWorksWhenNoneCome)
{
    GlobalThreadPool pool (4);
    EXPECT_EQ (PoolWorkGroup (2).getNumHelpers(), 2);
    EXPECT_EQ (PoolWorkGroup (0).getNumHelpers(), 0);

    // Every pool thread busy: the caller does all the items itself, then returns.
    juce::WaitableEvent release { true };
    std::vector<std::unique_ptr<FunctionJob>> blockers;

    for (int i = 0; i < 4; ++i)
    {
        blockers.push_back (std::make_unique<FunctionJob> ([&release] { release.wait (60000); }));
        // Added as unlimited, so the running limit keeps none of them back and all four threads
        // are taken. The event has manual reset, so one signal later frees them all.
        GlobalThreadPool::addJob (blockers.back().get(), false, false);
    }

    PoolWorkGroup group;
    ItemLog log (50, group.getNumSlots());
    // The blockers are released only after this returns, so run must not wait for helpers that
    // never got a thread.
    EXPECT_TRUE (group.run (50, [&] (int item, int slot) { log.doItem (item, slot); }));
    EXPECT_EQ (log.timesDone, 50);

    // Slot 0 is the caller's, so 0 for all items means that no helper took one.
    for (auto& d : log.doneBy)
        EXPECT_EQ (d, 0);

    release.signal();

    for (auto& b : blockers)
    {
        ASSERT_TRUE (b->done.wait (60000));
        GlobalThreadPool::removeJob (b.get());
    }
}

TEST (PoolWorkGroupTest, NoItemStartsOnceAStopIsSeen)
{
    for (int threads : { 1, 2, 8 })
    {
        GlobalThreadPool pool (threads);
        PoolWorkGroup group;
        std::atomic<bool> stop { false };
        std::atomic<int> startedAfterStop { 0 }, started { 0 };

        const bool completed = group.run (10000, [&] (int item, int)
        {
            // The thread that raises the stop sees it when it next asks. With 8 pool threads there
            // are 9 workers, so at most the other 8 can be counted here.
            if (stop)
                ++startedAfterStop;

            ++started;
            std::this_thread::sleep_for (std::chrono::microseconds (50));

            if (item == 100)
                stop = true;
        }, [&] { return stop.load(); });

        EXPECT_FALSE (completed) << threads;
        EXPECT_LT (started, 10000) << threads;
        // Only a thread that had already asked before the stop may start one more item.
        EXPECT_LE (startedAfterStop, group.getNumHelpers()) << threads;

        // The group works again afterwards.
        std::atomic<int> count { 0 };
        EXPECT_TRUE (group.run (20, [&] (int, int) { ++count; }, [] { return false; }));
        EXPECT_EQ (count, 20);
    }
}

TEST (PoolWorkGroupTest, GroupsOfSeveralJobsShareThePool)
{
    GlobalThreadPool pool (4);
    constexpr int jobs = 6;
    std::vector<std::unique_ptr<FunctionJob>> running;
    std::atomic<int> total { 0 };

    for (int j = 0; j < jobs; ++j)
    {
        // Each job calls run from a pool thread, and its helpers compete with the other jobs for
        // the same four threads. If run depended on its helpers starting, the jobs could hold
        // every thread and wait forever.
        running.push_back (std::make_unique<FunctionJob> ([&total]
        {
            PoolWorkGroup group;

            for (int r = 0; r < 20; ++r)
                group.run (30, [&] (int, int) { ++total; std::this_thread::sleep_for (std::chrono::microseconds (20)); });
        }));
        GlobalThreadPool::addJob (running.back().get(), false, true);
    }

    for (auto& job : running)
    {
        ASSERT_TRUE (job->done.wait (60000));
        GlobalThreadPool::removeJob (job.get());
    }

    // 6 jobs with 20 runs of 30 items make 3600; a lost or repeated item would change the total.
    EXPECT_EQ (total, jobs * 20 * 30);
}

} // namespace
} // namespace kaloret
