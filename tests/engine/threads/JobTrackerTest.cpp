#include "engine/threads/JobTracker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace kaloret
{
namespace
{

TEST (JobTracker, CountsHoldsOnceEachAndLetsGoOnce)
{
    JobTracker tracker;
    tracker.waitForAll(); // nothing held: returns at once

    auto first = tracker.hold();
    auto second = tracker.hold();
    EXPECT_EQ (tracker.getNumHeld(), 2);

    // A moved hold is still one claim; its empty source lets go of nothing.
    JobTracker::Hold moved (std::move (first));
    EXPECT_FALSE (first.isHeld());
    EXPECT_TRUE (moved.isHeld());
    EXPECT_EQ (tracker.getNumHeld(), 2);

    moved.release();
    moved.release();
    EXPECT_EQ (tracker.getNumHeld(), 1);

    // Assigning over a hold lets go of what it held.
    second = tracker.hold();
    EXPECT_EQ (tracker.getNumHeld(), 1);
    second = JobTracker::Hold();
    EXPECT_EQ (tracker.getNumHeld(), 0);
    tracker.waitForAll();
}

/** An owner whose other member tells when it goes; the tracker, declared last, goes first. */
struct Owner
{
    struct Member
    {
        std::atomic<bool>& gone;
        ~Member() { gone = true; }
    };

    Member member;
    JobTracker jobs;
};

TEST (JobTracker, TheOwnerWaitsForAJobThatIsStillLettingGo)
{
    for (const bool explicitWait : { true, false })
    {
        std::atomic<bool> memberGone { false }, sawMemberGone { false };
        std::unique_ptr<Owner> owner (new Owner { { memberGone }, {} });

        std::thread job ([&, hold = owner->jobs.hold()]() mutable
        {
            // Done with its result, the job still uses the owner for a moment.
            std::this_thread::sleep_for (std::chrono::milliseconds (50));
            sawMemberGone = memberGone.load();
            hold.release();
        });

        if (explicitWait)
            owner->jobs.waitForAll();

        owner.reset(); // without the explicit wait, the tracker's destructor waits
        job.join();
        EXPECT_FALSE (sawMemberGone.load()) << explicitWait;
        EXPECT_TRUE (memberGone.load());
    }
}

TEST (JobTracker, AHoldLetGoAsTheTrackerGoesTouchesNoFreedMemory)
{
    // Many jobs let go at the moment the tracker's wait ends and it is destroyed; the
    // sanitizer builds report any touch of the freed tracker.
    for (int round = 0; round < 50; ++round)
    {
        auto tracker = std::make_unique<JobTracker>();
        std::vector<std::thread> jobs;

        for (int i = 0; i < 4; ++i)
            jobs.emplace_back ([hold = tracker->hold()]() mutable { hold.release(); });

        tracker.reset();
        for (auto& job : jobs)
            job.join();
    }
}

} // namespace
} // namespace kaloret
