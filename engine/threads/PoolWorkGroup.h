#pragma once

#include <functional>
#include <memory>

namespace kaloret
{

/** Shares numbered pieces of one job's work between the calling thread and threads of the
    live job pool.

    Each run hands out the items 0 .. count - 1 one at a time to whoever asks next: the
    caller, and up to getNumHelpers pool threads that join while the run lasts. Every
    participant has its own slot number (the caller 0, helpers 1 .. getNumHelpers), so a
    caller can give each one its own work buffers. The caller always takes part and never
    waits for a helper to start, so a busy pool, a pool of one thread or no pool at all only
    means that the caller does more items itself. Helpers are ordinary pool jobs queued
    behind everything already waiting, so several groups share the pool's threads.

    A group is used by one thread at a time. Not copyable.
*/
class PoolWorkGroup
{
public:
    /** The work of one item: its number and the slot of the thread doing it. */
    using Work = std::function<void (int item, int slot)>;

    /** True when the remaining items are to be dropped; asked before every item. */
    using StopCheck = std::function<bool()>;

    /** At most maxHelpers helpers; -1 takes every thread of the live pool that the calling
        thread is not itself running on. No live pool: no helpers. */
    explicit PoolWorkGroup (int maxHelpers = -1);

    /** Helpers still queued find nothing to do and end at once. */
    ~PoolWorkGroup();

    /** The most pool threads that help at once. */
    int getNumHelpers() const noexcept;

    /** The number of slots: the caller's and one per helper. */
    int getNumSlots() const noexcept   { return getNumHelpers() + 1; }

    /** Does every item and returns true; or, once shouldStop says so, starts no further item,
        waits for the items already started and returns false. Items run in no fixed order
        and at the same time on different slots. The calling thread first does callerFirst,
        if given, while the helpers start on the items: work of its own that none of the
        items depends on. */
    bool run (int count, const Work& work, const StopCheck& shouldStop = {},
              const std::function<void()>& callerFirst = {});

private:
    struct State;
    class Helper;
    std::shared_ptr<State> state;

    PoolWorkGroup (const PoolWorkGroup&) = delete;
    PoolWorkGroup& operator= (const PoolWorkGroup&) = delete;
};

} // namespace kaloret
