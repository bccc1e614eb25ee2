#pragma once

#include <atomic>

namespace kaloret
{

//==============================================================================
/** Hands wake-ups from any thread (the audio thread too) to a list that its owner guards
    with a lock and may hold for a while. A waker never blocks: it marks the wake-up first
    and delivers it only when the lock is free at once; otherwise whoever holds the lock
    delivers it after letting go. Because the mark comes before the try, a holder that lets
    go after a failed try always finds it, so no wake-up is lost between the two.

    Lock is anything with enter, tryEnter and exit (juce::CriticalSection). Every holder of
    the lock calls deliverPending after its exit. Not copyable.
*/
template <typename Lock>
class WakeHandOff
{
public:
    explicit WakeHandOff (Lock& lockOfTheList) : lock (lockOfTheList) {}

    /** Marks a wake-up and delivers it when the lock is free; never blocks. deliver runs
        under the lock. */
    template <typename Deliver>
    void wake (Deliver&& deliver)
    {
        pending = true;
        deliverPending (false, deliver);
    }

    /** Delivers the marked wake-ups, once per mark found; with mayWait it waits for the lock,
        without it leaves them to the holder. */
    template <typename Deliver>
    void deliverPending (bool mayWait, Deliver&& deliver)
    {
        while (pending.load())
        {
            if (mayWait)
                lock.enter();
            else if (! lock.tryEnter())
                return;

            if (pending.exchange (false))
                deliver();

            lock.exit();
        }
    }

    /** True while a wake-up waits for the holder of the lock. */
    bool isPending() const noexcept { return pending.load(); }

private:
    Lock& lock;
    std::atomic<bool> pending { false };

    WakeHandOff (const WakeHandOff&) = delete;
    WakeHandOff& operator= (const WakeHandOff&) = delete;
};

} // namespace kaloret
