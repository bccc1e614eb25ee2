/*
 * Counts outstanding holds in a block that tracker and holds share. Taking a hold raises the
 * count, releasing it lowers it, and the release that reaches zero wakes waitForAll, which the
 * destructor also runs.
 */
#include "engine/threads/JobTracker.h"

#include <utility>

namespace kaloret
{

struct JobTracker::Hold::State
{
    mutable std::mutex mutex;
    std::condition_variable allReleased;
    int held = 0;
};

JobTracker::JobTracker()
    : state (std::make_shared<Hold::State>())
{
}

JobTracker::~JobTracker()
{
    waitForAll();
}

JobTracker::Hold JobTracker::hold()
{
    const std::lock_guard<std::mutex> locked (state->mutex);
    ++state->held;
    return Hold (state);
}

void JobTracker::waitForAll()
{
    std::unique_lock<std::mutex> locked (state->mutex);
    state->allReleased.wait (locked, [this] { return state->held == 0; });
}

int JobTracker::getNumHeld() const
{
    const std::lock_guard<std::mutex> locked (state->mutex);
    return state->held;
}

//==============================================================================
JobTracker::Hold::Hold (std::shared_ptr<State> stateToHold) noexcept
    : state (std::move (stateToHold))
{
}

JobTracker::Hold& JobTracker::Hold::operator= (Hold&& other) noexcept
{
    if (this != &other)
    {
        // The claim held so far must be counted down before it is overwritten, or waitForAll would
        // never see zero. Assigning a hold to itself skips this, since release would empty it.
        release();
        state = std::move (other.state);
    }

    return *this;
}

JobTracker::Hold::~Hold()
{
    release();
}

void JobTracker::Hold::release() noexcept
{
    if (state == nullptr)
        return;

    {
        // This scope ends before the reset below, because the mutex lives in the block that the
        // reset may free.
        const std::lock_guard<std::mutex> locked (state->mutex);

        if (--state->held == 0)
            state->allReleased.notify_all();
    }

    // The tracker may be gone by now; the count goes with the last of us.
    state.reset();
}

} // namespace kaloret
