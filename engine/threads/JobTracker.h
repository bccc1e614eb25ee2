#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>

namespace kaloret
{

/** Counts the pool jobs that work for one owner, so that the owner can wait, before any of
    its members goes, until every one of them has run or been dropped and has let go of
    whatever of the owner it used.

    A job takes a Hold when it is launched and lets it go as the last thing it does with
    the owner. The count lives apart from the owner, so a hold let go while the owner is
    being destroyed never touches freed memory. Not copyable.
*/
class JobTracker
{
public:
    JobTracker();

    /** Waits for every job still holding on; the owner's members may go afterwards. */
    ~JobTracker();

    /** One job's claim on the owner; moving it hands the claim on. An empty hold claims
        nothing. */
    class Hold
    {
    public:
        Hold() = default;
        Hold (Hold&& other) noexcept = default;
        Hold& operator= (Hold&& other) noexcept;

        /** Lets go, when not done already. */
        ~Hold();

        /** Lets go of the owner: the job touches nothing of it afterwards. */
        void release() noexcept;

        /** True while the hold still claims its owner. */
        bool isHeld() const noexcept   { return state != nullptr; }

    private:
        friend class JobTracker;
        struct State;
        explicit Hold (std::shared_ptr<State> stateToHold) noexcept;

        std::shared_ptr<State> state;
    };

    /** Counts a job in; call it before the job is handed to the pool. */
    Hold hold();

    /** Blocks until every hold taken so far has been let go. Must not be called from a
        thread that keeps a hold itself. */
    void waitForAll();

    /** Holds not yet let go. */
    int getNumHeld() const;

private:
    std::shared_ptr<Hold::State> state;

    JobTracker (const JobTracker&) = delete;
    JobTracker& operator= (const JobTracker&) = delete;
};

} // namespace kaloret
